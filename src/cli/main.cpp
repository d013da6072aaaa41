// zodikon-cli [--clock "YYYY-MM-DD HH:MM"] [SCRIPT]
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/script.h"
#include "core/ephemeris.h"
#include "session/session.h"
#include "session/settings.h"

namespace {

LocalTime system_clock_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

// A clock reading that exists: year 1..9999, a real calendar day, 00:00..23:59.
bool parse_clock(const std::string& text, LocalTime& t) {
    char tail;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &tail) != 5)
        return false;
    return t.year >= 1 && t.year <= 9999 && t.day >= 1 && t.day <= days_in_month(t.month, t.year) && t.hour >= 0 &&
           t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

constexpr const char* kUsage =
    "usage: zodikon-cli [--clock \"YYYY-MM-DD HH:MM\"] [--setting houses=NAME] [--setting orb.ROW=DEGREES]... "
    "[SCRIPT]\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Session s;
    s.clock = system_clock_now;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--clock") {
            LocalTime t;
            if (i + 1 >= argc) return usage();
            if (!parse_clock(argv[i + 1], t)) {
                std::cerr << "zodikon-cli: --clock wants a real date and time, YYYY-MM-DD HH:MM: " << argv[i + 1]
                          << "\n";
                return 2;
            }
            s.clock = [t] { return t; };
            ++i;
        } else if (a == "--setting") {
            if (i + 1 >= argc) return usage();
            const std::string kv = argv[++i];
            const std::size_t eq = kv.find('=');
            const std::string why = eq == std::string::npos ? "--setting wants KEY=VALUE"
                                                            : apply_setting(s, kv.substr(0, eq), kv.substr(eq + 1));
            if (!why.empty()) {
                std::cerr << "zodikon-cli: " << why << "\n";
                return 2;
            }
        } else if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (script.empty() && (a == "-" || a[0] != '-')) {
            script = a;
        } else {
            return usage();
        }
    }
    start_session(s);
    if (script.empty() || script == "-") return run_script(std::cin, s, std::cout, std::cerr);
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec)) {
        std::cerr << "zodikon-cli: " << script << " is a folder, not a script\n";
        return 2;
    }
    std::ifstream in(script);
    if (!in) {
        std::cerr << "zodikon-cli: cannot open " << script << "\n";
        return 2;
    }
    const int status = run_script(in, s, std::cout, std::cerr);
    if (status == 0 && in.bad()) {
        std::cerr << "zodikon-cli: reading " << script << " failed\n";
        return 2;
    }
    return status;
}
