// House systems: the program's own formula by default, the library's systems
// against swetest's cusps, and the fallback beyond the polar circles.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/houses.h"

namespace {

constexpr double kMaxCuspErrorArcsec = 0.1;

double arc_diff_arcsec(double a, double b) {
    double d = std::fmod(std::abs(a - b), 360.0);
    if (d > 180) d = 360 - d;
    return d * 3600;
}

// An unknown letter is recorded as a failure but does not stop the test, since the function still
// has to return a system.
HouseSystem by_letter(char letter) {
    for (const HouseSystemInfo& h : kHouseSystems)
        if (h.letter == letter) return h.system;
    ADD_FAILURE() << "no system with letter " << letter;
    return HouseSystem::Described;
}

// The chart moment as the commands form it: a little delta T on top of the
// Universal Time, which must not move the date the cusps are cast for.
double chart_moment(int d, int m, int y, double ut) { return date_mjd(d, m, y, ut) + 60.0 / 86400; }

}  // namespace

TEST(HouseSystems, DefaultIsTheProgramsOwnFormula) {
    const double mjd = chart_moment(17, 3, 1963, 3.0);
    CuspArray own{}, cast{};
    PointArray points{};
    // The longitude is passed in hours, with east negative: 24.75 degrees east becomes -1.65.
    houses(mjd, 3.0, 42.15, -24.75 / 15, own);
    // The fallback flag is kept outside the call's arguments, so it is cleared first to make the
    // later check speak for this call alone.
    clear_house_fallback();
    cast_houses(HouseSystem::Described, mjd, 3.0, 42.15, -24.75 / 15, cast, points);
    // Exact equality is intended: the default must give the very numbers houses() gives, not
    // merely close ones.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(cast[k], own[k]) << k;
    // The cusp array starts at the tenth house, so the midheaven is at index 0 and the first
    // house, the ascendant, at index 3.
    EXPECT_EQ(points[kAscendant], own[3]);
    EXPECT_EQ(points[kMc], own[0]);
    EXPECT_FALSE(house_fallback_happened());
}

TEST(HouseSystems, LibrarySystemsAgreeWithSwetest) {
    std::ifstream in(std::string(ZK_TEST_DATA) + "/swetest_houses.txt");
    ASSERT_TRUE(in) << "fixture missing";
    std::string line;
    int rows = 0;
    double worst = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream f(line);
        int d, m, y, hh, mm;
        double lat, lon;
        char sys;
        f >> d >> m >> y >> hh >> mm >> lat >> lon >> sys;
        // Index 0 is unused, so house numbers serve as indexes: 1 to 12 are the cusps, 13 is the
        // ascendant and 14 the midheaven.
        double want[15];
        for (int i = 1; i <= 14; ++i) f >> want[i];
        // A row with a missing or malformed number ends the test here, before unset values could
        // be compared.
        ASSERT_TRUE(f) << line;
        const double ut = hh + mm / 60.0;
        CuspArray cusps{};
        PointArray points{};
        clear_house_fallback();
        // The moment carries the added minute of delta T while `ut` is passed without it. The
        // fixture's longitude is positive to the east, so its sign is turned and the degrees
        // become hours.
        cast_houses(by_letter(sys), chart_moment(d, m, y, ut), ut, lat, -lon / 15, cusps, points);
        EXPECT_FALSE(house_fallback_happened()) << line;
        for (int k = 0; k < 12; ++k) {
            // Turns an array index into a house number: 0 gives 10, 2 gives 12, 3 gives 1 and 11
            // gives 9.
            const int house = (k + 9) % 12 + 1;
            const double e = arc_diff_arcsec(cusps[k], want[house]);
            worst = std::max(worst, e);
            EXPECT_LT(e, kMaxCuspErrorArcsec) << sys << " house " << house << ": " << line;
        }
        EXPECT_LT(arc_diff_arcsec(points[kAscendant], want[13]), kMaxCuspErrorArcsec) << line;
        EXPECT_LT(arc_diff_arcsec(points[kMc], want[14]), kMaxCuspErrorArcsec) << line;
        ++rows;
    }
    // Without this count, an empty or shortened fixture would pass with few or no comparisons.
    EXPECT_EQ(rows, 24) << "three charts, eight systems";
    std::printf("worst cusp difference from swetest: %.5f arcsec\n", worst);
}

TEST(HouseSystems, BeyondThePolarCirclePlacidusFallsBackToPorphyry) {
    const double mjd = chart_moment(21, 6, 1990, 18.5);
    // Both systems are cast for latitude 70, and each must raise the flag and return Porphyry's
    // cusps.
    for (HouseSystem h : {HouseSystem::Placidus, HouseSystem::Koch}) {
        CuspArray cusps{}, porphyry{};
        PointArray points{}, p2{};
        clear_house_fallback();
        cast_houses(h, mjd, 18.5, 70.0, -24.94 / 15, cusps, points);
        EXPECT_TRUE(house_fallback_happened());
        // Cleared again, because Porphyry itself must work at this latitude without raising the
        // flag.
        clear_house_fallback();
        cast_houses(HouseSystem::Porphyry, mjd, 18.5, 70.0, -24.94 / 15, porphyry, p2);
        EXPECT_FALSE(house_fallback_happened());
        for (int k = 0; k < 12; ++k) EXPECT_NEAR(cusps[k], porphyry[k], 1e-9) << k;
    }
}

TEST(HouseSystems, ScriptNames) {
    EXPECT_EQ(house_system_by_name("described"), HouseSystem::Described);
    EXPECT_EQ(house_system_by_name("whole"), HouseSystem::WholeSign);
    // A name that is not matched gives no value instead of a default system; the capital letter is
    // enough for that.
    EXPECT_EQ(house_system_by_name("Placidus"), std::nullopt);
}
