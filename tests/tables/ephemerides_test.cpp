#include <gtest/gtest.h>

#include <cmath>

#include "core/textnum.h"
#include "table_test_util.h"
#include "tables/tables.h"

using namespace table_test;

namespace {

std::string ten(const std::string& body) {
    std::string s;
    for (int i = 0; i < 10; ++i) s += " " + body;
    return s;
}

const char* kSigns[12] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л"};

// A body's field "DDxMM'SS''" read back as degrees.
double field_degrees(const std::string& line, int body) {
    std::size_t at = 12;  // after the date and two blanks
    for (int i = 1; i < body; ++i) at = line.find("''", at) + 2;
    ++at;  // the blank
    const int deg = std::stoi(line.substr(at, 2));
    for (int s = 0; s < 12; ++s) {
        const std::string sign = kSigns[s];
        if (line.compare(at + 2, sign.size(), sign) == 0) {
            const std::size_t m = at + 2 + sign.size();
            return 30 * s + deg + std::stoi(line.substr(m, 2)) / 60.0 + std::stoi(line.substr(m + 3, 2)) / 3600.0;
        }
    }
    return -1;
}

}  // namespace

TEST(Ephemerides, LineLayout) {
    struct Case {
        double lon;
        std::string field;
        const char* source;
    };
    const Case cases[] = {
        {0.5, "00А30'00''", "0.5 degrees"},
        {45.25, "15Б15'00''", "45.25 degrees"},
        {0, "00А00'00''", "0 degrees"},
        {10 + 59.0 / 60 + 59.7 / 3600, "11А00'00''", "59.7 seconds carry into the minute and degree"},
        {29 + 59.0 / 60 + 59.5 / 3600, "00Б00'00''", "59.5 seconds carry on into the sign"},
        {359.9999999, "00А00'00''", "last half second of the circle is 0 of Aries"},
        {360.00000005, "00А00'00''", "a hair over 360 (radians to degrees) is the first sign"},
    };
    for (const Case& c : cases) {
        PointArray lg{};
        for (int i = 1; i <= 10; ++i) lg[i] = c.lon;
        const std::string line = ephemeris_line(15, 3, 2024, lg);
        EXPECT_EQ(line, "15-03-2024  " + ten(c.field)) << c.source;
        EXPECT_EQ(code_points(line), 122u) << c.source;
    }
    EXPECT_EQ(code_points(kEphemerisHeader), 169u);
    const std::size_t letters[10] = {23, 38, 55, 71, 87, 105, 122, 138, 153, 167};
    const std::string glyphs[10] = {"б", "в", "г", "д", "е", "ж", "з", "и", "а", "й"};
    const std::string header = kEphemerisHeader;
    for (int i = 0; i < 10; ++i) {
        // Byte offset of code point `letters[i]`: every earlier character is ASCII
        // except the earlier glyph letters (two bytes each).
        EXPECT_EQ(header.compare(letters[i] + i, 2, glyphs[i]), 0) << "glyph of point " << i + 1;
    }
}

// The lines write their numbers without the general formatter; every field
// must still be what Format gives, the rounding of exact halves included.
TEST(Ephemerides, FieldsAgreeWithFormat) {
    for (int k = 0; k < 4000; ++k) {
        const double lon = std::fmod(k * 0.0901 + (k % 7) * 0.5 / 3600, 360);
        PointArray lg{};
        for (int i = 1; i <= 10; ++i) lg[i] = lon;
        int deg, min;
        double sec;
        deg_dms(lon, deg, min, sec);
        // Format's rounding of the seconds, carried into minutes, degrees and sign.
        int rounded = std::stoi(format_mask(sec, "00"));
        if (rounded == 60) {
            rounded = 0;
            if (++min == 60) {
                min = 0;
                deg = (deg + 1) % 360;
            }
        }
        const std::string field = format_mask(deg % 30, "00") + kSigns[deg / 30] + format_mask(min, "00") + "'" +
                                  format_mask(rounded, "00") + "''";
        ASSERT_EQ(ephemeris_line(1, 1, 2024, lg), "01-01-2024  " + ten(field)) << lon;
    }
}

TEST(Ephemerides, DaysOfFebruary) {
    struct Case {
        int year, days;
        const char* source;
    };
    const Case cases[] = {
        {2024, 29, "leap year"},
        {2023, 28, "common year"},
        {1900, 28, "Gregorian century year: no 29 February"},
        {2000, 29, "Gregorian 400th year"},
        {2100, 28, "Gregorian century year"},
        {1500, 29, "Julian calendar: every fourth year"},
        {1582, 28, "1582 counts as Gregorian"},
    };
    for (const Case& c : cases) {
        Session s;
        ListDialogs d;
        s.dialogs = &d;
        default_fields(s);
        set_date(s, c.year, 2, 1);
        efemerm(s);
        const std::vector<std::string> lines = split_lines(tables_part(s).Form11.text);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.days) + 1) << c.source;
        char last[16];
        std::snprintf(last, sizeof last, "%02d-02-%04d  ", c.days, c.year);
        EXPECT_EQ(lines.back().rfind(last, 0), 0u) << c.source;
        EXPECT_EQ(lines.front(), kEphemerisHeader);
        // Consecutive lines are consecutive days of the calendar date_mjd counts in.
        EXPECT_DOUBLE_EQ(date_mjd(c.days, 2, c.year, 0) - date_mjd(1, 2, c.year, 0), c.days - 1) << c.source;
        EXPECT_DOUBLE_EQ(date_mjd(1, 3, c.year, 0) - date_mjd(c.days, 2, c.year, 0), 1) << c.source;
    }
}

