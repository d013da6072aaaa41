// Loaded by zodikon-cli only when a script exports a picture, so that batch
// runs that only compute never pay for loading Qt.
#include <string>

#include "cli/wheel_export.h"
#include "render/paint.h"

ZK_MODULE_ABI(kExportModuleAbi);

extern "C" __attribute__((visibility("default"))) void zk_export_wheel(const DisplayList* list, const char* file,
                                                                        int size_px, std::string* error) {
    *error = export_wheel(*list, file, size_px);
}
