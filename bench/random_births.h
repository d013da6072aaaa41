// Random birth moments and places for the benchmarks of one chart: the range
// of bench/common.sh's random_birth (1900-2099, latitudes 65 S to 65 N,
// longitudes worldwide), a fixed seed.  Moments a step apart would be served
// from the library's cache of the data files' last segment, which a birth
// record, far in time from the one before, never is: it understates the cost
// of a chart by three quarters.
#pragma once
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

struct RandomBirth {
    double mjd;     // dynamical time, Julian Day - 2415020
    double fi;      // latitude, degrees north
    double psi;     // longitude in hours, east negative (as the fields take it)
    int zone;       // whole hours, east negative
    double tgr;     // the local clock's hours, as the fields give them
};

// More moments than the library's caches of positions hold, so that no
// moment is met while its positions are still there.
inline std::vector<RandomBirth> random_births(std::size_t n = 4096) {
    std::mt19937 gen(20270105);
    // 1 January 1900 to 31 December 2099.
    std::uniform_real_distribution<double> mjd(0.5, 73049.5), fi(-65.0, 65.0), lon(-180.0, 180.0);
    std::vector<RandomBirth> births(n);
    for (auto& b : births) {
        const double east = lon(gen);
        const double t = mjd(gen);
        const int zone = -static_cast<int>(std::lround(east / 15));
        // MJD 0 is noon; the clock shows Universal Time less the zone.
        const double ut_hours = (t - 0.5 - std::floor(t - 0.5)) * 24;
        b = {t, fi(gen), -east / 15, zone, std::fmod(ut_hours - zone + 24, 24.0)};
    }
    return births;
}
