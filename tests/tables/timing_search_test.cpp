#include <gtest/gtest.h>

#include "table_test_util.h"

using namespace table_test;

namespace {

const double kDay = date_mjd(15, 3, 2024, 0);  // 0h: whole hours fall on exact fractions

std::string line(const char* time, const char* label, const char* fixed, const char* angle, const char* moving) {
    return std::string("15-03-2024 ") + time + "    " + label + fixed + "    " + angle + "°     Текущ. " + moving +
           "\r\n";
}

}  // namespace

TEST(CrossingTime, Cases) {
    struct Case {
        double asp_start, asp_end, mov_start, mov_end, t_start, t_end, expected;
        const char* source;
    };
    const Case cases[] = {
        {0, 0, 350, 3, 0, 13, 10, "350 to 3 across 0 meets 0 at 10/13"},
        {358, 358, 5, 355, 0, 10, 7, "5 to 355 backwards meets 358 at 7/10"},
        {10, 10, 10, 20, 0, 1, -1, "exact at the start is not found"},
        {20, 20, 10, 20, 0, 1, -1, "exact at the end is not found"},
        {20, 20, 20, 10, 0, 1, -1, "backwards, exact at the start"},
        {10, 10, 20, 10, 0, 1, -1, "backwards, exact at the end"},
        {15, 25, 10, 20, 0, 1, -1, "rel = 0 (same motion) never meets"},
        {15, 15, 15, 15, 0, 1, -1, "rel = 0 on the very spot never meets"},
        {100, 100, 10, 20, 0, 1, -1, "aspect point out of reach"},
        {15, 15, 20, 10, 0, 1, 0.5, "backwards, ahead of the aspect point"},
        {359, 1, 355, 10, 100, 101, 4.0 / 13, "both cross 0; days after t_start"},
        {12, 12, 10, 20, 50, 52, 0.4, "scaled by the interval's length"},
        {8, 8, 0, 16, 0, 16, 8, "a step of exactly 16 degrees is a step"},
        {8, 8, 0, 16.5, 0, 16.5, -1, "a longer step is read as a wrap backwards"},
    };
    for (const Case& c : cases) {
        const double x = crossing_time(c.asp_start, c.asp_end, c.mov_start, c.mov_end, c.t_start, c.t_end);
        if (c.expected < 0)
            EXPECT_EQ(x, -1) << c.source;
        else
            EXPECT_NEAR(x, c.expected, 1e-12) << c.source;
    }
}

TEST(AspectTimes, AnglesAndNames) {
    const AspectAngles a = aspect_angles();
    const int expected[59] = {0,   0,   10,  15,  18,  20,  24,  30,  36,  40,  45,  51,  60,  72,  80,
                              90,  100, 103, 108, 120, 135, 140, 144, 150, 154, 156, 160, 162, 165, 170,
                              180, 350, 345, 342, 340, 336, 330, 324, 320, 315, 309, 300, 288, 280, 270,
                              260, 257, 252, 240, 225, 220, 216, 210, 206, 204, 200, 198, 195, 190};
    for (int i = 1; i <= 58; ++i) EXPECT_EQ(a[i], expected[i]) << "slot " << i;
    const PointNames n = point_names();
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(code_points(n[i]), 8u) << n[i];
    EXPECT_EQ(n[1], "Меркурий");
    EXPECT_EQ(n[12], "МС      ");
}

