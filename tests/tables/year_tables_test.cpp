#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "core/houses.h"
#include "core/textnum.h"
#include "session/commands.h"
#include "table_test_util.h"
#include "tables/tables.h"

using namespace table_test;

namespace {

using Key = std::tuple<int, int, int>;  // fixed point, moving point, printed angle

struct YearRun {
    Session s;
    ListDialogs d;
    std::string caption;
    std::vector<TableLine> lines;
    bool all_read = false;
};

// Runs a year table for 2024 and reads it back; the text must be the caption
// line, the table and one closing line end.
void run_year(YearRun& run, void (*command)(Session&), const std::optional<std::string>& answer) {
    natal_session(run.s, run.d);
    set_date(run.s, 2024, 6, 10);
    run.d.answers = {answer};
    command(run.s);
    const TableWindow& w = tables_part(run.s).Form11;
    run.caption = w.caption;
    ASSERT_TRUE(w.text.rfind(w.caption + "\r\n", 0) == 0) << "text starts with the caption line";
    ASSERT_GE(w.text.size(), w.caption.size() + 4);
    ASSERT_EQ(w.text.substr(w.text.size() - 2), "\r\n");
    const std::string table = w.text.substr(w.caption.size() + 2, w.text.size() - w.caption.size() - 4);
    run.lines = parse_table(split_lines(table), run.all_read);
}

struct YearBounds {
    double t_start, t_end;
};

YearBounds year_2024(const Session& s) {
    const double hour = leading_number(s.fields.Text6) + delta_t(2024);
    return {date_mjd(1, 1, 2024, hour), date_mjd(1, 1, 2025, hour)};
}

}  // namespace

// Every line is checked against the directed position at its moment, and the
// lines are counted against the meetings a point moving `rate` degrees in the
// year must make (counted here with whole turns, not with the search).
TEST(YearTables, DirectionsEveryMeetingAtItsMoment) {
    struct Case {
        const char* answer;
        const char* caption;
        const char* source;
    };
    const Case cases[] = {
        {"1", "Дирекции за годината  01.00 градуса = 1 година от живота", "one degree a year, as described"},
        {"-1", "Дирекции за годината  01.00 градуса = 1 година от живота", "converse: runs backwards"},
        {"12", "Дирекции за годината  12.00 градуса = 1 година от живота", "offered: a degree a month"},
        {"30", "Дирекции за годината  30.00 градуса = 1 година от живота", "offered profection: above 16, split"},
        {"-45.5", "Дирекции за годината  45.50 градуса = 1 година от живота", "converse above 16"},
        {"360", "Дирекции за годината  360.00 градуса = 1 година от живота", "a whole turn in a year"},
    };
    for (const Case& c : cases) {
        YearRun run;
        run_year(run, dir_year, c.answer);
        ASSERT_TRUE(run.all_read) << c.source;
        EXPECT_EQ(run.caption, c.caption) << c.source;
        EXPECT_TRUE(run.d.messages.empty()) << c.source;
        const ChartState& st = run.s.st;
        const double x = std::stod(c.answer), r = std::fabs(x), sign = x < 0 ? -1 : 1;
        const YearBounds y = year_2024(run.s);
        const double len = y.t_end - y.t_start;
        const double arc0 = (y.t_start - st.mjd_radix) * r / 365.25;
        const AspectAngles angles = aspect_angles();

        std::map<Key, int> expected, listed;
        for (int f = 1; f <= 12; ++f)
            for (int m = 1; m <= 12; ++m)
                for (int a = 1; a <= 58; ++a) {
                    // Aspect point P + 360 k strictly between the year's two positions.
                    const double from = st.lg_radix[m] + sign * arc0, to = from + sign * r;
                    const double lo = std::min(from, to), hi = std::max(from, to);
                    const double p = st.lg_radix[f] + angles[a];
                    const int shown = angles[a] <= 180 ? angles[a] : 360 - angles[a];
                    for (double k = std::floor((lo - p) / 360); p + 360 * k < hi; ++k)
                        if (p + 360 * k > lo) ++expected[{f, m, shown}];
                }
        const double tolerance_deg = r / len * 31.0 / 86400 + 1e-9;  // the printed minute
        double previous = -1e9;
        for (const TableLine& t : run.lines) {
            ++listed[{t.fixed, t.moving, t.angle}];
            EXPECT_FALSE(t.fixed_moves);
            const double tau = (t.mjd() - y.t_start) / len;
            const double directed = st.lg_radix[t.moving] + sign * (arc0 + r * tau);
            EXPECT_NEAR(folded(directed, st.lg_radix[t.fixed]), t.angle, tolerance_deg) << c.source;
            EXPECT_GE(t.mjd() + 1.0 / 1440, previous) << "sorted by time: " << c.source;
            previous = t.mjd();
        }
        EXPECT_EQ(listed, expected) << c.source;
        EXPECT_EQ(run.lines.size(), [&] {
            std::size_t n = 0;
            for (const auto& [k, v] : expected) n += v;
            return n;
        }()) << c.source;
    }
}

