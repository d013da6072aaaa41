/*
 * Checks date conversion, delta T, the splitting of angles, sidereal time and house cusps, partly
 * against fixed values and partly against each other. Dates become a count of days from noon of 31
 * December 1899 and are turned back again. The house tests get their sidereal time from the same
 * function as the sidereal tests, then choose psi to place the meridian where the cusps are known.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/ephemeris.h"
#include "core/houses.h"

TEST(TimeScales, DateToMjd) {
    // The hour h goes in as a fraction of a day: midnight of 1 January 1900 is half a day after
    // the noon epoch, hence 0.5.
    struct Case { int d, m, y; double h, mjd; const char* why; };
    const Case cases[] = {
        {1, 1, 1900, 0, 0.5, "0h of 1900 January 1"},
        {31, 12, 1899, 12, 0, "the epoch, JD 2415020"},
        {1, 1, 2000, 12, 36525, "J2000.0"},
        {15, 10, 1582, 0, -115859.5, "first Gregorian day, JD 2299160.5"},
        {4, 10, 1582, 0, -115860.5, "last Julian day, the day before the 15th"},
        {31, 12, 1581, 0, -116137.5, "Julian; 1 January 1582 follows it"},
        {1, 1, 1582, 0, -116136.5, "1582 is Julian up to 4 October"},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(date_mjd(c.d, c.m, c.y, c.h), c.mjd) << c.why;
    EXPECT_DOUBLE_EQ(date_mjd(1, 3, 1900, 0) - date_mjd(1, 2, 1900, 0), 28) << "1900 is no leap year";
    EXPECT_DOUBLE_EQ(date_mjd(1, 3, 2000, 0) - date_mjd(1, 2, 2000, 0), 29) << "2000 is a leap year";
    EXPECT_DOUBLE_EQ(date_mjd(31, 4, 2020, 0), date_mjd(1, 5, 2020, 0)) << "April 31 is May 1";
    EXPECT_DOUBLE_EQ(date_mjd(0, 5, 2020, 0), date_mjd(30, 4, 2020, 0)) << "day 0 is the last of the month before";
}

TEST(TimeScales, MjdToDateRoundTripsAndCrossesTheCalendarReform) {
    for (int y : {1582, 1600, 1899, 1900, 1963, 2000, 2024, 2400}) {
        for (int m : {1, 2, 3, 10, 12}) {
            for (int d : {1, 15, 28}) {
                // In 1582 only dates from 15 October on are tried here; the Julian side is checked
                // just below and day by day in the test over 1500 to 1700.
                if (y == 1582 && (m < 10 || (m == 10 && d < 15))) continue;
                int dd, mm, yy;
                double h;
                mjd_date(date_mjd(d, m, y, 17.25), dd, mm, yy, h);
                EXPECT_EQ(dd, d);
                EXPECT_EQ(mm, m);
                EXPECT_EQ(yy, y);
                EXPECT_NEAR(h, 17.25, 1e-6);
            }
        }
    }
    int d, m, y;
    double h;
    mjd_date(-115859.5, d, m, y, h);
    // The arrays compare the whole date at once, and the outer parentheses keep their commas from
    // splitting the macro's arguments.
    EXPECT_EQ((std::array{d, m, y}), (std::array{15, 10, 1582}));
    EXPECT_NEAR(h, 0, 1e-9);
    mjd_date(-115860.5, d, m, y, h);
    EXPECT_EQ((std::array{d, m, y}), (std::array{4, 10, 1582}));
}

TEST(TimeScales, DeltaT) {
    // The table is in minutes but delta_t returns hours, hence the division by 60. For 1900 the
    // entry is -0.1 + 0.0625 = -0.0375 minutes, or -0.000625 hours.
    struct Case { int year; double minutes; };
    const Case cases[] = {
        {1700, -0.25}, {1950, 0.5}, {2001, 1.016}, {1945, 0.45}, {2011, 1.11},
        {1600, 0.41 - 3.6159 + 4.4928}, {1900, -0.1 + 0.1 * 5 / 8}, {1800, 0.1},
    };
    for (const Case& c : cases) EXPECT_NEAR(delta_t(c.year), c.minutes / 60, 1e-12) << c.year;
}

TEST(TimeScales, DegreesMinutesSeconds) {
    struct Case { double x; int d, m; double s; };
    // The sign goes on the first part that is not zero: -10.25 gives -10, 15, 0, but -0.5 gives 0,
    // -30, 0. Nothing is rounded up: 359.99999 leaves 59.9994 minutes, so 59 minutes and 59.964
    // seconds.
    const Case cases[] = {
        {-0.5, 0, -30, 0}, {-10.25, -10, 15, 0}, {359.99999, 359, 59, 59.964}, {0, 0, 0, 0},
        {-0.0001, 0, 0, -0.36},
    };
    for (const Case& c : cases) {
        int d, m;
        double s;
        deg_dms(c.x, d, m, s);
        EXPECT_EQ(d, c.d) << c.x;
        EXPECT_EQ(m, c.m) << c.x;
        EXPECT_NEAR(s, c.s, 1e-6) << c.x;
    }
    // The tolerance fixes the value of pi in the conversion: with full precision the result would
    // be about 2e-7 degrees short of 180.
    EXPECT_NEAR(rad_deg(3.14159265), 180, 1e-12);
}

TEST(Houses, SiderealTimeCountsFromTheMidnightOfTheDate) {
    // 1987 April 10, 19h21m UT at Greenwich: 8h34m57.0s.
    const double theta = sidereal_time_hours(31876.30625, 19 + 21.0 / 60, 0);
    // Theta may run past 24 hours, so only the remainder is compared, in seconds: 8h34m57s is
    // 30897.
    const double h = std::fmod(theta, 24.0);
    EXPECT_NEAR(h * 3600, (8 * 60 + 34) * 60 + 57.0, 0.5);
    // 15h and 3h UT of one date differ by 12 sidereal hours and 1.97 minutes.
    const double d = sidereal_time_hours(31876.7, 15, 0) - sidereal_time_hours(31876.2, 3, 0);
    // Taking ut / 24 off either day count leaves 31876.075, so both moments count from the same
    // midnight and only the 12 hours of UT differ.
    EXPECT_NEAR(d, 12 * 1.0027379093, 1e-9);
}

TEST(Houses, CuspsAndOpposites) {
    // RAMC = 0 at latitude 0: MC 0, IC 180, Ascendant 90.  Find such a moment
    // by choosing psi so that theta is a whole multiple of 24 hours.
    const double mjd = 36525.0, ut = 12;
    // Taking psi off leaves 240 hours, ten full turns, which must act like zero.
    const double psi = sidereal_time_hours(mjd, ut, 0) - 24 * 10;
    CuspArray c{};
    houses(mjd, ut, 0, psi, c);
    EXPECT_NEAR(c[0], 0, 1e-6) << "MC";
    EXPECT_NEAR(c[6], 180, 1e-6) << "IC";
    EXPECT_NEAR(c[3], 90, 1e-6) << "Ascendant";
    // At latitude 0 every pole factor vanishes: tan(cusp) = tan(H) / cos(eps).
    const double r = 45 / std::atan(1.0);
    const double t = (std::floor(mjd - ut / 24) + 0.5) / 36525;
    const double eps = (23.452294 - 0.0130125 * t - 0.00000164 * t * t + 0.000000503 * t * t * t) / r;
    for (int j = 0; j < 6; ++j) {
        // atan2 keeps the quadrant: for j = 4 and 5 the angle H is past 90 degrees, where a plain
        // arctangent would give the opposite cusp.
        double expected = std::atan2(std::sin(30 * j / r), std::cos(30 * j / r) * std::cos(eps)) * r;
        if (expected < 0) expected += 360;
        EXPECT_NEAR(c[j], expected, 1e-6) << j;
        // The difference is -180 when the opposite cusp has wrapped past 0; adding 360 before fmod
        // makes it 180 in both cases.
        EXPECT_NEAR(std::fmod(c[j + 6] - c[j] + 360, 360), 180, 1e-9) << j;
    }
    // A cusp of 180 has its opposite at 0, never at 360: every cusp is in [0, 360).
    const double psi180 = sidereal_time_hours(mjd, ut, 0) - 12 - 24 * 10;
    // The nudges put the MC a hair to either side of 180, so the IC may come out just above 0 or
    // just below 360; the distance to the nearer end is what must be small.
    for (double nudge : {-1e-12, 0.0, 1e-12}) {
        houses(mjd, ut, 0, psi180 + nudge, c);
        EXPECT_NEAR(c[0], 180, 1e-6);
        EXPECT_LT(std::min(c[6], 360 - c[6]), 1e-6) << "the IC at 0 degrees";
        for (int j = 0; j < 12; ++j) EXPECT_TRUE(c[j] >= 0 && c[j] < 360) << j << " " << c[j];
    }
}

TEST(TimeScales, CalendarSwitchesOnceOnTheFifteenthOfOctober1582) {
    // Consecutive days of 1500..1700 are one MJD apart and read back as the
    // same date; 4 October 1582 is followed by 15 October.
    double previous = date_mjd(31, 12, 1499, 6);
    for (int y = 1500; y <= 1700; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= days_in_month(m, y); ++d) {
                // The ten dropped days leave previous untouched, so the step from 4 to 15 October
                // must be one day like any other.
                if (!date_exists(d, m, y)) continue;
                const double mjd = date_mjd(d, m, y, 6);
                // ASSERT ends the test at the first bad day; a slip in the calendar could
                // otherwise report tens of thousands of dates.
                ASSERT_DOUBLE_EQ(mjd - previous, 1) << d << "." << m << "." << y;
                previous = mjd;
                int dd, mm, yy;
                double h;
                mjd_date(mjd, dd, mm, yy, h);
                ASSERT_EQ((std::array{dd, mm, yy}), (std::array{d, m, y}));
                ASSERT_NEAR(h, 6, 1e-6);
            }
        }
    }
    EXPECT_FALSE(date_exists(5, 10, 1582));
    EXPECT_FALSE(date_exists(14, 10, 1582));
    EXPECT_TRUE(date_exists(4, 10, 1582) && date_exists(15, 10, 1582));
    EXPECT_EQ(days_in_month(2, 1500), 29) << "Julian leap year";
    EXPECT_EQ(days_in_month(2, 1700), 28) << "Gregorian century";
}

TEST(TimeScales, PrintedAnglesRoundOnceAndCarry) {
    struct Case { double x; Dms sec; Dms min; const char* why; };
    // Both results hold magnitudes without a sign. Rounding to minutes looks at the seconds:
    // 2°59'40" becomes 3°0', while 10°59'29.4" stays at 59 minutes.
    const Case cases[] = {
        {29 + 59.0 / 60 + 59.5 / 3600, {30, 0, 0}, {30, 0, 0}, "59.5 seconds carry into the degree"},
        {10 + 59.0 / 60 + 29.4 / 3600, {10, 59, 29}, {10, 59, 0}, "no carry"},
        {2 + 59.0 / 60 + 40.0 / 3600, {2, 59, 40}, {3, 0, 0}, "minutes carry into the degree"},
        {-(6.5 / 60), {0, 6, 30}, {0, 7, 0}, "between 0 and -1 degree: the magnitude rounds"},
        {-(1 + 20.0 / 60 + 45.0 / 3600), {1, 20, 45}, {1, 21, 0}, "negative"},
    };
    for (const Case& c : cases) {
        const Dms s = dms_rounded_to_seconds(c.x), m = dms_rounded_to_minutes(c.x);
        EXPECT_EQ((std::array{s.deg, s.min, s.sec}), (std::array{c.sec.deg, c.sec.min, c.sec.sec})) << c.why;
        EXPECT_EQ((std::array{m.deg, m.min}), (std::array{c.min.deg, c.min.min})) << c.why;
    }
    struct SignCase { double lon; SignPosition p; const char* why; };
    // Signs count from 1: 45.25 is 15.25 degrees into the second, so 2, 15, 15, 0. A rounded 30
    // degrees moves on to the next sign, and sign 12 is followed by 1.
    const SignCase signs[] = {
        {359.9999999, {1, 0, 0, 0}, "last second of Pisces carries into Aries"},
        {360.00000005, {1, 0, 0, 0}, "a hair over 360"},
        {29 + 59.0 / 60 + 59.6 / 3600, {2, 0, 0, 0}, "into the next sign"},
        {45.25, {2, 15, 15, 0}, "Taurus"},
        {-0.5, {12, 29, 30, 0}, "negative longitude brought into the circle"},
    };
    for (const SignCase& c : signs) {
        const SignPosition p = sign_position(c.lon);
        EXPECT_EQ((std::array{p.sign, p.deg, p.min, p.sec}), (std::array{c.p.sign, c.p.deg, c.p.min, c.p.sec}))
            << c.why;
    }
    // -1e-17 is the hard case: adding 360 to it rounds to exactly 360, which lies outside the
    // half-open range.
    for (double x : {360.0, -1e-17, 720.0, -360.0, 359.99999999999994})
        EXPECT_TRUE(circle_deg(x) >= 0 && circle_deg(x) < 360) << x;
}
