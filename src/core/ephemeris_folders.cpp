#include "core/ephemeris_folders.h"

#include <cstdlib>
#include <cstring>

namespace {

std::vector<std::string> folders_from_environment() {
    std::vector<std::string> out;
    const char* env = std::getenv("SE_EPHE_PATH");
    if (!env || !*env) return out;
    std::string all = env;
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find_first_of(";:", start);  // the library takes either
        if (end == std::string::npos) end = all.size();
        std::string f = all.substr(start, end - start);
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        if (!f.empty()) out.push_back(f);
        start = end + 1;
    }
    return out;
}

}  // namespace

const std::vector<std::string>& ephemeris_folders() {
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> f = folders_from_environment();
        if (f.empty()) f.push_back(kPackageEphemerisFolder);
        return f;
    }();
    return folders;
}

bool ephemeris_folders_from_environment() { return !folders_from_environment().empty(); }

bool is_ephemeris_file(const char* path, const char* mode) {
    if (!path || !mode || mode[0] != 'r' || std::strchr(mode, '+')) return false;
    const std::string p = path;
    for (const std::string& folder : ephemeris_folders()) {
        const std::string prefix = folder == "/" ? folder : folder + "/";
        if (p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0 &&
            p.find('/', prefix.size()) == std::string::npos)
            return true;
    }
    return false;
}
