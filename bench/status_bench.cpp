// The status over 1201 steps with transits and directions against the bare
// `planets` and `houses` calls it makes: the aspect sums, the directed pass
// and the bookkeeping may add at most 30 % to them.
#include <benchmark/benchmark.h>

#include "core/ephemeris.h"
#include "core/houses.h"
#include "status/status.h"

namespace {

constexpr int kSteps = 1200;
constexpr double kNatalMjd = 23085.6254;
constexpr double kStartMjd = 46369.796;
constexpr double kYearDays = 365.25;
constexpr double kFi = 42.15, kPsi = -1.65;
// Each run starts a little later, so no position is ever asked twice.
constexpr double kShiftDays = 0.0137;

PointArray natal_longitudes() {
    PointArray lg{}, sb{};
    CuspArray cusps{};
    planets(kNatalMjd, lg, sb);
    houses(kNatalMjd, 3.0, kFi, kPsi, cusps);
    lg[kAscendant] = cusps[3];
    lg[kMc] = cusps[0];
    return lg;
}

void BM_statust1t2(benchmark::State& state) {
    const PointArray lg = natal_longitudes();
    StatusTable table;
    double t1 = kStartMjd;
    for (auto _ : state) {
        statust1t2(lg, table, kStatusBoth, 1, 0, kNatalMjd, t1, t1 + kYearDays, kSteps, kFi, kPsi);
        benchmark::DoNotOptimize(table.data());
        t1 += kShiftDays;
    }
}

void BM_planets_and_houses(benchmark::State& state) {
    PointArray lg{}, sb{};
    CuspArray cusps{};
    double t1 = kStartMjd;
    for (auto _ : state) {
        const double step = kYearDays / kSteps;
        for (int n = 0; n <= kSteps; ++n) {
            const double t = t1 + n * step;
            planets(t, lg, sb);
            houses(t, (t - Int(t - 0.5) - 0.5) * 24, kFi, kPsi, cusps);
            benchmark::DoNotOptimize(lg);
            benchmark::DoNotOptimize(cusps);
        }
        t1 += kShiftDays;
    }
}

}  // namespace

BENCHMARK(BM_planets_and_houses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_statust1t2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
