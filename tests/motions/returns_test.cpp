#include <cmath>

#include "motion_fixture.h"
#include "motions/motions.h"

namespace {

// The fields written for a moment read back as that moment, local time,
// the day as it is and the zone shift carried into the date.
TEST(Returns, MomentFields) {
    struct Case {
        const char* source;
        int day, month, year;
        double ut_hours;
        int zone;
        const char *y, *m, *d, *time;
    };
    const Case cases[] = {
        {"17.75 UT at zone -2 shows 19.45", 10, 6, 1987, 17.75, -2, "1987", "6", "10", "19.45"},
        {"the first of the month stays 1", 1, 4, 2001, 8.5, -2, "2001", "4", "1", "10.30"},
        {"zone shift carried into the next year", 31, 12, 1999, 23.5, -2, "2000", "1", "1", "01.30"},
        {"zone west carried back over a month end", 1, 3, 1963, 0.25, 3, "1963", "2", "28", "21.15"},
        {"midnight local", 14, 7, 2030, 22, -2, "2030", "7", "15", "00.00"},
    };
    for (const Case& c : cases) {
        const double t = date_mjd(c.day, c.month, c.year, c.ut_hours + delta_t(c.year));
        Fields f;
        f.Text6 = std::to_string(c.zone);
        write_moment_fields(f, t, c.zone);
        EXPECT_EQ(f.Text2, c.y) << c.source;
        EXPECT_EQ(f.Text3, c.m) << c.source;
        EXPECT_EQ(f.Text4, c.d) << c.source;
        EXPECT_EQ(f.Text5, c.time) << c.source;
        // Within half a minute (the delta T of the local year may differ).
        EXPECT_NEAR(chart_mjd(read_data(f), DeltaT::Described), t, 0.5 / 1440)
            << c.source << ": reads back as the moment";
    }
}

// A solar return searched from a later birthday lies within a day of it,
// with the Sun at its natal longitude; the fields read back give that moment
// to the minute, and searching again from them finds the same moment.
TEST(Returns, SolarFromLaterBirthdays) {
    MotionSession m;
    m.natal();
    const double natal_sun = m.s.st.lg_radix[kSun];
    for (const char* year : {"1990", "2020", "2045"}) {
        m.set_moment(year, "03", "17", "05.00");
        const double start = m.field_mjd();
        m.run("sun_revol");
        ASSERT_TRUE(m.dialogs.messages.empty()) << year;
        const ChartState& st = m.s.st;
        EXPECT_NEAR(st.lg_current[kSun], natal_sun, 1e-6) << year;
        const double shown = m.field_mjd();
        // About a day: leap years shift the calendar date of the return.
        EXPECT_LT(std::fabs(shown - start), 1.5) << year;
        // One minute of the Sun's motion is about 0.0007 degree.
        EXPECT_NEAR(planets_at(shown)[kSun], natal_sun, 0.0004) << year;
        EXPECT_EQ(st.lg_current[kAscendant], st.house_current[3]);
        EXPECT_GT(st.speed_current[kSun], 0);
        const Fields first = m.s.fields;
        m.run("sun_revol");
        EXPECT_TRUE(same_fields(m.s.fields, first)) << year << ": the found moment is found again";
    }
}

// A lunar return lies within half a lunar month of the start (starts on the
// natal Moon's side of the 0/360 seam) with the Moon at its natal longitude.
TEST(Returns, Lunar) {
    MotionSession m;
    m.natal();
    const double natal_moon = m.s.st.lg_radix[kMoon];
    struct Case {
        const char* source;
        const char *y, *mo, *d, *time;
    };
    const Case cases[] = {
        {"a winter evening", "2010", "01", "05", "20.00"},
        {"a summer morning", "2021", "07", "21", "06.15"},
        {"birth month a year on", "1964", "03", "01", "12.00"},
    };
    for (const Case& c : cases) {
        m.set_moment(c.y, c.mo, c.d, c.time);
        const double start = m.field_mjd();
        ASSERT_LE(std::fabs(planets_at(start)[kMoon] - natal_moon), 180) << c.source << ": start on the same side";
        m.run("moon_revol");
        ASSERT_TRUE(m.dialogs.messages.empty()) << c.source;
        EXPECT_NEAR(m.s.st.lg_current[kMoon], natal_moon, 1e-6) << c.source;
        const double shown = m.field_mjd();
        EXPECT_LT(std::fabs(shown - start), 14.8) << c.source;
        // Half a minute of the Moon's motion is under 0.005 degree.
        EXPECT_NEAR(planets_at(shown)[kMoon], natal_moon, 0.005) << c.source;
    }
}

// A longitude the body never reaches: the search gives up, says so and
// leaves everything as it was.
TEST(Returns, GivingUpChangesNothing) {
    MotionSession m;
    m.natal();
    m.set_moment("2020", "03", "17", "05.00");
    m.run("DTransit");
    m.s.wheel.items.push_back(Primitive{.color = {}, .font = {}, .text = "before"});
    for (const char* item : {"sun_revol", "moon_revol"}) {
        m.s.st.lg_radix[kSun] = 400;
        m.s.st.lg_radix[kMoon] = -20;
        m.dialogs.messages.clear();
        const Shown before(m.s);
        m.run(item);
        EXPECT_EQ(m.dialogs.messages.size(), 1u) << item;
        EXPECT_TRUE(Shown(m.s) == before) << item;
    }
}

}  // namespace
