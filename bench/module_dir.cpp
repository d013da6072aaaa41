// The benchmarks run from build/bench: the modules (the atlas among them) are
// found in the build folder, as the test programs find them.
#include "core/module_loader.h"

namespace {

[[maybe_unused]] const bool kBuildFolderAdded = (add_module_folder(ZK_MODULE_BUILD_DIR), true);

}  // namespace
