// The midpoint windows and the force-centre window driven by scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "chart/listing.h"
#include "cli/script.h"
#include "core/textnum.h"
#include "midpoints/midpoints.h"
#include "support/test_session.h"
#include "graphs/transit_graphs.h"
#include "status/status.h"

namespace {

struct ScriptOutcome {
    int status;
    std::string out, err;
    Session s;
};

class MidpointScript : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_mid_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::unique_ptr<ScriptOutcome> run(const std::string& script) {
        auto r = std::make_unique<ScriptOutcome>();
        start_test_session(r->s, dir);
        std::istringstream in(script);
        std::ostringstream out, err;
        r->status = run_script(in, r->s, out, err);
        r->out = out.str();
        r->err = err.str();
        return r;
    }
    std::filesystem::path dir;
};

// A natal chart and a transit chart a year later.
const char* kCharts =
    "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\nset year 1964\nDTransit\n";

// The force centre of one half as its boxes stand now.
std::optional<double> force_centre_of(const Session& s, bool natal) {
    const ForsePointWindow& w = midpoints_part(s).Forse_point;
    std::array<ForceRow, 15> rows;
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k] = natal ? ForceRow{w.Check1[k], w.Text1[k]} : ForceRow{w.Check2[k], w.Text2[k]};
    return force_centre(rows);
}

}  // namespace

TEST_F(MidpointScript, TablesReachTheirWindows) {
    const auto r = run(std::string(kCharts) +
                       "click glava.Command1\nprint midpoints.Text1\nclick glava.Command2\nprint danni.Text1\n"
                       "tab_midpoints\nprint tablemidpoints.Text3\nprint tablemidpoints.Text2\n"
                       "print tablemidpoints.Text1\ntabmidpoints1\nprint tablemidpoints.Text1\n"
                       "click tablemidpoints.Command1\n");
    ASSERT_EQ(r->status, 0) << r->err;
    const ChartState& st = r->s.st;
    const MidpointGlyphTable natal = midpoint_glyph_table(st.lg_radix);
    const std::string expected = midpoint_aspects(st.lg_radix, st.lg_current, st.sb_chart, 0) +
                                 midpoint_aspect_list(st.lg_radix, st.lg_current) + natal.header +
                                 natal.header + natal.rows + midpoint_glyph_table(st.lg_current).rows;
    EXPECT_EQ(r->out, expected);
    EXPECT_NE(st.lg_radix, st.lg_current);
    EXPECT_TRUE(midpoints_part(r->s).tablemidpoints.hide);

    // The menu items do what the buttons do; the natal chart is untouched.
    const auto menu = run(std::string(kCharts) + "midpp\nprint midpoints.Text1\nPPtoRadix\nprint danni.Text1\n");
    ASSERT_EQ(menu->status, 0) << menu->err;
    EXPECT_EQ(menu->out, r->out.substr(0, menu->out.size()));
    EXPECT_EQ(menu->s.st.lg_radix, st.lg_radix);
}

TEST_F(MidpointScript, EquatorialDistanceTable) {
    const auto r = run(std::string(kCharts) + "ekvator\nmidpp\nprint midpoints.Text1\n");
    ASSERT_EQ(r->status, 0) << r->err;
    const ChartState& st = r->s.st;
    PointArray ra{};
    for (int i = 1; i <= 12; ++i) {
        double delta;
        to_ekvator(st.sb_chart[i], st.lg_current[i], ra[i], delta);
    }
    EXPECT_EQ(r->out, midpoint_aspects(st.lg_radix, ra, PointArray{}, 0));
}

