#include "cli/wheel_export.h"

#include "core/module_loader.h"

namespace {

constexpr const char* kModuleName = "libzodikon_export.so";

ExportWheelFn load_exporter(std::string& why) {
    static ExportWheelFn fn = nullptr;
    if (!fn) {
        const LoadedModule m = load_module(kModuleName, kExportModuleAbi, why);
        fn = reinterpret_cast<ExportWheelFn>(module_entry(m, kExportWheelSymbol, why));
    }
    return fn;
}

}  // namespace

std::string export_wheel_file(const DisplayList& list, const std::string& file, int size_px) {
    std::string why;
    const ExportWheelFn fn = load_exporter(why);
    if (!fn) return "cannot write pictures: " + why;
    std::string error;
    fn(&list, file.c_str(), size_px, &error);
    return error;
}
