#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "chart/listing.h"
#include "chart/natal.h"
#include "drawing/display_json.h"
#include "report/report.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/settings.h"
#include "support/test_session.h"
#include "session/panes.h"

namespace {

struct Pos {
    double x = NAN, y = NAN;
};

// Whether a wheel position lies in the direction of longitude `lg` (pi as
// 3.1416, as the wheel takes it).
bool points_at(const Pos& p, double lg) {
    const double a = (180 - lg) / 180 * 3.1416;
    const double along = p.x * std::cos(a) + p.y * std::sin(a);
    const double across = -p.x * std::sin(a) + p.y * std::cos(a);
    return along > 0 && std::abs(std::atan2(across, along)) < 1e-9;
}

bool same_direction(const Pos& a, const Pos& b) {
    const double dot = a.x * b.x + a.y * b.y, cross = a.x * b.y - a.y * b.x;
    return dot > 0 && std::abs(std::atan2(cross, dot)) < 1e-9;
}

struct Drawn {
    std::vector<Pos> inner, outer;  // glyphs' places by point (slot 0 unused)
    std::vector<Pos> cusps;         // outer end of each cusp line, 0..11
    std::vector<Pos> aspect_ends;   // both ends of every aspect line
};

// Reads the charts back out of a wheel drawing.
Drawn read_wheel(const DisplayList& w) {
    Drawn d;
    d.inner.assign(13, Pos{});
    d.outer.assign(13, Pos{});
    for (const Primitive& p : w.items) {
        if (p.role == Primitive::Role::PointGlyph) {
            (p.outer ? d.outer : d.inner)[static_cast<std::size_t>(p.point)] = {p.ref_x, p.ref_y};
        } else if (p.role == Primitive::Role::CuspLine) {
            d.cusps.push_back({p.x1, p.y1});
        } else if (p.role == Primitive::Role::AspectLine) {
            d.aspect_ends.push_back({p.x1, p.y1});
            d.aspect_ends.push_back({p.x2, p.y2});
        }
    }
    return d;
}

bool is_one_of(const Pos& p, const PointArray& a) {
    for (int j = 1; j <= 12; ++j)
        if (points_at(p, a[j])) return true;
    return false;
}

class Views : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_views_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        start_test_session(s, dir);
        set_birth_1963(s.fields);
        ASSERT_TRUE(run_command(s, "NATAL"));
        natal = s.st;
        natal_wheel = display_list_json(s.wheel);
        natal_text1 = s.Text1;
        natal_text10 = s.Text10;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A second chart as a motion command would leave it: apart from the natal
    // points, with one retrograde body and the spare slots filled.
    void set_current_chart() {
        ChartState& st = s.st;
        for (int j = 0; j <= 13; ++j) {
            st.lg_current[j] = std::fmod(st.lg_radix[j] + 101.25 + 3 * j, 360);
            st.speed_current[j] = j == 4 ? -0.1 : 0.5;
        }
        for (int j = 0; j <= 12; ++j) st.house_current[j] = std::fmod(st.house_radix[j] + 47.5, 360);
        st.lg_current[kAscendant] = st.house_current[3];
        st.lg_current[kMc] = st.house_current[0];
        st.lg_current[13] = 99;
        st.speed_current[13] = 99;
        st.house_current[12] = 77;
    }

    Session s;
    std::filesystem::path dir;
    ChartState natal;
    std::string natal_wheel, natal_text1, natal_text10;
};

}  // namespace

TEST_F(Views, CurrentToNatalThenNatalRestoresTheBirthChart) {
    set_current_chart();
    const ChartState before = s.st;
    ASSERT_TRUE(run_command(s, "Graph_curtorad"));
    for (int i = 0; i <= 12; ++i) {
        EXPECT_EQ(s.st.lg_radix[i], before.lg_current[i]) << i;
        EXPECT_EQ(s.st.speed_radix[i], before.speed_current[i]) << i;
        EXPECT_EQ(s.st.house_radix[i], before.house_current[i]) << i;
    }
    EXPECT_EQ(s.st.lg_radix[13], before.lg_radix[13]) << "slot 13 is not copied";
    EXPECT_EQ(s.st.speed_radix[13], before.speed_radix[13]) << "slot 13 is not copied";
    EXPECT_EQ(s.st.mjd_radix, before.mjd_radix);
    EXPECT_EQ(s.st.lg_radix_next, before.lg_radix_next);
    EXPECT_EQ(s.st.ra_radix, before.ra_radix);
    EXPECT_EQ(s.Text1, koor_text(before.lg_current, before.sb_chart, before.house_current, 0));
    const Drawn copied = read_wheel(s.wheel);
    for (int j = 1; j <= 12; ++j) {
        EXPECT_TRUE(points_at(copied.inner[static_cast<std::size_t>(j)], before.lg_current[j])) << j;
        EXPECT_TRUE(std::isnan(copied.outer[static_cast<std::size_t>(j)].x)) << "one chart only";
    }

    // "Рожден" recomputes from the stored moment and place: it neither reads
    // the fields nor writes the hand-off file nor hides the list.
    s.fields.Text2 = "2001";
    s.fields.Text8 = "10.00";
    s.List1_visible = true;
    std::filesystem::remove(dir / kNatalFileName);
    ASSERT_TRUE(run_command(s, "graph_radix"));
    // The spare slots keep what the copy put there; the chart is restored.
    for (int j = 1; j <= 12; ++j) {
        EXPECT_EQ(s.st.lg_radix[j], natal.lg_radix[j]) << j;
        EXPECT_EQ(s.st.speed_radix[j], natal.speed_radix[j]) << j;
        EXPECT_EQ(s.st.house_radix[j - 1], natal.house_radix[j - 1]) << j - 1;
    }
    EXPECT_EQ(s.st.ra_radix, natal.ra_radix);
    EXPECT_EQ(s.st.decl_house, natal.decl_house);
    EXPECT_EQ(s.st.sb_chart, natal.sb_chart);
    EXPECT_EQ(s.Text1, natal_text1);
    EXPECT_EQ(s.Text10, natal_text10);
    EXPECT_EQ(display_list_json(s.wheel), natal_wheel);
    EXPECT_FALSE(std::filesystem::exists(dir / kNatalFileName));
    EXPECT_EQ(s.fields.Text2, "2001");
    EXPECT_TRUE(s.List1_visible);
}