TEST_F(MidpointScript, ForceCentreWindow) {
    std::string script = std::string(kCharts) + "CombinInfluence\n"
                         "print Forse_point.Text1(0)\nprint Forse_point.Text2(11)\nprint Forse_point.Check1(12)\n";
    // Only the free row 12, at 370 degrees.
    for (int k = 0; k < 12; ++k) script += "set Forse_point.Check1(" + std::to_string(k) + ") 0\n";
    script += "set Forse_point.Text1(12) 370\nset Forse_point.Check1(12) 1\nclick Forse_point.Command3\n"
              "print Forse_point.Text3\n";
    // The second-chart half: nothing ticked has no direction.
    for (int k = 0; k < 15; ++k) script += "set Forse_point.Check2(" + std::to_string(k) + ") 0\n";
    script += "click Forse_point.Command1\nprint Forse_point.Text4\nprint Forse_point.Text3\n";
    const auto r = run(script);
    ASSERT_EQ(r->status, 0) << r->err;
    const ChartState& st = r->s.st;
    EXPECT_EQ(r->out, format_mask(st.lg_radix[1], "000.0000000") + format_mask(st.lg_current[12], "000.0000000") +
                          "0" + "010.0000000" + kNoDirection + "010.0000000");

    // A second menu command refills the points, resets the free rows and
    // empties both results (they were the old rows').
    const auto again = run(script + "CombinInfluence\nprint Forse_point.Text1(12)\nprint Forse_point.Check1(12)\n"
                                    "print Forse_point.Check1(3)\nprint Forse_point.Text3\nprint Forse_point.Text4\n");
    ASSERT_EQ(again->status, 0) << again->err;
    EXPECT_EQ(again->out, r->out + "" + "0" + "1" + "" + "");
}

// A change to a half empties that half's result only, and only when it is a
// change.
TEST_F(MidpointScript, ForceCentreChangeEmptiesItsHalfsResult) {
    const std::string computed =
        std::string(kCharts) + "CombinInfluence\nclick Forse_point.Command3\nclick Forse_point.Command1\n";
    struct Case {
        const char* change;
        bool natal_emptied, current_emptied;
    } cases[] = {
        {"set Forse_point.Check1(4) 0", true, false},   {"set Forse_point.Check2(4) 0", false, true},
        {"set Forse_point.Text1(13) 77", true, false},  {"set Forse_point.Text2(2) 12.5", false, true},
        {"set Forse_point.Check1(4) 1", false, false},  // ticked already: no change
        {"set Forse_point.Check2(12) 0", false, false},
    };
    for (const Case& c : cases) {
        const auto r = run(computed + c.change + "\nprint Forse_point.Text3\nprint Forse_point.Text4\n");
        ASSERT_EQ(r->status, 0) << r->err;
        const std::string natal = force_centre_text(force_centre_of(r->s, true));
        const std::string current = force_centre_text(force_centre_of(r->s, false));
        EXPECT_EQ(r->out, (c.natal_emptied ? "" : natal) + (c.current_emptied ? "" : current)) << c.change;
    }
}

// A ticked row whose box holds no number: a message naming the half and the
// row, an empty result, nothing computed.
TEST_F(MidpointScript, ForceCentreRefusesARowWithoutANumber) {
    struct Case {
        std::string lines;
        const char* says;
    } cases[] = {
        {"set Forse_point.Text1(12) abc\nset Forse_point.Check1(12) 1\nclick Forse_point.Command3\n",
         "Рождени, ред 13 \"по избор\""},
        {"set Forse_point.Check1(14) 1\nclick Forse_point.Command3\n", "Рождени, ред 15 \"по избор\""},
        {"set Forse_point.Text1(13) nan\nset Forse_point.Check1(13) 1\nclick Forse_point.Command3\n",
         "Рождени, ред 14 \"по избор\""},
        {"set Forse_point.Text2(12) 1e400\nset Forse_point.Check2(12) 1\nclick Forse_point.Command1\n",
         "Текущи, ред 13 \"по избор\""},
        {"set Forse_point.Text2(12) " + std::string(400, '9') + "\nset Forse_point.Check2(12) 1\n"
         "click Forse_point.Command1\n",
         "Текущи, ред 13 \"по избор\""},
        {"set Forse_point.Text2(3) Юпитер\nclick Forse_point.Command1\n", "Текущи, ред 4 \"Юпитер\""},
    };
    for (const Case& c : cases) {
        const auto r = run(std::string(kCharts) + "CombinInfluence\n" + c.lines +
                           "print Forse_point.Text3\nprint Forse_point.Text4\n");
        ASSERT_EQ(r->status, 0) << r->err;
        EXPECT_NE(r->err.find(c.says), std::string::npos) << r->err;
        EXPECT_EQ(std::count(r->err.begin(), r->err.end(), '\n'), 1) << r->err;
        EXPECT_EQ(r->out, "") << c.says;
    }
}