// The Moon runs 100 -> 102 degrees through one day past twelve fixed points
// placed so that each is met once, the later fixed points earlier in the day.
TEST(AspectTimes, OrderLabelsAndAngles) {
    const PointNames names = point_names();
    const AspectAngles angles = aspect_angles();
    PointArray fix_start{};
    for (int f = 1; f <= 12; ++f) fix_start[f] = 20 * f + 2 - 0.16 * f;
    PointArray mov_start = fix_start, mov_end = fix_start;
    mov_start[kMoon] = 100;
    mov_end[kMoon] = 102;

    PointArray fix_moved = fix_start;
    fix_moved[1] -= 0.001;  // Mercury moves a little: its line says so

    struct Case {
        const PointArray* fix_end;
        std::string expected;
        const char* source;
    };
    const std::string common =
        line("00:58", "Рожд. ", "МС      ", "140", "Луна    ") +
        line("02:53", "Рожд. ", "Асценд. ", "120", "Луна    ") +
        line("04:48", "Рожд. ", "Луна    ", "100", "Луна    ") +
        line("06:43", "Рожд. ", "Слънце  ", "080", "Луна    ") +
        line("08:38", "Рожд. ", "Плутон  ", "060", "Луна    ") +
        line("10:34", "Рожд. ", "Нептун  ", "040", "Луна    ") +
        line("12:29", "Рожд. ", "Уран    ", "020", "Луна    ") +
        line("14:24", "Рожд. ", "Сатурн  ", "000", "Луна    ") +
        line("16:19", "Рожд. ", "Юпитер  ", "020", "Луна    ") +
        line("18:14", "Рожд. ", "Марс    ", "040", "Луна    ") +
        line("20:10", "Рожд. ", "Венера  ", "060", "Луна    ");
    const Case cases[] = {
        {&fix_start, common + line("22:05", "Рожд. ", "Меркурий", "080", "Луна    "),
         "fixed chart: sorted by time against the loop order; 360 - angle printed above 180"},
        {&fix_moved, common + line("22:04", "Текущ. ", "Меркурий", "080", "Луна    "),
         "a fixed point that moves is labelled as current"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aspect_times(names, angles, fix_start, *c.fix_end, mov_start, mov_end, kDay, kDay + 1),
                  c.expected)
            << c.source;
}

TEST(AspectTimes, SquareFromBothSidesAndMinuteRounding) {
    const PointNames names = point_names();
    const AspectAngles angles = aspect_angles();
    struct Case {
        double mercury;
        bool sun_moves;
        std::string expected;
        const char* source;
    };
    const auto at_minute = [](double hours) { return 100 + 2 * hours / 24; };  // Moon at that moment
    const Case cases[] = {
        {10.6, true,
         line("04:48", "Рожд. ", "Меркурий", "090", "Слънце  ") + line("07:12", "Рожд. ", "Меркурий", "090", "Луна    "),
         "square from 270 and from 90: two lines, both 090"},
        {at_minute(10 + 59.6 / 60), false, line("11:00", "Рожд. ", "Меркурий", "000", "Луна    "),
         "59.6 minutes carry into the hour"},
        {at_minute(10 + 59.4 / 60), false, line("10:59", "Рожд. ", "Меркурий", "000", "Луна    "),
         "59.4 minutes print as 59"},
        {at_minute(23 + 59.7 / 60), false,
         "16" + line("00:00", "Рожд. ", "Меркурий", "000", "Луна    ").substr(2), "23:59.7 carries into the date"},
        {55, false, "", "no meeting: empty table"},
    };
    for (const Case& c : cases) {
        PointArray fix{}, mov_start{}, mov_end{};
        fix[1] = c.mercury;
        mov_start[kMoon] = 100;
        mov_end[kMoon] = 102;
        if (c.sun_moves) {
            mov_start[kSun] = 280.2;
            mov_end[kSun] = 282.2;
        }
        EXPECT_EQ(aspect_times(names, angles, fix, fix, mov_start, mov_end, kDay, kDay + 1), c.expected)
            << c.source;
    }
}

TEST(AspectTimes, SameSetMovingAndFixed) {
    PointArray start{}, end{};
    for (int i = 1; i <= 12; ++i) {
        start[i] = 30 * i + 0.37 * i;
        end[i] = start[i] + 0.9 * i;
    }
    const std::vector<std::string> lines =
        split_lines(aspect_times(point_names(), aspect_angles(), start, end, start, end, kDay, kDay + 1));
    bool all_read;
    const std::vector<TableLine> table = parse_table(lines, all_read);
    EXPECT_TRUE(all_read);
    EXPECT_GT(table.size(), 10u);
    for (const TableLine& t : table) {
        EXPECT_NE(t.fixed, t.moving) << "a point never meets its own aspect points";
        EXPECT_TRUE(t.fixed_moves);
    }
}

TEST(AspectTimes, SubIntervals) {
    const PointNames names = point_names();
    const AspectAngles angles = aspect_angles();
    PointArray fix{};
    fix[1] = 85;
    const auto moon = [](double p) {
        PointArray a{};
        a[kMoon] = p;
        return a;
    };
    const std::vector<double> t = {kDay, kDay + 0.5, kDay + 1};
    const std::vector<PointArray> fixed(3, fix);
    struct Case {
        std::vector<PointArray> mov;
        std::string expected;
        const char* source;
    };
    const Case cases[] = {
        {{moon(80.5), moon(85), moon(89.5)}, line("12:00", "Рожд. ", "Меркурий", "000", "Луна    "),
         "a meeting exactly on the inner boundary is listed once, at the boundary"},
        {{moon(85), moon(87), moon(89)}, "", "exact at the start of the whole interval: not listed"},
        {{moon(81), moon(83), moon(85)}, "", "exact at the end of the whole interval: not listed"},
    };
    for (const Case& c : cases) EXPECT_EQ(aspect_times_stepped(names, angles, fixed, c.mov, t), c.expected) << c.source;

    // Meetings of both halves in one time order; the other fixed points sit
    // where neither mover meets them.
    PointArray chart{};
    for (int i = 1; i <= 12; ++i) chart[i] = 114;
    chart[2] = 197;
    chart[kSun] = 200;
    const std::vector<PointArray> chart_fixed(3, chart);
    PointArray m0 = chart, m1 = chart, m2 = chart;
    m0[kMoon] = 196.5;
    m1[kMoon] = 199;
    m2[kMoon] = 201.5;
    m0[1] = 139;
    m1[1] = 141;
    m2[1] = 143;
    EXPECT_EQ(aspect_times_stepped(names, angles, chart_fixed, {m0, m1, m2}, t),
              line("02:24", "Рожд. ", "Венера  ", "000", "Луна    ") +      // 0.5 of 2.5 in the first half
                  line("06:00", "Рожд. ", "Слънце  ", "060", "Меркурий") +  // half of the first half
                  line("16:48", "Рожд. ", "Слънце  ", "000", "Луна    "));  // 1 of 2.5 in the second half
}

// Meetings at equal moments keep the order the exchange sort gives them (for
// j, for i > j: swap when i is earlier), not the order found: eleven fixed
// points at 0 meet the Moon's 120-degree aspect at 12:00, the MC, found last,
// at 06:00; moving the MC to the front puts Mercury, found first, last.
TEST(AspectTimes, EqualMomentsKeepTheExchangeOrder) {
    PointArray fix{}, mov_start{}, mov_end{};
    fix[kMc] = 359.5;
    mov_start[kMoon] = 119;
    mov_end[kMoon] = 121;
    const char* fixed[] = {"",        "Меркурий", "Венера  ", "Марс    ", "Юпитер  ", "Сатурн  ",
                           "Уран    ", "Нептун  ", "Плутон  ", "Слънце  ", "Луна    ", "Асценд. "};
    std::string expected = line("06:00", "Рожд. ", "МС      ", "120", "Луна    ");
    for (int f = 2; f <= 11; ++f) expected += line("12:00", "Рожд. ", fixed[f], "120", "Луна    ");
    expected += line("12:00", "Рожд. ", "Меркурий", "120", "Луна    ");
    EXPECT_EQ(aspect_times(point_names(), aspect_angles(), fix, fix, mov_start, mov_end, kDay, kDay + 1), expected);
}

// Meetings next to 0 degrees, where the aspect point, the moving point or
// both cross it; every other point stands at 355, where nothing meets.
TEST(AspectTimes, MeetingsAcrossZeroDegrees) {
    struct Case {
        double mercury_start, mercury_end, moon_start, moon_end;
        std::string expected;
        const char* source;
    };
    const Case cases[] = {
        {359.5, 359.5, 359, 1, line("06:00", "Рожд. ", "Меркурий", "000", "Луна    "), "moving point crosses 0"},
        {0.5, 0.5, 359, 1, line("18:00", "Рожд. ", "Меркурий", "000", "Луна    "), "met just after 0"},
        {180.5, 180.5, 359, 1, line("18:00", "Рожд. ", "Меркурий", "180", "Луна    "),
         "the opposition point wraps to 0.5"},
        {359.5, 359.5, 1, 359, line("18:00", "Рожд. ", "Меркурий", "000", "Луна    "), "backwards across 0"},
        {359.8, 0.2, 359, 1, line("12:00", "Текущ. ", "Меркурий", "000", "Луна    "),
         "fixed point and moving point both cross 0"},
        {359, 1, 359.5, 359.6, line("06:19", "Текущ. ", "Меркурий", "000", "Луна    "),
         "the fixed point is the faster: met at 0.5 / 1.9 of the day"},
    };
    for (const Case& c : cases) {
        PointArray fix_start{}, fix_end{}, mov_start{}, mov_end{};
        for (int i = 1; i <= 12; ++i) fix_start[i] = fix_end[i] = mov_start[i] = mov_end[i] = 355;
        fix_start[1] = c.mercury_start;
        fix_end[1] = c.mercury_end;
        mov_start[kMoon] = c.moon_start;
        mov_end[kMoon] = c.moon_end;
        EXPECT_EQ(aspect_times(point_names(), aspect_angles(), fix_start, fix_end, mov_start, mov_end, kDay, kDay + 1),
                  c.expected)
            << c.source;
    }
}