// A month of progression a year moves the Moon some 160 degrees through the
// year; each Moon line is checked against the ephemeris at its moment and the
// Moon's meetings are counted from a dense run of the ephemeris.
TEST(YearTables, ProgressedMoonAtFastRates) {
    struct Case {
        const char* answer;
        const char* caption;
        const char* source;
    };
    const Case cases[] = {
        {"30.4375", "Прогресии към радикс 1 ден = 030.44 дни от живота", "offered: a month of life a day"},
        {"-7.024", "Прогресии към радикс 1 ден = 007.02 дни от живота", "offered: a week, converse"},
    };
    for (const Case& c : cases) {
        YearRun run;
        run_year(run, prog_year, c.answer);
        ASSERT_TRUE(run.all_read) << c.source;
        EXPECT_EQ(run.caption, c.caption) << c.source;
        const ChartState& st = run.s.st;
        const double x = std::stod(c.answer), r = std::fabs(x), sign = x < 0 ? -1 : 1;
        const YearBounds y = year_2024(run.s);
        const auto offset = [&](double t) { return sign * (t - st.mjd_radix) / r; };
        const AspectAngles angles = aspect_angles();

        std::map<Key, int> listed, expected;
        for (const TableLine& t : run.lines) {
            if (t.moving != kMoon) continue;
            ++listed[{t.fixed, t.moving, t.angle}];
            PointArray lg{}, sb{};
            planets(st.mjd_radix + offset(t.mjd()), lg, sb);
            EXPECT_NEAR(folded(lg[kMoon], st.lg_radix[t.fixed]), t.angle, 0.03) << c.source;
        }
        const double o1 = offset(y.t_start), o2 = offset(y.t_end);
        const int samples = static_cast<int>(std::fabs(o2 - o1) / 0.01) + 1;
        std::vector<double> moon(samples + 1);
        for (int i = 0; i <= samples; ++i) {
            PointArray lg{}, sb{};
            planets(st.mjd_radix + o1 + (o2 - o1) * i / samples, lg, sb);
            moon[i] = lg[kMoon];
        }
        for (int f = 1; f <= 12; ++f)
            for (int a = 1; a <= 58; ++a) {
                const double p = st.lg_radix[f] + angles[a];
                for (int i = 0; i < samples; ++i) {
                    const double s0 = wrap180(moon[i] - p), s1 = wrap180(moon[i + 1] - p);
                    if ((s0 < 0) != (s1 < 0) && std::fabs(s0 - s1) < 90)
                        ++expected[{f, kMoon, angles[a] <= 180 ? angles[a] : 360 - angles[a]}];
                }
            }
        EXPECT_EQ(listed, expected) << c.source;
        EXPECT_GT(listed.size(), 100u) << c.source;
    }
}

TEST(YearTables, ProgressionsStateAndLayout) {
    YearRun run;
    natal_session(run.s, run.d);
    run.s.st.lg_current[3] = 123.25;  // the previous second chart stays
    run.s.fields.Text5 = "07.30";
    set_date(run.s, 2024, 6, 10);
    run.d.answers = {"365.25"};
    ChartState before = run.s.st;
    prog_year(run.s);
    const ChartState& st = run.s.st;
    const YearBounds y = year_2024(run.s);
    const double o1 = (y.t_start - st.mjd_radix) / 365.25;
    EXPECT_NEAR(st.tgr_current, 7.5, 1e-12);
    before.tgr_current = st.tgr_current;
    EXPECT_TRUE(st == before) << "a report leaves every array of the chart state alone";
    EXPECT_NEAR(o1, 2024 - 1963 - (31 + 28 + 16 + 5.0 / 24) / 365.25, 0.01) << "the ephemeris day of the year";
    EXPECT_EQ(tables_part(run.s).Form11.caption, "Прогресии към радикс 1 ден = 365.25 дни от живота");
    EXPECT_EQ(tables_part(run.s).Form11.font, "Courier");
    EXPECT_TRUE(tables_part(run.s).Form11.created && tables_part(run.s).Form11.visible);

    YearRun pp;
    run_year(pp, prog_prog, "365.25");
    ASSERT_TRUE(pp.all_read);
    EXPECT_EQ(pp.caption, "Прогресии към прогресии 1 ден = 365.25 дни от живота");
    EXPECT_FALSE(pp.lines.empty());
    for (const TableLine& t : pp.lines) {
        EXPECT_NE(t.fixed, t.moving) << "no aspect of a progressed point to itself";
        EXPECT_TRUE(t.fixed_moves);
    }
}

