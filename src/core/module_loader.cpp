#include "core/module_loader.h"

#include <dlfcn.h>

std::vector<std::filesystem::path> module_candidates(const char* file_name) {
    std::vector<std::filesystem::path> places;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        places.push_back(self.parent_path() / file_name);
#ifdef ZK_MODULE_FROM_BIN
        places.push_back((self.parent_path() / ZK_MODULE_FROM_BIN / file_name).lexically_normal());
#endif
    }
#ifdef ZK_MODULE_BUILD_DIR
    places.push_back(std::filesystem::path(ZK_MODULE_BUILD_DIR) / file_name);
#endif
    return places;
}

void* module_symbol(const char* file_name, const char* symbol, std::string& why) {
    why.clear();
    for (const auto& path : module_candidates(file_name)) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        // Loaded once: a module that is found stays loaded for the run.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why = ::dlerror();
            continue;
        }
        if (void* address = ::dlsym(handle, symbol)) return address;
        why = path.string() + " has no " + symbol;
    }
    if (why.empty()) why = std::string(file_name) + " was not found";
    return nullptr;
}
