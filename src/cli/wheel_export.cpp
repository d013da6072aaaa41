#include "cli/wheel_export.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace {

constexpr const char* kModuleName = "libzodikon_export.so";

// Next to the running program first (a built zodikon-cli), then in the
// installed module folder beside it, then where the build put it (test
// programs run from other folders).
std::vector<std::filesystem::path> module_candidates() {
    std::vector<std::filesystem::path> places;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        places.push_back(self.parent_path() / kModuleName);
#ifdef ZK_EXPORT_MODULE_FROM_BIN
        places.push_back((self.parent_path() / ZK_EXPORT_MODULE_FROM_BIN / kModuleName).lexically_normal());
#endif
    }
#ifdef ZK_EXPORT_MODULE_BUILD_PATH
    places.emplace_back(ZK_EXPORT_MODULE_BUILD_PATH);
#endif
    return places;
}

ExportWheelFn load_exporter(std::string& why) {
    static ExportWheelFn fn = nullptr;
    if (fn) return fn;
    for (const auto& path : module_candidates()) {
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why = ::dlerror();
            continue;
        }
        fn = reinterpret_cast<ExportWheelFn>(::dlsym(handle, kExportWheelSymbol));
        if (fn) return fn;
        why = "the picture module has no entry point";
    }
    if (why.empty()) why = "the picture module was not found";
    return nullptr;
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