// An answer that cannot give a table: a message, no table, nothing changed.
TEST(YearTables, RateAnswersThatGiveNoTable) {
    struct Case {
        void (*command)(Session&);
        std::optional<std::string> answer;
        const char* source;
    };
    const Case cases[] = {
        {dir_year, std::nullopt, "Cancel: silent"},
        {dir_year, "abc", "not a number"},
        {dir_year, "", "empty"},
        {dir_year, "0", "zero"},
        {dir_year, "-0.0", "negative zero"},
        {dir_year, "4000", "beyond ten turns a year"},
        {prog_year, std::nullopt, "Cancel: silent"},
        {prog_year, "1 day", "not a number"},
        {prog_year, "0", "zero"},
        {prog_prog, "0.5", "less than a day of life a day"},
    };
    for (const Case& c : cases) {
        Session s;
        ListDialogs d;
        natal_session(s, d);
        s.fields.Text5 = "11.11";
        s.st.house_current[0] = 77;
        const ChartState before = s.st;
        d.answers = {c.answer};
        c.command(s);
        EXPECT_EQ(d.messages.size(), c.answer ? 1u : 0u) << c.source;
        EXPECT_FALSE(tables_part(s).Form11.created) << c.source;
        EXPECT_TRUE(tables_part(s).Form11.text.empty()) << c.source;
        EXPECT_EQ(s.st.tgr_current, before.tgr_current) << c.source;
        EXPECT_EQ(s.st.house_current, before.house_current) << c.source;
        EXPECT_EQ(s.st.sb_chart, before.sb_chart) << c.source;
        EXPECT_EQ(s.st.lg_current, before.lg_current) << c.source;
    }

    // A table without meetings: the caption line and an empty line.
    YearRun run;
    run_year(run, dir_year, "0.0001");
    EXPECT_EQ(tables_part(run.s).Form11.text, run.caption + "\r\n\r\n");
    ASSERT_EQ(run.d.asked.size(), 1u);
    EXPECT_EQ(run.d.asked[0].prompt, kUserDirectionPrompt);
    EXPECT_EQ(run.d.asked[0].title, "Произволна дирекция");
    EXPECT_EQ(run.d.asked[0].default_answer, "1.0");
}

// A table whose span leaves the ephemeris is refused before anything is
// computed: one message, no table, no warning about positions afterwards.
TEST(YearTables, SpanBeyondTheEphemerisIsRefusedBeforeComputing) {
    struct Case {
        const char* command;
        const char* natal_year;  // the natal chart's year
        Fields fields;           // the fields the table is asked for
        std::optional<std::string> answer;
    };
    const Fields from_2990 = {"", "2990", "06", "10", "12.00", "-2", "-24.45", "42.09"};
    const Fields first_days = {"", "-3001", "02", "27", "23.59", "-14", "-24.45", "42.09"};
    const Case cases[] = {
        {"prog_year", "-2900", from_2990, "-1"},  // reaches 8790 BC
        {"prog_prog", "-2900", from_2990, "-1"},
        {"efemeryear", "1963", {"", "3003", "01", "01", "12.00", "-2", "-24.45", "42.09"}, {}},
        {"efemerm", "1963", {"", "3003", "04", "01", "12.00", "-2", "-24.45", "42.09"}, {}},
        // The moment is covered, the midnight that starts its day is not.
        {"trans_year", "1963", first_days, {}},
        {"trans_trans", "1963", first_days, {}},
    };
    for (const Case& c : cases) {
        Session s;
        ListDialogs d;
        natal_session(s, d);
        s.fields.Text2 = c.natal_year;
        ASSERT_TRUE(run_command(s, "NATAL"));
        ASSERT_TRUE(d.messages.empty()) << c.command << ": " << d.messages[0];
        s.fields = c.fields;
        const ChartState before = s.st;
        d.answers = {c.answer};
        run_command(s, c.command);
        ASSERT_EQ(d.messages.size(), 1u) << c.command << " from " << c.natal_year;
        EXPECT_NE(d.messages[0].find("Таблицата стига до момент извън обхвата на ефемеридата"), std::string::npos)
            << c.command << ": " << d.messages[0];
        EXPECT_FALSE(tables_part(s).Form11.created) << c.command;
        EXPECT_EQ(s.st, before) << c.command;
    }
}
