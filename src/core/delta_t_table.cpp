#include "core/delta_t_table.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "core/ephemeris_faults.h"
#include "core/fd.h"
#include "core/mapped_file.h"
#include "core/time_scales.h"
#include "core/user_file.h"

namespace {
// The table is a few kB.
constexpr std::size_t kLargestTable = 1u << 20;
}  // namespace

std::optional<std::string> check_delta_t_table(std::string_view text, std::string& why) {
    // The years the library's table has room for.
    constexpr int kFirstYear = 1620, kLastYear = 2100;
    // A measured value far from the formula is a typing error, not a measurement.
    constexpr double kMostOffFormulaSeconds = 3 * 3600.0;
    std::string out;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line[b] == '#') continue;
        // At most 60 bytes of the line, not cutting a letter in two.
        std::size_t cut = std::min<std::size_t>(line.size(), 60);
        while (cut < line.size() && cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        const std::string at = "ред " + std::to_string(number) + " (\"" + line.substr(0, cut) + "\")";
        if (line.find('\0') != std::string::npos) {
            why = at + " съдържа нулев байт";
            return std::nullopt;
        }
        std::istringstream in(line);
        std::string year_word, value_word, more;
        in >> year_word >> value_word;
        if (year_word.size() != 4 || year_word.find_first_not_of("0123456789") != std::string::npos ||
            value_word.empty() || (in >> more && more[0] != '#')) {
            why = at + " не е година и стойност в секунди";
            return std::nullopt;
        }
        const int year = std::stoi(year_word);
        char* stop = nullptr;
        const double seconds = std::strtod(value_word.c_str(), &stop);
        if (stop == value_word.c_str() || *stop != '\0' || !std::isfinite(seconds)) {
            why = at + " не е година и стойност в секунди";
            return std::nullopt;
        }
        if (year < kFirstYear || year > kLastYear) {
            why = at + ": годината е извън " + std::to_string(kFirstYear) + "-" + std::to_string(kLastYear);
            return std::nullopt;
        }
        if (std::fabs(seconds - delta_t(year) * 3600) > kMostOffFormulaSeconds) {
            why = at + ": стойността е на повече от 3 часа от очакваната за тази година";
            return std::nullopt;
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %.6f\n", year, seconds);
        out += buf;
    }
    return out;
}

FILE* delta_t_table_stream(int fd, const std::string& path, const struct stat& st) {
    const std::string name = "Таблицата на делта T \"" + path + "\"";
    if (!S_ISREG(st.st_mode)) {
        add_ephemeris_notice(name + " не е обикновен файл и не е прочетена; делта T е от вградените стойности.");
        errno = ENOENT;
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kLargestTable) {
        add_ephemeris_notice(name + " е по-голяма от " + size_text(kLargestTable) +
                             " и не е прочетена; делта T е от вградените стойности.");
        errno = ENOENT;
        return nullptr;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    int err = 0;
    if (!pread_all(fd, text.data(), text.size(), 0, err)) {
        add_ephemeris_notice(name + " " + unreadable_reason(err ? err : EIO) + "; делта T е от вградените стойности.");
        errno = ENOENT;
        return nullptr;
    }
    std::string why;
    std::optional<std::string> checked = check_delta_t_table(text, why);
    if (!checked) {
        add_ephemeris_notice(name + " не е използвана: " + why + ". Делта T е от вградените стойности.");
        errno = ENOENT;
        return nullptr;
    }
    return text_stream(std::move(*checked));
}
