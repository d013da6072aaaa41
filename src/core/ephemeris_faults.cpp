#include "core/ephemeris_faults.h"

#include <set>

#include "core/ephemeris_folders.h"
#include "core/system_error.h"

namespace {

std::string g_fault;
std::vector<std::string> g_notices;
std::set<std::string> g_notices_given;

}  // namespace

std::string unreadable_reason(int err) { return "не може да бъде прочетен: " + system_error_text(err); }

void refuse_ephemeris_file(const std::string& path, const std::string& reason) {
    if (g_fault.empty())
        g_fault = "Файлът с данни на ефемеридата \"" + path + "\" не е използван: " + reason +
                  ". Картата не е изчислена от него; възстановете файла (например преинсталирайте пакета "
                  "swe-basic-data).";
}

const std::string& ephemeris_file_fault() { return g_fault; }
void clear_ephemeris_file_fault() { g_fault.clear(); }

void refuse_ephemeris_data(const std::string& library_error) {
    if (g_fault.empty())
        g_fault = "Файловете с данни на ефемеридата в \"" + [] {
            std::string all;
            for (const std::string& f : ephemeris_folders()) all += (all.empty() ? "" : ":") + f;
            return all;
        }() + "\" са повредени (" + library_error +
                  "). Картата не е изчислена от тях; възстановете ги (например преинсталирайте пакета "
                  "swe-basic-data).";
}

void add_ephemeris_notice(const std::string& text) {
    if (g_notices_given.insert(text).second) g_notices.push_back(text);
}

std::vector<std::string> take_ephemeris_notices() {
    std::vector<std::string> out;
    out.swap(g_notices);
    return out;
}
