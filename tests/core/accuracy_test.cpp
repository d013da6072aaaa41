// planets() against Swiss Ephemeris's own apparent places, as printed by
// swetest for moments spread over 1800..2400 (tests/data/swetest_apparent.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/astro32.h"
#include "core/ephemeris.h"

namespace {

// swetest prints 7 decimals (0.00036"); the adapter must agree to a tenth of
// an arcsecond in both coordinates.
constexpr double kMaxLongitudeErrorArcsec = 0.1;
constexpr double kMaxLatitudeErrorArcsec = 0.1;

struct Moment {
    double jd = 0;
    std::map<std::string, std::pair<double, double>> bodies;
};

std::vector<Moment> read_fixture() {
    std::ifstream in(std::string(ZK_TEST_DATA) + "/swetest_apparent.txt");
    std::vector<Moment> moments;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("$ swetest -bj", 0) == 0) {
            moments.push_back({std::stod(line.substr(13)), {}});
            continue;
        }
        std::istringstream row(line);
        std::string name;
        double lon, lat;
        row >> name >> lon >> lat;
        moments.back().bodies[name] = {lon, lat};
    }
    return moments;
}

double arcsec_difference(double a_deg, double b_deg) {
    double d = std::fmod(std::fabs(a_deg - b_deg), 360.0);
    if (d > 180) d = 360 - d;
    return d * 3600;
}

}  // namespace

TEST(Accuracy, TenBodiesAgreeWithSwissEphemerisFrom1800To2400) {
    const std::vector<Moment> moments = read_fixture();
    ASSERT_GE(moments.size(), 30u);
    const char* names[11] = {"", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
                             "Uranus", "Neptune", "Pluto", "Sun", "Moon"};
    double worst_lon[11] = {}, worst_lat[11] = {};
    for (const Moment& m : moments) {
        PointArray lg{}, sb{};
        planets(m.jd - 2415020, lg, sb);
        for (int i = 1; i <= 10; ++i) {
            const auto it = m.bodies.find(names[i]);
            ASSERT_NE(it, m.bodies.end()) << names[i] << " missing at JD " << m.jd;
            worst_lon[i] = std::max(worst_lon[i], arcsec_difference(lg[i], it->second.first));
            worst_lat[i] = std::max(worst_lat[i], std::fabs(sb[i] - it->second.second) * 3600);
        }
    }
    for (int i = 1; i <= 10; ++i) {
        std::printf("%-8s worst error: longitude %.4f\"  latitude %.4f\"\n", names[i], worst_lon[i], worst_lat[i]);
        EXPECT_LE(worst_lon[i], kMaxLongitudeErrorArcsec) << names[i];
        EXPECT_LE(worst_lat[i], kMaxLatitudeErrorArcsec) << names[i];
    }
}

// In the first seconds of 1800 the data files cannot give the Moon (their
// interpolation wants the file before); the built-in analytical ephemeris
// steps in, with no out-of-range report.
//   $ swetest -bj2378496.500001 -p1 -fPlb -head -emos
//   Moon             348.4647615  -3.6400895
TEST(Accuracy, MoonAtTheVeryStartOfTheDataFiles) {
    clear_ephemeris_failure();
    PointArray lg{}, sb{};
    planets(2378496.500001 - 2415020, lg, sb);
    EXPECT_FALSE(ephemeris_failed());
    EXPECT_LE(arcsec_difference(lg[kMoon], 348.4647615), kMaxLongitudeErrorArcsec);
    EXPECT_LE(std::fabs(sb[kMoon] - -3.6400895) * 3600, kMaxLatitudeErrorArcsec);
}
