#include <cmath>

#include "core/houses.h"
#include "motion_fixture.h"
#include "motions/motions.h"

namespace {

struct ArcCase {
    const char* source;
    int rflag;
    double years;
};

// A moment n * 365.25 days after birth directs every body by n degrees.
TEST(Directions, OneDegreePerYearOfLife) {
    MotionSession m;
    m.natal();
    const ChartState& natal = m.s.st;
    const PointArray bodies = planets_at(natal.mjd_radix);
    const ArcCase cases[] = {
        {"one year, direct", +1, 1},   {"one year, converse", -1, 1},   {"ten years, direct", +1, 10},
        {"forty years, direct", +1, 40}, {"forty years, converse", -1, 40},
    };
    for (const ArcCase& c : cases) {
        ChartState st = natal;
        direction(st, c.rflag, st.mjd_radix, st.mjd_radix + c.years * 365.25, st.tgr_radix, st.zone_radix,
                  st.psi_radix, st.fi_radix, st.lg_current, st.house_current);
        for (int i = 1; i <= 10; ++i) {
            EXPECT_NEAR(angle_diff(bodies[i], st.lg_current[i]), c.rflag * c.years, 1e-9) << c.source << " body " << i;
            EXPECT_GE(st.lg_current[i], 0) << c.source;
            EXPECT_LE(st.lg_current[i], 360) << c.source;
        }
        EXPECT_EQ(st.lg_current[kAscendant], st.house_current[3]) << c.source;
        EXPECT_EQ(st.lg_current[kMc], st.house_current[0]) << c.source;
    }
}

// Reduction into the circle at the seam.
TEST(Directions, ReductionAtTheSeam) {
    struct Case {
        const char* source;
        double in, once, repeated;
    };
    const Case cases[] = {
        {"359.5 directed by 1", 359.5 + 1, 0.5, 0.5},
        {"0.5 directed back by 1", 0.5 - 1, 359.5, 359.5},
        {"exactly 360 stays", 360, 360, 360},
        {"0 stays", 0, 0, 0},
        {"720: once leaves 360, repeated ends at 0", 720, 360, 0},
        {"-360: raised onto 0 ends at 360", -360, 0, 360},
        {"-725 repeated", -725, -365, 355},
        {"1000 repeated", 1000, 640, 280},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(reduce_once(c.in), c.once) << c.source;
        EXPECT_DOUBLE_EQ(reduce_repeated(c.in), c.repeated) << c.source;
    }
    // An absurd rate must still end (a step-by-step loop never would).
    const double huge = reduce_repeated(1e20);
    EXPECT_GE(huge, 0);
    EXPECT_LT(huge, 360);
}

// Through the procedures: the Sun of 1963-03-17 (about 356 degrees) crosses
// the seam; a user arc of exactly 360 - L leaves it at 360.
TEST(Directions, SeamThroughTheProcedures) {
    MotionSession m;
    m.natal();
    ChartState st = m.s.st;
    const double sun = planets_at(st.mjd_radix)[kSun];
    ASSERT_GT(sun, 355);
    direction(st, +1, st.mjd_radix, st.mjd_radix + 5 * 365.25, st.tgr_radix, st.zone_radix, st.psi_radix,
              st.fi_radix, st.lg_current, st.house_current);
    EXPECT_NEAR(st.lg_current[kSun], sun + 5 - 360, 1e-9);

    ChartState u = m.s.st;
    userdirection(u, +1, 360 - sun, u.mjd_radix, u.mjd_radix + 365.25, u.tgr_radix, u.zone_radix, u.psi_radix,
                  u.fi_radix, u.lg_current, u.house_current);
    EXPECT_EQ(u.lg_current[kSun], 360);
}

// The fixed items and the user rate agree; at the natal moment every item
// gives the natal chart with no retrograde marks.
TEST(Directions, HandlersAgree) {
    MotionSession m;
    m.natal();
    m.set_moment("2001", "06", "10", "14.30");
    struct Case {
        const char* source;
        const char* fixed;
        const char* answer;
    };
    const Case cases[] = {
        {"answer -1 is the converse direction", "RDirection", "-1"},
        {"answer 1 is the direct direction", "DDirection", "1"},
        {"answer with a comma", "DDirection", "1,0"},
    };
    for (const Case& c : cases) {
        m.run(c.fixed);
        const Shown fixed(m.s);
        m.run("user_direction", {c.answer});
        EXPECT_TRUE(Shown(m.s) == fixed) << c.source;
    }

    // Twelve degrees per year: one degree per month of life.
    const double years = (m.field_mjd() - m.s.st.mjd_radix) / 365.25;
    m.run("user_direction", {"12"});
    const PointArray bodies = planets_at(m.s.st.mjd_radix);
    for (int i = 1; i <= 10; ++i)
        EXPECT_NEAR(angle_diff(bodies[i], m.s.st.lg_current[i]), angle_diff(0, 12 * years), 1e-8) << i;

    m.natal();
    for (const char* item : {"DDirection", "RDirection", "DDirhouse", "RDirhouse"}) {
        const double tgr_before = m.s.st.tgr_current = 99;
        m.run(item);
        const ChartState& st = m.s.st;
        for (int i = 1; i <= 12; ++i) {
            EXPECT_NEAR(st.lg_current[i], st.lg_radix[i], 1e-9) << item << " point " << i;
            EXPECT_EQ(st.speed_current[i], 0) << item;
        }
        EXPECT_EQ(st.tgr_current, tgr_before) << item << " leaves tgr_current";
        EXPECT_FALSE(m.s.Text9.empty()) << item;
    }
}

// House-proportional directions: a body on a natal cusp keeps its natal
// longitude; where natal and directed houses have the same widths, every
// body moves by the displacement of its house's first cusp, the houses
// across 0 degrees included.
TEST(Direchouse, CuspsAndEqualWidths) {
    MotionSession m;
    m.natal();
    const double years = 30;
    const double shift = 47.25;
    ChartState st = m.s.st;
    CuspArray directed{};
    houses(st.mjd_radix + years, st.zone_radix + st.tgr_radix, st.fi_radix, st.psi_radix, directed);
    for (int k = 0; k <= 11; ++k) st.house_radix[k] = std::fmod(directed[k] - shift + 360, 360.0);
    // Bodies 1 and 2 on natal cusps; the others spread over the circle.
    st.lg_radix[1] = st.house_radix[2];
    st.lg_radix[2] = st.house_radix[7];
    for (int i = 3; i <= 10; ++i) st.lg_radix[i] = 5 + 44.5 * (i - 3);
    const PointArray natal_bodies = planets_at(st.mjd_radix);

    direchouse(st, +1, st.mjd_radix, st.mjd_radix + years * 365.25, st.tgr_radix, st.zone_radix, st.psi_radix,
               st.fi_radix, st.lg_current, st.house_current);
    EXPECT_EQ(st.lg_current[1], natal_bodies[1]) << "on a cusp";
    EXPECT_EQ(st.lg_current[2], natal_bodies[2]) << "on a cusp";
    for (int i = 3; i <= 10; ++i) {
        EXPECT_NEAR(angle_diff(st.lg_radix[i], st.lg_current[i]), shift, 1e-9) << "body " << i;
        EXPECT_GT(st.lg_current[i], 0);
        EXPECT_LE(st.lg_current[i], 360);
    }
    EXPECT_EQ(st.house_radix[12], st.house_radix[0]);
    EXPECT_EQ(st.lg_current[kAscendant], directed[3]);
    EXPECT_EQ(st.lg_current[kMc], directed[0]);
}

// Solar and lunar arcs: every body moves by the progressed Sun's (Moon's)
// arc; angles, daily motions and the hour are those of the progression.
TEST(Directions, SolarAndLunarArcs) {
    MotionSession m;
    m.natal();
    m.set_moment("1964", "03", "17", "05.00");
    struct Case {
        const char* item;
        const char* progression;
        int body;
    };
    const Case cases[] = {
        {"ddirec_sun", "DProgression", kSun},
        {"rdirec_sun", "RProgression", kSun},
        {"ddirec_moon", "DProgression", kMoon},
        {"rdirec_moon", "RProgression", kMoon},
    };
    for (const Case& c : cases) {
        m.run(c.progression);
        const ChartState progressed = m.s.st;
        m.s.st.tgr_current = 99;
        m.run(c.item);
        const ChartState& st = m.s.st;
        const double arc = angle_diff(st.lg_radix[c.body], progressed.lg_current[c.body]);
        if (c.body == kSun) {
            EXPECT_NEAR(std::fabs(arc), 1.0, 0.05) << c.item << ": about a degree a year";
        }
        for (int i = 1; i <= 10; ++i)
            EXPECT_NEAR(angle_diff(st.lg_radix[i], st.lg_current[i]), arc, 1e-9) << c.item << " body " << i;
        EXPECT_EQ(st.lg_current[kAscendant], progressed.house_current[3]) << c.item;
        EXPECT_EQ(st.lg_current[kMc], progressed.house_current[0]) << c.item;
        EXPECT_TRUE(same_array(st.speed_current, progressed.speed_current)) << c.item;
        EXPECT_TRUE(same_array(st.house_current, progressed.house_current)) << c.item;
        EXPECT_DOUBLE_EQ(st.tgr_current, 5.0) << c.item;
    }
}

}  // namespace