TEST_F(Views, CurrentShowsTheSecondChartWithItsOwnAspects) {
    set_current_chart();
    ASSERT_TRUE(run_command(s, "graph_current"));
    const Drawn d = read_wheel(s.wheel);
    ASSERT_FALSE(d.aspect_ends.empty());
    for (const Pos& p : d.aspect_ends) EXPECT_TRUE(is_one_of(p, s.st.lg_current)) << p.x << " " << p.y;
    ASSERT_EQ(d.cusps.size(), 12u);
    for (std::size_t j = 0; j < 12; ++j)
        EXPECT_TRUE(points_at(d.cusps[j], s.st.house_current[j])) << "cusp " << j;
    for (int j = 1; j <= 12; ++j) {
        EXPECT_TRUE(points_at(d.inner[static_cast<std::size_t>(j)], s.st.lg_current[j])) << j;
        EXPECT_TRUE(std::isnan(d.outer[static_cast<std::size_t>(j)].x)) << j;
    }
    EXPECT_EQ(s.Text1, koor_text(s.st.lg_current, s.st.sb_chart, s.st.house_current, 0));
    EXPECT_EQ(s.st.lg_radix, natal.lg_radix) << "the natal chart is only shown over";
}

TEST_F(Views, NatalPlusCurrentDrawsOnlyNatalAspects) {
    set_current_chart();
    ASSERT_TRUE(run_command(s, "Graph_radcur"));
    const Drawn d = read_wheel(s.wheel);
    ASSERT_FALSE(d.aspect_ends.empty());
    for (const Pos& p : d.aspect_ends) EXPECT_TRUE(is_one_of(p, s.st.lg_radix)) << p.x << " " << p.y;
    for (std::size_t j = 0; j < 12; ++j)
        EXPECT_TRUE(points_at(d.cusps[j], s.st.house_radix[j])) << "natal houses, cusp " << j;
    for (int j = 1; j <= 12; ++j) {
        EXPECT_TRUE(points_at(d.inner[static_cast<std::size_t>(j)], s.st.lg_radix[j])) << j;
        EXPECT_TRUE(points_at(d.outer[static_cast<std::size_t>(j)], s.st.lg_current[j])) << j;
    }
    EXPECT_EQ(s.Text9, koor_text(s.st.lg_current, s.st.sb_chart, s.st.house_current, 0));
    EXPECT_EQ(s.Text10, aspect_table(s.st.lg_radix, s.st.lg_current, s.st.sb_chart, 0));
    EXPECT_EQ(s.Text1, natal_text1) << "the natal pane is left as it was";
}

TEST_F(Views, NatalPlusCurrentEdgeCases) {
    struct Case {
        bool copy_first;
        const char* source;
    };
    for (const Case c : {Case{false, "no motion yet: every outer glyph at 0 Aries"},
                         Case{true, "after Текущ->Рожден: the same chart inside and outside"}}) {
        if (c.copy_first) {
            set_current_chart();
            ASSERT_TRUE(run_command(s, "Graph_curtorad"));
        }
        ASSERT_TRUE(run_command(s, "Graph_radcur"));
        const Drawn d = read_wheel(s.wheel);
        for (int j = 1; j <= 12; ++j) {
            const Pos& outer = d.outer[static_cast<std::size_t>(j)];
            if (c.copy_first)
                EXPECT_TRUE(same_direction(outer, d.inner[static_cast<std::size_t>(j)])) << c.source << ", point " << j;
            else
                EXPECT_TRUE(points_at(outer, 0.0)) << c.source << ", point " << j;
        }
    }
}

