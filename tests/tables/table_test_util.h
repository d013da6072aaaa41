// Shared by the table tests: a Dialogs that answers from a list, a session
// with a natal chart, and a reader for the lines of the aspect tables.
#pragma once
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/natal.h"
#include "core/ephemeris.h"
#include "session/session.h"
#include "support/list_dialogs.h"
#include "tables/timing_search.h"
#include "chart_commands/chart_commands.h"

namespace table_test {

using ::ListDialogs;

// 17 March 1963, 05:00 local time, zone -2, Sofia: the natal chart of the
// listing goldens.
inline void natal_session(Session& s, ListDialogs& d) {
    s.dialogs = &d;
    s.fields = {"test", "1963", "03", "17", "05.00", "-2", "-24.45", "42.09"};
    NATAL(s);
}

// The start-up zone and place, midnight, no date yet.
inline void default_fields(Session& s) { s.fields = {"test", "", "", "", "00.00", "-2", "-24.45", "42.09"}; }

inline void set_date(Session& s, int year, int month, int day) {
    s.fields.Text2 = std::to_string(year);
    s.fields.Text3 = std::to_string(month);
    s.fields.Text4 = std::to_string(day);
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

inline std::size_t code_points(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// One line of an aspect table, read back.
struct TableLine {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    bool fixed_moves = false;
    int fixed = 0, angle = 0, moving = 0;  // point indexes, angle as printed
    double mjd(double hour_offset = 0) const {
        return date_mjd(day, month, year, hour + minute / 60.0 + hour_offset);
    }
};

inline int point_at(const std::string& line, std::size_t& at) {
    const PointNames names = point_names();
    for (int i = 1; i <= 12; ++i) {
        if (line.compare(at, names[i].size(), names[i]) == 0) {
            at += names[i].size();
            return i;
        }
    }
    return 0;
}

inline std::optional<TableLine> parse_table_line(const std::string& line) {
    TableLine t;
    char sep1 = 0, sep2 = 0, colon = 0;
    std::istringstream head(line.substr(0, 16));
    head >> t.day >> sep1 >> t.month >> sep2 >> t.year >> t.hour >> colon >> t.minute;
    if (!head || sep1 != '-' || sep2 != '-' || colon != ':' || line.compare(16, 4, "    ") != 0) return std::nullopt;
    std::size_t at = 20;
    const std::string moving_label = "Текущ. ", fixed_label = "Рожд. ";
    if (line.compare(at, moving_label.size(), moving_label) == 0) {
        t.fixed_moves = true;
        at += moving_label.size();
    } else if (line.compare(at, fixed_label.size(), fixed_label) == 0) {
        at += fixed_label.size();
    } else {
        return std::nullopt;
    }
    t.fixed = point_at(line, at);
    const std::string deg = "°     ";
    if (t.fixed == 0 || line.compare(at, 4, "    ") != 0 || line.compare(at + 7, deg.size(), deg) != 0)
        return std::nullopt;
    t.angle = std::stoi(line.substr(at + 4, 3));
    at += 7 + deg.size();
    if (line.compare(at, moving_label.size(), moving_label) != 0) return std::nullopt;
    at += moving_label.size();
    t.moving = point_at(line, at);
    if (t.moving == 0 || at != line.size()) return std::nullopt;
    return t;
}

// Every line of a table; a line that does not read fails the test that asks.
inline std::vector<TableLine> parse_table(const std::vector<std::string>& lines, bool& all_read) {
    std::vector<TableLine> out;
    all_read = true;
    for (const std::string& l : lines) {
        const std::optional<TableLine> t = parse_table_line(l);
        if (t)
            out.push_back(*t);
        else
            all_read = false;
    }
    return out;
}

// Angular distance folded into 0..180, as the tables print aspect angles.
inline double folded(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

// Signed difference a - b brought into (-180, 180].
inline double wrap180(double x) {
    x = std::fmod(x, 360.0);
    if (x > 180) x -= 360;
    if (x <= -180) x += 360;
    return x;
}

// Blocks of tests/data/swetest_tables.txt by the command that made them.
inline std::map<std::string, std::vector<std::string>> swetest_blocks() {
    std::ifstream in(std::string(ZK_TEST_DATA) + "/swetest_tables.txt");
    std::map<std::string, std::vector<std::string>> blocks;
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.rfind("$ ", 0) == 0)
            current = line.substr(2);
        else if (!current.empty() && !line.empty() && line[0] != '#')
            blocks[current].push_back(line);
    }
    return blocks;
}

}  // namespace table_test
