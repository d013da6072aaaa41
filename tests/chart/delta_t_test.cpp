// With the measured delta T, a chart of a moment typed in Universal Time
// agrees with swetest for that Universal Time (tests/data/swetest_measured_delta_t.txt,
// 24 moments 1800..2099, each block headed by the command that printed it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/ephemeris.h"
#include "session/commands.h"
#include "session/settings.h"
#include "support/test_session.h"

namespace {

constexpr double kMaxErrorArcsec = 0.01;
// swetest prints delta T to the microsecond.
constexpr double kMaxDeltaTErrorSec = 1e-5;

struct Moment {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    double delta_t_sec = 0;
    std::map<std::string, std::pair<double, double>> bodies;  // longitude, latitude
};

std::vector<Moment> read_fixture() {
    std::ifstream in(std::string(ZK_TEST_DATA) + "/swetest_measured_delta_t.txt");
    std::vector<Moment> moments;
    std::string line;
    while (std::getline(in, line)) {
        Moment m;
        if (std::sscanf(line.c_str(), "swetest -b%d.%d.%d -ut%d:%d", &m.day, &m.month, &m.year, &m.hour,
                        &m.minute) == 5) {
            moments.push_back(m);
            continue;
        }
        if (moments.empty()) continue;
        if (const auto at = line.find("delta t:"); line.rfind("UT:", 0) == 0 && at != std::string::npos) {
            moments.back().delta_t_sec = std::stod(line.substr(at + 8));
            continue;
        }
        std::istringstream row(line);
        std::string name;
        double lon, lat;
        if (row >> name >> lon >> lat) moments.back().bodies[name] = {lon, lat};
    }
    return moments;
}

double arcsec_difference(double a_deg, double b_deg) {
    double d = std::fmod(std::fabs(a_deg - b_deg), 360.0);
    if (d > 180) d = 360 - d;
    return d * 3600;
}

void type_moment(Fields& f, const Moment& m) {
    char time[8];
    std::snprintf(time, sizeof time, "%02d.%02d", m.hour, m.minute);
    f.Text2 = std::to_string(m.year);
    f.Text3 = std::to_string(m.month);
    f.Text4 = std::to_string(m.day);
    f.Text5 = time;
    f.Text6 = "0";
}

class MeasuredDeltaT : public ::testing::Test {
protected:
    void SetUp() override {
        moments = read_fixture();
        ASSERT_GE(moments.size(), 20u);
        dir = std::filesystem::temp_directory_path() / ("zk_delta_t_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::vector<Moment> moments;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(MeasuredDeltaT, IsTheLibraryValueOfTheMoment) {
    for (const Moment& m : moments) {
        const double mjd_ut = date_mjd(m.day, m.month, m.year, m.hour + m.minute / 60.0);
        EXPECT_NEAR(delta_t(DeltaT::Measured, m.year, mjd_ut) * 3600, m.delta_t_sec, kMaxDeltaTErrorSec) << m.year;
        // Given the same moment in dynamical time, the same value.
        const double mjd_tt = mjd_ut + m.delta_t_sec / 86400;
        EXPECT_NEAR(delta_t_of_dynamical(DeltaT::Measured, m.year, mjd_tt) * 3600, m.delta_t_sec, kMaxDeltaTErrorSec)
            << m.year;
    }
}

// The natal chart, and the transit chart of the same fields, are computed for
// swetest's moment to 0.01" in both coordinates of every body.
TEST_F(MeasuredDeltaT, ChartsAgreeWithSwetestForTheSameUniversalTime) {
    struct Command { const char* name; PointArray ChartState::*lg; };
    const Command commands[] = {{"NATAL", &ChartState::lg_radix}, {"DTransit", &ChartState::lg_current}};
    const char* names[11] = {"", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
                             "Uranus", "Neptune", "Pluto", "Sun", "Moon"};
    double worst_lon[11] = {}, worst_lat[11] = {};
    for (const Moment& m : moments) {
        Session s;
        start_test_session(s, dir);
        ASSERT_EQ(apply_setting(s, "deltat", "measured"), "");
        type_moment(s.fields, m);
        for (const Command& c : commands) {
            ASSERT_TRUE(run_command(s, c.name));
            for (int i = 1; i <= 10; ++i) {
                const auto it = m.bodies.find(names[i]);
                ASSERT_NE(it, m.bodies.end()) << names[i] << " missing in " << m.year;
                const double lon = arcsec_difference((s.st.*c.lg)[i], it->second.first);
                const double lat = std::fabs(s.st.sb_chart[i] - it->second.second) * 3600;
                EXPECT_LE(lon, kMaxErrorArcsec) << c.name << " " << names[i] << " " << m.year;
                EXPECT_LE(lat, kMaxErrorArcsec) << c.name << " " << names[i] << " " << m.year;
                worst_lon[i] = std::max(worst_lon[i], lon);
                worst_lat[i] = std::max(worst_lat[i], lat);
            }
        }
    }
    for (int i = 1; i <= 10; ++i)
        std::printf("%-8s worst error: longitude %.4f\"  latitude %.4f\"\n", names[i], worst_lon[i], worst_lat[i]);
}