// The heading names the chart each pane lists: "Текущ" puts the current
// chart into the natal pane under ТЕКУЩИ; a new natal chart lists the natal
// chart under РОЖДЕНИ again and no longer shows the previous second chart.
TEST(ChartViewsHeading, NamesTheChartListedAndANewNatalClearsTheSecond) {
    const auto dir = std::filesystem::temp_directory_path() / ("zk_views_heading_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Session s;
    start_test_session(s, dir);
    set_birth_1963(s.fields);
    ASSERT_TRUE(run_command(s, "NATAL"));
    ASSERT_TRUE(run_command(s, "DTransit"));
    EXPECT_FALSE(s.Text9.empty());
    ASSERT_TRUE(run_command(s, "graph_current"));
    EXPECT_EQ(s.Label4, "ТЕКУЩИ     ЕКЛИПТИЧНИ КООРДИНАТИ   ТЕКУЩИ");
    ASSERT_TRUE(run_command(s, "ekvator"));
    EXPECT_EQ(s.Label4, "ТЕКУЩИ     ЕКВАТОРИАЛНИ КООРДИНАТИ   ТЕКУЩИ");
    ASSERT_TRUE(run_command(s, "eqlipt"));
    s.fields.Text2 = "1970";
    ASSERT_TRUE(run_command(s, "NATAL"));
    EXPECT_EQ(s.Label4, "РОЖДЕНИ    ЕКЛИПТИЧНИ КООРДИНАТИ   ТЕКУЩИ");
    EXPECT_EQ(s.Text9, "") << "the previous chart's transits are gone";
    std::filesystem::remove_all(dir);
}

// The birth data a chart's pictures and report carry are those it was cast
// from: a refused natal command, or the stored chart recomputed, keeps them.
TEST(ChartViewsHeading, TheChartKeepsTheLabelItWasCastWith) {
    const auto dir = std::filesystem::temp_directory_path() / ("zk_views_label_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Session s;
    start_test_session(s, dir);
    set_birth_1963(s.fields);
    s.fields.Text11 = "Иван Петров";
    ASSERT_TRUE(run_command(s, "NATAL"));
    ASSERT_NE(chart_caption(s).find("Иван Петров"), std::string::npos) << chart_caption(s);
    const std::string ivan = chart_caption(s);
    s.fields.Text11 = "Мария";
    s.fields.Text2 = "5000";  // beyond the ephemeris: refused
    ASSERT_TRUE(run_command(s, "NATAL"));
    EXPECT_EQ(chart_caption(s), ivan);
    ASSERT_TRUE(run_command(s, "graph_radix"));
    EXPECT_EQ(chart_caption(s), ivan);
    s.fields.Text2 = "1970";
    ASSERT_TRUE(run_command(s, "house_placidus"));
    ASSERT_TRUE(run_command(s, "NATAL"));
    EXPECT_NE(chart_caption(s).find("Мария"), std::string::npos) << chart_caption(s);
    // The house system chosen after the chart is not the one it was cast with.
    ASSERT_TRUE(run_command(s, "house_koch"));
    EXPECT_EQ(s.radix_label.house_system, HouseSystem::Placidus);
    EXPECT_EQ(s.radix_label.delta_t_kind, DeltaT::Described);
    std::filesystem::remove_all(dir);
}

// A batch run draws the wheel only when a command asks for it; what it then
// gets is the wheel the commands so far would have drawn, settings included.
TEST(ChartViewsHeading, AWheelDrawnOnDemandIsTheWheelDrawnAtOnce) {
    const auto dir = std::filesystem::temp_directory_path() / ("zk_views_demand_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Session at_once, on_demand;
    start_test_session(at_once, dir);
    start_test_session(on_demand, dir);
    on_demand.wheel_on_demand = true;
    const auto both = [&](const auto& step) {
        step(at_once);
        step(on_demand);
        return display_list_json(wheel_picture(on_demand)) == display_list_json(at_once.wheel);
    };
    EXPECT_TRUE(both([](Session& s) {
        set_birth_1963(s.fields);
        ASSERT_TRUE(run_command(s, "NATAL"));
    }));
    // Nothing was drawn for the natal command itself.
    ASSERT_TRUE(run_command(on_demand, "DTransit"));
    EXPECT_TRUE(on_demand.wheel_pending);
    ASSERT_TRUE(run_command(at_once, "DTransit"));
    EXPECT_TRUE(both([](Session&) {}));
    EXPECT_TRUE(both([](Session& s) { ASSERT_EQ(apply_setting(s, "orb.1", "2.5"), ""); }));
    EXPECT_TRUE(both([](Session& s) { ASSERT_TRUE(run_command(s, "Graph_radcur")); }));
    EXPECT_TRUE(both([](Session& s) {
        ASSERT_EQ(apply_setting(s, "orb.3", "0"), "");
        ASSERT_TRUE(run_command(s, "graph_current"));
    }));
    EXPECT_FALSE(on_demand.wheel_pending);
    EXPECT_FALSE(on_demand.wheel.items.empty());
    std::filesystem::remove_all(dir);
}