// Before the chart they read exists, the graph, midpoint and force-centre
// commands say what to compute first and open no window.
TEST_F(MidpointScript, NothingShownBeforeTheChartsItNeeds) {
    const std::string natal = "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\n";
    const char* first_natal = "[Zodikon] Първо изчислете рождената карта (\"Рождение\"): ";
    const char* first_current = "[Zodikon] Първо изчислете текуща карта (";
    struct Case {
        std::string script;
        const char* says;
        int lines = 1;  // how many times it is said
    } cases[] = {
        {"yden_trans\n", first_natal},       {"ymon_trns\n", first_natal},
        {"year_trans\n", first_natal},       {"tab_midpoints\n", first_natal},
        {"tabmidpoints1\n", first_natal},    {"midpp\n", first_natal},
        {"click glava.Command1\n", first_natal}, {"PPtoRadix\n", first_natal},
        {"click glava.Command2\n", first_natal}, {"CombinInfluence\n", first_natal},
        // The status dialog says it as it opens, and again when OK is pressed.
        {"direct1t2\nset Dialogt1t2.Check4 1\nclick Dialogt1t2.Command1\n",
         "[Статус t1-t2: избор] Първо изчислете рождената карта (\"Рождение\"): ", 2},
        {natal + "tabmidpoints1\n", first_current}, {natal + "midpp\n", first_current},
        {natal + "click glava.Command1\n", first_current}, {natal + "PPtoRadix\n", first_current},
    };
    for (const Case& c : cases) {
        const auto r = run(c.script);
        ASSERT_EQ(r->status, 0) << r->err;
        EXPECT_EQ(r->err.rfind(c.says, 0), 0u) << c.script << r->err;
        EXPECT_EQ(std::count(r->err.begin(), r->err.end(), '\n'), c.lines) << r->err;
        if (c.lines == 2) {
            EXPECT_NE(r->err.find(c.says, r->err.find('\n')), std::string::npos) << r->err;
        }
        const Session& s = r->s;
        EXPECT_FALSE(graphs_part(s).Form1.created || midpoints_part(s).midpoints.created || midpoints_part(s).danni.created || midpoints_part(s).tablemidpoints.created ||
                     midpoints_part(s).Forse_point.created || status_part(s).formt1t2.created)
            << c.script;
        EXPECT_TRUE(graphs_part(s).Form1.picture.items.empty());
    }
}

TEST_F(MidpointScript, BadLinesStopWithStatusTwo) {
    struct Case {
        std::string script;
        const char* says;
        int lines = 1;  // how many times it is said
    } cases[] = {
        {"print Forse_point.Text3\n", "has not been opened yet"},
        {"print midpoints.Text1\n", "has not been opened yet"},
        {std::string(kCharts) + "CombinInfluence\nset Forse_point.Check1(3) 2\n", "takes 0 or 1"},
        {std::string(kCharts) + "CombinInfluence\nset Forse_point.Check2(0) yes\n", "takes 0 or 1"},
        {std::string(kCharts) + "CombinInfluence\nset Forse_point.Text1(15) 5\n", "no control"},
        {std::string(kCharts) + "CombinInfluence\nclick Forse_point.Text3\n", "cannot be clicked"},
    };
    for (const Case& c : cases) {
        const auto r = run(c.script);
        EXPECT_EQ(r->status, 2) << c.script;
        EXPECT_NE(r->err.find(c.says), std::string::npos) << c.script << " -> " << r->err;
    }
}