TEST(Ephemerides, YearTableAgainstSwetest) {
    Session s;
    ListDialogs d;
    s.dialogs = &d;
    default_fields(s);
    s.fields.Text5 = "13.30";
    s.st.lg_current[11] = 11.5;
    s.st.lg_current[12] = 12.5;
    set_date(s, 2024, 7, 7);
    efemeryear(s);
    const TableWindow& w = tables_part(s).Form11;
    EXPECT_EQ(w.caption, "Ефемериди за годината, 0 ч UT");
    EXPECT_EQ(w.font, "Horary") << "the table leaves the font as it finds it";
    EXPECT_TRUE(w.created && w.visible);
    EXPECT_NEAR(s.st.tgr_current, 13.5, 1e-12);

    const std::vector<std::string> lines = split_lines(w.text);
    ASSERT_EQ(lines.size(), 366u + 12u);
    int headers = 0;
    double previous = 0;
    for (const std::string& l : lines) {
        if (l == kEphemerisHeader) {
            ++headers;
            continue;
        }
        ASSERT_EQ(code_points(l), 122u) << l;
        const double mjd = date_mjd(std::stoi(l.substr(0, 2)), std::stoi(l.substr(3, 2)), std::stoi(l.substr(6, 4)), 0);
        if (previous != 0) {
            EXPECT_EQ(mjd - previous, 1) << l;
        }
        previous = mjd;
    }
    EXPECT_EQ(headers, 12);
    EXPECT_EQ(lines[0], kEphemerisHeader);
    EXPECT_EQ(lines[32], kEphemerisHeader) << "after 31 days of January";
    EXPECT_EQ(lines.back().substr(0, 10), "31-12-2024");

    // A report: the second chart stays as it was.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(s.st.lg_current[i], 0);
    EXPECT_EQ(s.st.lg_current[11], 11.5);
    EXPECT_EQ(s.st.lg_current[12], 12.5);

    // swetest at 0h UT plus the program's delta T (so in the same dynamical
    // time): every field within its rounding to the second plus 0.1".
    struct Ref {
        std::size_t line;
        const char* command;
    };
    const Ref refs[] = {
        {1, "swetest -bj2460310.500861111 -p0123456789 -fPl -head"},
        {61, "swetest -bj2460369.500861111 -p0123456789 -fPl -head"},
    };
    const char* order[10] = {"Mercury", "Venus", "Mars", "Jupiter", "Saturn",
                             "Uranus",  "Neptune", "Pluto", "Sun", "Moon"};
    auto blocks = swetest_blocks();
    ASSERT_EQ(lines[refs[1].line].substr(0, 10), "29-02-2024");
    for (const Ref& r : refs) {
        const std::vector<std::string>& block = blocks[r.command];
        ASSERT_EQ(block.size(), 10u) << r.command;
        for (int i = 0; i < 10; ++i) {
            double lon = -1;
            for (const std::string& b : block)
                if (b.rfind(order[i], 0) == 0) lon = std::stod(b.substr(std::string(order[i]).size()));
            EXPECT_LE(std::fabs(wrap180(field_degrees(lines[r.line], i + 1) - lon)) * 3600, 0.61)
                << lines[r.line].substr(0, 10) << " " << order[i];
        }
    }
}

TEST(Ephemerides, WindowReuseAndMonthsThatDoNotExist) {
    Session s;
    ListDialogs d;
    s.dialogs = &d;
    default_fields(s);
    set_date(s, 2024, 13, 1);
    s.fields.Text5 = "13.30";
    efemerm(s);
    EXPECT_EQ(d.messages.size(), 1u) << "month 13";
    EXPECT_FALSE(tables_part(s).Form11.created);
    EXPECT_EQ(s.st.tgr_current, 0) << "a refused command changes nothing";
    s.fields.Text3 = "0";
    efemerm(s);
    EXPECT_EQ(d.messages.size(), 2u) << "month 0";
    EXPECT_FALSE(tables_part(s).Form11.created);

    natal_session(s, d);
    set_date(s, 2024, 4, 1);
    d.answers = {"1"};
    dir_year(s);
    EXPECT_EQ(tables_part(s).Form11.font, "Courier");
    tables_part(s).Form11.visible = false;  // the user closed it
    efemerm(s);
    EXPECT_TRUE(tables_part(s).Form11.created && tables_part(s).Form11.visible) << "shown again";
    EXPECT_EQ(tables_part(s).Form11.font, "Horary") << "glyph letters, shown as symbols after any other table";
    EXPECT_EQ(tables_part(s).Form11.caption, "Ефемериди за месеца, 0 ч UT");
    EXPECT_EQ(split_lines(tables_part(s).Form11.text).size(), 31u) << "header and 30 days of April";
}

// October 1582 lists the days the calendar has: 4 October is followed by 15.
TEST(Ephemerides, OctoberOf1582SkipsTheTenDaysOfTheReform) {
    Session s;
    ListDialogs d;
    s.dialogs = &d;
    default_fields(s);
    set_date(s, 1582, 10, 20);
    efemerm(s);
    const std::vector<std::string> lines = split_lines(tables_part(s).Form11.text);
    ASSERT_EQ(lines.size(), 1u + 21u);
    EXPECT_EQ(lines[4].substr(0, 10), "04-10-1582");
    EXPECT_EQ(lines[5].substr(0, 10), "15-10-1582");
    // One day apart: the Sun moves about a degree, not eleven.
    PointArray a{}, b{}, sb{};
    planets(date_mjd(4, 10, 1582, delta_t(1582)), a, sb);
    planets(date_mjd(15, 10, 1582, delta_t(1582)), b, sb);
    EXPECT_NEAR(b[kSun] - a[kSun], 1.0, 0.05);
}
