// zodikon-cli [--clock "YYYY-MM-DD HH:MM [+HH:MM]"] [SCRIPT]
// zodikon-cli --table FILE|- [--aspects] [--no-header] [--setting ...]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

#include "cli/script.h"
#include "program/subsystems.h"
#include "cli/table.h"
#include "core/atomic_file.h"
#include "core/ephemeris.h"
#include "session/session.h"
#include "session/settings.h"

namespace {

// A script read straight from its file descriptor, so that a failed read (a
// folder on standard input, an I/O error) is an error and not the end of the
// script: it throws std::system_error.
class FdInput : public std::streambuf {
public:
    explicit FdInput(int fd) : fd_(fd) {}

protected:
    int_type underflow() override {
        ssize_t n;
        do n = ::read(fd_, buf_, sizeof buf_);
        while (n < 0 && errno == EINTR);
        if (n < 0) throw std::system_error(errno, std::generic_category(), "read");
        if (n == 0) return traits_type::eof();
        setg(buf_, buf_, buf_ + n);
        return traits_type::to_int_type(buf_[0]);
    }

private:
    int fd_;
    char buf_[1 << 16];
};

LocalTime system_clock_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, static_cast<int>(tm.tm_gmtoff / 60)};
}

// A clock reading that exists: year 1..9999, a real calendar day, 00:00..23:59,
// and an optional offset from Universal Time, +HH:MM or -HH:MM up to 14:00
// (without one, +02:00: the zone -2 of the fields' defaults).
bool parse_clock(const std::string& text, LocalTime& t) {
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &consumed) != 5)
        return false;
    t.utc_offset_minutes = 120;
    const std::string rest = text.substr(consumed);
    if (!rest.empty()) {
        // Exactly " +HH:MM" or " -HH:MM".
        const auto digit = [&](std::size_t i) { return rest[i] >= '0' && rest[i] <= '9'; };
        if (rest.size() != 7 || rest[0] != ' ' || (rest[1] != '+' && rest[1] != '-') || !digit(2) || !digit(3) ||
            rest[4] != ':' || !digit(5) || !digit(6))
            return false;
        const int oh = (rest[2] - '0') * 10 + (rest[3] - '0'), om = (rest[5] - '0') * 10 + (rest[6] - '0');
        if (om > 59 || oh * 60 + om > 14 * 60) return false;
        t.utc_offset_minutes = (rest[1] == '-' ? -1 : 1) * (oh * 60 + om);
    }
    return t.year >= 1 && t.year <= 9999 && t.day >= 1 && t.day <= days_in_month(t.month, t.year) && t.hour >= 0 &&
           t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

constexpr const char* kUsage =
    "usage: zodikon-cli [--clock \"YYYY-MM-DD HH:MM [+HH:MM]\"] [--setting houses=NAME] "
    "[--setting deltat=described|measured] [--setting orb.ROW=DEGREES]... "
    "[SCRIPT]\n"
    "       zodikon-cli --table FILE|- [--aspects] [--no-header] [--setting KEY=VALUE]...\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

// The file named on the command line, opened for reading; -1 after saying
// why not (a folder: "... is a folder, not WHAT").
int open_input(const std::string& file, const char* what) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        std::cerr << "zodikon-cli: " << file << " is a folder, not " << what << "\n";
        return -1;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::cerr << "zodikon-cli: cannot open " << file << ": " << std::strerror(errno) << "\n";
    return fd;
}

// The chart table of a file's records (or of standard input for "-").
int table_main(const std::string& file, const Session& s, const TableOptions& options) {
    // Rows go out in large blocks: a table is long.
    static char out_buffer[1 << 20];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    if (file == "-") return run_table(STDIN_FILENO, s, options, stdout, std::cerr);
    const int fd = open_input(file, "a file of records");
    if (fd < 0) return 2;
    const int status = run_table(fd, s, options, stdout, std::cerr);
    ::close(fd);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, which
    // the writer reports after removing its temporary file, instead of the
    // signal ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    install_subsystems();
    Session s;
    s.clock = system_clock_now;
    std::string script;
    std::optional<std::string> table;
    TableOptions table_options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--table") {
            if (i + 1 >= argc || table) return usage();
            table = argv[++i];
        } else if (a == "--aspects") {
            table_options.aspects = true;
        } else if (a == "--no-header") {
            table_options.header = false;
        } else if (a == "--clock") {
            LocalTime t;
            if (i + 1 >= argc) return usage();
            if (!parse_clock(argv[i + 1], t)) {
                std::cerr << "zodikon-cli: --clock wants a real date and time, YYYY-MM-DD HH:MM, and an offset +HH:MM up to 14:00: " << argv[i + 1]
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
    if (table) {
        if (!script.empty()) return usage();
        return table_main(*table, s, table_options);
    }
    if (table_options.aspects || !table_options.header) return usage();
    start_session(s);
    // Nothing shows the wheel while a script runs: it is drawn when a
    // command exports or dumps it.
    s.wheel_on_demand = true;
    // natal$.txt is rewritten by every chart of a script and read by no
    // command: it is written at the end (no command runs another program
    // that could want it sooner).
    defer_regenerated_rewrites();
    int status = 2;
    if (script.empty() || script == "-") {
        FdInput stdin_buf(STDIN_FILENO);
        std::istream in(&stdin_buf);
        status = run_script(in, s, std::cout, std::cerr);
    } else if (const int fd = open_input(script, "a script"); fd >= 0) {
        FdInput script_buf(fd);
        std::istream in(&script_buf);
        status = run_script(in, s, std::cout, std::cerr);
        ::close(fd);
    }
    // Told as the command that wrote would have told it; the status stays.
    std::cerr << write_deferred_files();
    return status;
}
