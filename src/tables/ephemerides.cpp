// Daily ephemerides for a month and a year.
#include <cmath>

#include "chart/read_data.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "tables/tables.h"

namespace {

constexpr const char* kSignLetters[12] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л"};

// Format(x, "00"), and "0000" for the year, without the general formatter in
// the common case: a year of lines formats some twelve thousand numbers.
// std::round rounds half away from zero on the exact binary value, as the
// formatter does.
void append_00(std::string& line, double x) {
    if (x >= 0 && x < 99.5) {
        const int n = static_cast<int>(std::round(x));
        line += static_cast<char>('0' + n / 10);
        line += static_cast<char>('0' + n % 10);
    } else {
        line += format_mask(x, "00");
    }
}

void append_0000(std::string& line, int year) {
    if (year >= 0 && year <= 9999) {
        append_00(line, year / 100);
        append_00(line, year % 100);
    } else {
        line += format_mask(year, "0000");
    }
}

// The data lines of one month, each with CR LF; the second chart's bodies end
// at 0h UT of the month's last day.
void append_month(ChartState& st, int month, int year, std::string& text) {
    const double dt_hours = delta_t(year);
    const int days = days_in_month(month, year);
    for (int day = 1; day <= days; ++day) {
        planets(date_mjd(day, month, year, dt_hours), st.lg_current, st.sb_chart);
        text += ephemeris_line(day, month, year, st.lg_current);
        text += kCrLf;
    }
}

}  // namespace

std::string ephemeris_line(int day, int month, int year, const PointArray& lg) {
    std::string line;
    line.reserve(160);
    append_00(line, day);
    line += '-';
    append_00(line, month);
    line += '-';
    append_0000(line, year);
    line += "  ";
    for (int i = 1; i <= 10; ++i) {
        // A longitude a hair under 360 degrees in radians can come out at
        // 360 in degrees; it belongs to the first sign.
        const int sign = to_int(Int(lg[i] / 30)) + 1;
        int deg, min;
        double sec;
        deg_dms(lg[i], deg, min, sec);
        line += ' ';
        append_00(line, deg - 30 * Int(deg / 30.0));
        line += kSignLetters[((sign - 1) % 12 + 12) % 12];
        append_00(line, min);
        line += '\'';
        append_00(line, sec);
        line += "''";
    }
    return line;
}

void efemerm(Session& s) {
    const FieldData d = read_data(s.fields);
    s.st.tgr_current = d.tgr;
    if (days_in_month(d.mm, d.yy) == 0) {
        s.tell("Месецът трябва да е от 1 до 12.", "Ефемериди за месеца");
        return;
    }
    show_table_window(s);
    s.Form11.font = kGlyphTableFont;
    s.Form11.caption = "Ефемериди за месеца";
    std::string text = std::string(kEphemerisHeader) + kCrLf;
    append_month(s.st, d.mm, d.yy, text);
    s.Form11.text = std::move(text);
}

void efemeryear(Session& s) {
    const FieldData d = read_data(s.fields);
    s.st.tgr_current = d.tgr;
    std::string text;
    text.reserve(366 * 180 + 12 * 320);
    for (int month = 1; month <= 12; ++month) {
        show_table_window(s);
        s.Form11.font = kGlyphTableFont;
        s.Form11.caption = "Ефемериди за годината";
        text += kEphemerisHeader;
        text += kCrLf;
        append_month(s.st, month, d.yy, text);
    }
    s.Form11.text = std::move(text);
}
