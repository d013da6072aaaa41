#include <cmath>

#include "motion_fixture.h"
#include "motions/motions.h"

namespace {

// Harmonic points and equal houses, with natal points set where the rules
// have their edges.
TEST(Harmonics, PointsAndHouses) {
    struct Case {
        const char* source;
        const char* item;
        std::vector<std::optional<std::string>> answers;
        double n;
        int origin;  // 1 Ascendant, 2 MC
        std::size_t questions;
    };
    const Case cases[] = {
        {"N = 2, houses from the Ascendant", "dharmon", {"2", "1"}, 2, 1, 2},
        {"out of range asked again, houses from the MC", "dharmon", {"1000", "-1", "2", "3", "2"}, 2, 2, 5},
        {"fraction for the origin counts as the Ascendant", "dharmon", {"2.5", "1.5"}, 2.5, 1, 2},
        {"time harmonic accepts 0", "rharmon", {"0", "1"}, 0, 1, 2},
        {"time harmonic rejects -1", "rharmon", {"-1", "7", "2"}, 7, 2, 3},
    };
    for (const Case& c : cases) {
        MotionSession m;
        m.natal();
        m.s.st.lg_radix[1] = 200;
        m.s.st.lg_radix[2] = 180;
        m.s.st.lg_radix[3] = 359.75;
        m.set_moment("2011", "08", "09", "09.40");
        m.run(c.item, c.answers);
        const ChartState& st = m.s.st;
        EXPECT_EQ(m.dialogs.asked.size(), c.questions) << c.source;
        for (int l = 1; l <= 12; ++l) {
            double expected = st.lg_radix[l] * c.n;
            while (expected >= 360) expected -= 360;  // stored in [0, 360)
            EXPECT_NEAR(st.lg_current[l], expected, 1e-9) << c.source << " point " << l;
        }
        if (c.n == 2) {
            EXPECT_EQ(st.lg_current[1], 40) << "200 doubled";
            EXPECT_EQ(st.lg_current[2], 0) << "180 doubled is 0, never 360";
        }
        const double h0 = c.origin == 2 ? st.lg_current[kMc] : std::fmod(st.lg_current[kAscendant] - 90 + 360, 360.0);
        EXPECT_NEAR(st.house_current[0], h0, 1e-9) << c.source;
        // The same angle: 0 or 360 where the Ascendant is at 0.
        if (c.origin == 1) {
            EXPECT_NEAR(angle_diff(st.lg_current[kAscendant], st.house_current[3]), 0, 1e-9) << c.source;
        }
        if (c.n == 0) {
            EXPECT_EQ(st.house_current[0], 270) << c.source;
        }
        for (int i = 1; i <= 11; ++i)
            EXPECT_NEAR(angle_diff(st.house_current[0], st.house_current[i]), angle_diff(0, 30.0 * i), 1e-9)
                << c.source << " cusp " << i;
        EXPECT_NEAR(st.house_current[12], st.house_current[0], 1e-9) << c.source;
        EXPECT_NEAR(st.tgr_current, 9 + 40 / 60.0, 1e-12) << c.source;
    }
}

// The first harmonic is the transit chart, and no house question is asked.
TEST(Harmonics, FirstHarmonicIsTheTransitChart) {
    MotionSession m;
    m.natal();
    m.set_moment("2011", "08", "09", "09.40");
    m.run("DTransit");
    const Shown transit(m.s);
    for (const char* item : {"dharmon", "rharmon"}) {
        m.run(item, {"1"});
        EXPECT_EQ(m.dialogs.asked.size(), 1u) << item;
        EXPECT_TRUE(Shown(m.s) == transit) << item;
    }
}

// Minutes after birth the age is a tiny fraction of a year, and the default
// answer shows it with an exponent; accepting it casts the chart.
TEST(Harmonics, TimeHarmonicAcceptsItsOwnDefaultAnswer) {
    MotionSession m;
    m.natal();
    m.set_moment("1963", "03", "17", "05.30");
    m.run("rharmon", {std::nullopt});
    const std::string shown = m.dialogs.asked.at(0).default_answer;
    ASSERT_NE(shown.find('e'), std::string::npos) << shown;
    m.run("rharmon", {shown, "1"});
    ASSERT_EQ(m.dialogs.asked.size(), 2u) << "the harmonic, then the house origin";
    const double n = std::stod(shown);
    EXPECT_NEAR(n, 0.5 / 24 / 365.2422, 1e-9);
    EXPECT_NEAR(m.s.st.lg_current[kSun], m.s.st.lg_radix[kSun] * n, 1e-12);
}

}  // namespace
