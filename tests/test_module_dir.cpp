// The test programs run from build/tests: they find the modules where the
// build puts them.  The installed programs have no such place to look.
#include "core/module_loader.h"

namespace {

[[maybe_unused]] const bool kBuildFolderAdded = (add_module_folder(ZK_MODULE_BUILD_DIR), true);

}  // namespace
