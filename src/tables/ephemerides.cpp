// Daily ephemerides for a month and a year.
#include <cmath>

#include "session/fields.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "tables/tables.h"

namespace {

constexpr const char* kSignLetters[12] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л"};

// The data lines of one month, each with CR LF, computed in the table's own
// arrays; the days the calendar reform skipped have no line.
void append_month(int month, int year, DeltaT kind, std::string& text) {
    const int days = days_in_month(month, year);
    PointArray lg{}, sb{};
    for (int day = 1; day <= days; ++day) {
        if (!date_exists(day, month, year)) continue;
        planets(dynamical_mjd(kind, day, month, year, 0), lg, sb);
        text += ephemeris_line(day, month, year, lg);
        text += kCrLf;
    }
}

// The first and the last day of months first..last of the year.
bool months_covered(Session& s, int first, int last, int year) {
    // The moments the lines are computed for, with the delta T they take.
    const DeltaT kind = s.st.delta_t_kind;
    return table_span_covered(s, dynamical_mjd(kind, 1, first, year, 0),
                              dynamical_mjd(kind, days_in_month(last, year), last, year, 0));
}

}  // namespace

std::string ephemeris_line(int day, int month, int year, const PointArray& lg) {
    std::string line;
    line.reserve(160);
    append_date(line, day, month, year);
    line += "  ";
    for (int i = 1; i <= 10; ++i) {
        const SignPosition p = sign_position(lg[i]);
        line += ' ';
        append_whole(line, p.deg, 2);
        line += kSignLetters[p.sign - 1];
        append_whole(line, p.min, 2);
        line += '\'';
        append_whole(line, p.sec, 2);
        line += "''";
    }
    return line;
}

void efemerm(Session& s) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    if (!months_covered(s, d.mm, d.mm, d.yy)) return;
    s.st.tgr_current = d.tgr;
    show_table_window(s);
    TableWindow& w = tables_part(s).Form11;
    w.font = kGlyphTableFont;
    w.caption = "Ефемериди за месеца, 0 ч UT";
    std::string text = std::string(kEphemerisHeader) + kCrLf;
    append_month(d.mm, d.yy, s.st.delta_t_kind, text);
    w.text = std::move(text);
}

void efemeryear(Session& s) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    if (!months_covered(s, 1, 12, d.yy)) return;
    s.st.tgr_current = d.tgr;
    std::string text;
    text.reserve(366 * 180 + 12 * 320);
    TableWindow& w = tables_part(s).Form11;
    for (int month = 1; month <= 12; ++month) {
        show_table_window(s);
        w.font = kGlyphTableFont;
        w.caption = "Ефемериди за годината, 0 ч UT";
        text += kEphemerisHeader;
        text += kCrLf;
        append_month(month, d.yy, s.st.delta_t_kind, text);
    }
    w.text = std::move(text);
}
