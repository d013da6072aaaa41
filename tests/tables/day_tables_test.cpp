#include <gtest/gtest.h>

#include <cmath>

#include "core/houses.h"
#include "table_test_util.h"
#include "tables/tables.h"

using namespace table_test;

namespace {

const char* kHeader = "Транзити за деня  Дата и час в универсално време (UT); за България добавете 2 часа (зимно време) или 3 (лятно)";

struct DayRun {
    Session s;
    ListDialogs d;
    std::vector<TableLine> lines;
    bool all_read = false;
};

void run_day(DayRun& run, void (*command)(Session&), int year, int month, int day) {
    natal_session(run.s, run.d);
    set_date(run.s, year, month, day);
    command(run.s);
    const std::string& text = tables_part(run.s).Form11.text;
    const std::string head = std::string(kHeader) + "\r\n";
    ASSERT_EQ(text.rfind(head, 0), 0u) << "the header line comes first";
    run.lines = parse_table(split_lines(text.substr(head.size())), run.all_read);
}

// Sun longitude from an hourly swetest run (JD of TT, longitude), linear
// between the hours; also its daily motion there.
struct SunTrack {
    std::vector<double> jd, lon;
    bool at(double jd_tt, double& l, double& speed) const {
        for (std::size_t i = 0; i + 1 < jd.size(); ++i) {
            if (jd_tt < jd[i] || jd_tt > jd[i + 1]) continue;
            const double step = jd[i + 1] - jd[i];
            speed = wrap180(lon[i + 1] - lon[i]) / step;
            l = lon[i] + speed * (jd_tt - jd[i]);
            return true;
        }
        return false;
    }
};

SunTrack sun_track(const std::string& command) {
    SunTrack t;
    const auto blocks = swetest_blocks();
    const auto block = blocks.find(command);
    if (block == blocks.end()) return t;
    for (const std::string& line : block->second) {
        std::istringstream in(line);
        double jd, lon;
        if (in >> jd >> lon) {
            t.jd.push_back(jd);
            t.lon.push_back(lon);
        }
    }
    return t;
}

}  // namespace

// The Sun moves almost uniformly through a day, so its lines must be right to
// the printed minute: each is checked against swetest's Sun at the listed
// Universal Time (plus the program's delta T, as swetest runs in TT).  In
// 2300 delta T is 4 minutes, so dynamical time printed as GMT would fail.
TEST(DayTables, SunLinesAgainstSwetestWithinAMinute) {
    struct Case {
        int year;
        const char* command;
        std::size_t min_lines;
    };
    const Case cases[] = {
        {2024, "swetest -bj2460384.375000 -n28 -s0.0416666666666667 -p0 -fJl -head", 3},
        {2300, "swetest -bj2561190.375000 -n28 -s0.0416666666666667 -p0 -fJl -head", 2},
    };
    for (const Case& c : cases) {
        const SunTrack sun = sun_track(c.command);
        ASSERT_EQ(sun.jd.size(), 28u) << c.command;
        DayRun run;
        run_day(run, trans_year, c.year, 3, 15);
        ASSERT_TRUE(run.all_read);
        std::size_t checked = 0;
        for (const TableLine& t : run.lines) {
            if (t.moving != kSun) continue;
            const double jd_tt = t.mjd(delta_t(c.year)) + 2415020;
            double lon, speed;
            ASSERT_TRUE(sun.at(jd_tt, lon, speed)) << c.year;
            const double off_deg = folded(lon, run.s.st.lg_radix[t.fixed]) - t.angle;
            EXPECT_LE(std::fabs(off_deg) / speed * 86400, 60.0)
                << c.year << " " << t.hour << ":" << t.minute << " fixed " << t.fixed;
            ++checked;
        }
        EXPECT_GE(checked, c.min_lines) << c.year;
    }
}

TEST(DayTables, LayoutAndWorkingStorage) {
    struct Case {
        void (*command)(Session&);
        const char* caption;
        bool to_transits;
    };
    const Case cases[] = {
        {trans_year, "Транзити за деня", false},
        {trans_trans, "Транзити към транзити за деня", true},
    };
    for (const Case& c : cases) {
        DayRun run;
        natal_session(run.s, run.d);
        ChartState& st = run.s.st;
        st.lg_current[5] = 42.5;
        st.tgr_current = 9.25;
        run.s.fields.Text5 = "18.00";
        const ChartState before = st;
        run_day(run, c.command, 2024, 3, 15);
        ASSERT_TRUE(run.all_read) << c.caption;
        const TableWindow& w = tables_part(run.s).Form11;
        EXPECT_EQ(w.caption, c.caption);
        EXPECT_EQ(w.font, "Courier");
        EXPECT_TRUE(w.created && w.visible);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(w.text.substr(w.text.size() - 2), "\r\n") << "the last table line ends the text";
        EXPECT_NE(w.text.substr(w.text.size() - 4), "\r\n\r\n") << "no closing empty line";

        EXPECT_TRUE(st == before) << "a report leaves the chart state alone, the hour included";

        bool moon_to_sun = false;
        for (const TableLine& t : run.lines) {
            EXPECT_EQ(t.fixed_moves, c.to_transits);
            if (c.to_transits) {
                // Each pair once: its mirror (the other fixed, the complementary
                // angle) is the same meeting.
                EXPECT_LT(t.fixed, t.moving) << "no aspect of a transit to itself, no pair listed twice";
            }
            moon_to_sun = moon_to_sun || (t.fixed == kSun && t.moving == kMoon);
            // Times are in the day's Universal-Time span: local midnight to midnight, zone -2.
            EXPECT_GE(t.mjd(), date_mjd(14, 3, 2024, 22) - 0.5 / 1440);
            EXPECT_LE(t.mjd(), date_mjd(15, 3, 2024, 22) + 1.0 / 1440);
        }
        if (c.to_transits) {
            EXPECT_TRUE(moon_to_sun) << "the Moon's aspects to the same day's Sun";
        }
    }
}
