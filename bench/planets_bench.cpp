// planets() against the bare Swiss Ephemeris calls it makes: the adapter's
// own arithmetic (conversions, nutation and aberration rotations) may add at
// most 30 % to the library's cost.
#include <benchmark/benchmark.h>

#include "core/astro32.h"
#include "core/ephemeris.h"

namespace {

// Moments a step apart so that no cache of the library or the adapter is hit
// twice; the step is not a whole number of days.
constexpr double kStartMjd = 20000.0;
constexpr double kStepDays = 1.37;

void BM_planets(benchmark::State& state) {
    double mjd = kStartMjd;
    PointArray lg{}, sb{};
    for (auto _ : state) {
        planets(mjd, lg, sb);
        benchmark::DoNotOptimize(lg);
        mjd += kStepDays;
        if (mjd > 180000) mjd = kStartMjd;
    }
}

void BM_bare_library_calls(benchmark::State& state) {
    double mjd = kStartMjd;
    for (auto _ : state) {
        astro32_bench::bare_library_calls(mjd);
        mjd += kStepDays;
        if (mjd > 180000) mjd = kStartMjd;
    }
}

}  // namespace

BENCHMARK(BM_bare_library_calls);
BENCHMARK(BM_planets);
BENCHMARK_MAIN();
