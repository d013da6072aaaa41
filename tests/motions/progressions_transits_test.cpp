#include <cmath>

#include "motion_fixture.h"
#include "motions/motions.h"

namespace {

// At the natal moment the progressed chart is the natal chart; 365.25 days
// of life are one day of ephemeris forwards (direct) or backwards (converse).
TEST(Progressions, OneDayPerYear) {
    MotionSession m;
    m.natal();
    for (const char* item : {"DProgression", "RProgression"}) {
        m.run(item);
        const ChartState& st = m.s.st;
        EXPECT_TRUE(same_array(st.lg_current, st.lg_radix)) << item;
        for (int k = 0; k <= 11; ++k) EXPECT_EQ(st.house_current[k], st.house_radix[k]) << item << " cusp " << k;
        EXPECT_EQ(st.tgr_current, 5.0) << item;
    }
    struct Case {
        const char* source;
        int rflag;
        double days_of_ephemeris;
    };
    const Case cases[] = {{"a year later, direct", +1, 1}, {"a year later, converse", -1, -1}};
    for (const Case& c : cases) {
        ChartState st = m.s.st;
        progression(st, c.rflag, st.mjd_radix, st.mjd_radix + 365.25, st.lg_current, st.speed_current,
                    st.house_current, st.tgr_radix, st.zone_radix, st.psi_radix, st.fi_radix);
        const PointArray sky = planets_at(st.mjd_radix + c.days_of_ephemeris);
        const PointArray sky_next = planets_at(st.mjd_radix + c.days_of_ephemeris + 1);
        for (int i = 1; i <= 10; ++i) {
            EXPECT_EQ(st.lg_current[i], sky[i]) << c.source << " body " << i;
            // Daily motion over the day after the progressed moment.
            EXPECT_NEAR(st.speed_current[i], angle_diff(sky[i], sky_next[i]), 1e-9) << c.source << " body " << i;
        }
        EXPECT_GT(st.speed_current[kSun], 0);
        EXPECT_GT(st.speed_current[kMoon], 0);
    }
}

// The user rate 365.25 is the fixed item, its negative the converse one.
TEST(Progressions, UserRateMatchesFixedItems) {
    MotionSession m;
    m.natal();
    m.set_moment("1999", "11", "02", "21.10");
    struct Case {
        const char* source;
        const char* fixed;
        const char* answer;
    };
    const Case cases[] = {
        {"365.25 is DProgression", "DProgression", "365.25"},
        {"-365.25 is RProgression", "RProgression", "-365.25"},
    };
    for (const Case& c : cases) {
        m.run(c.fixed);
        const Shown fixed(m.s);
        m.run("user_progression", {c.answer});
        EXPECT_TRUE(Shown(m.s) == fixed) << c.source;
    }
    // A month of life per day of ephemeris.
    const double mjdnew = m.field_mjd();
    m.run("user_progression", {"30.4375"});
    const PointArray sky = planets_at(m.s.st.mjd_radix + (mjdnew - m.s.st.mjd_radix) / 30.4375);
    EXPECT_NEAR(m.s.st.lg_current[kMoon], sky[kMoon], 1e-9);
}

// Direct transits at the natal moment and place are the natal chart; converse
// transits mirror the moment about birth and use the place typed in.
TEST(Transits, DirectAndConverse) {
    MotionSession m;
    m.natal();
    m.run("DTransit");
    {
        const ChartState& st = m.s.st;
        EXPECT_TRUE(same_array(st.lg_current, st.lg_radix));
        for (int k = 0; k <= 11; ++k) EXPECT_EQ(st.house_current[k], st.house_radix[k]) << k;
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(st.speed_current[i], st.speed_radix[i]) << i;
    }
    m.run("RTransit");
    {
        const ChartState& st = m.s.st;
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(st.lg_current[i], st.lg_radix[i]) << "mirror of the natal moment";
        // The cusps from the hour of the moment less delta T: the natal ones.
        for (int k = 0; k <= 11; ++k) EXPECT_NEAR(st.house_current[k], st.house_radix[k], 1e-6) << k;
        // Hour of the moment in dynamical time: 03.00 UT plus delta T.
        EXPECT_NEAR(st.tgr_current, 3.0 + delta_t(1963), 1e-7);
    }

    struct Case {
        const char* source;
        const char* converse_day;  // the input moment, days after birth
        const char* direct_day;    // the same days before birth
        const char* latitude;
    };
    const Case cases[] = {
        {"ten days after birth: the sky ten days before", "27", "07", "42.09"},
        {"the place typed in, not the birth place", "17", "17", "60.30"},
    };
    for (const Case& c : cases) {
        m.s.fields.Text8 = c.latitude;
        m.set_moment("1963", "03", c.direct_day, "05.00");
        m.run("DTransit");
        const ChartState direct = m.s.st;
        m.set_moment("1963", "03", c.converse_day, "05.00");
        m.run("RTransit");
        const ChartState& st = m.s.st;
        for (int i = 1; i <= 10; ++i) EXPECT_NEAR(st.lg_current[i], direct.lg_current[i], 1e-7) << c.source << " " << i;
        for (int k = 0; k <= 11; ++k)
            EXPECT_NEAR(st.house_current[k], direct.house_current[k], 1e-6) << c.source << " cusp " << k;
        for (int i = 1; i <= 10; ++i)
            EXPECT_EQ(std::signbit(st.speed_current[i]), std::signbit(direct.speed_current[i])) << c.source;
    }
    m.s.fields.Text8 = "42.09";
}

}  // namespace
