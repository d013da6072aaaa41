// The natal listing (coordinates and the 12 x 12 table of distances) is
// rebuilt on every chart command: its cost beside the chart it lists.
#include <benchmark/benchmark.h>

#include "chart/listing.h"
#include "core/ephemeris.h"
#include "core/houses.h"

namespace {

struct Chart {
    PointArray lg{}, sb{};
    CuspArray cusps{};
};

// A chart of 17 March 1963, 03:00 UT at Sofia.
Chart sample_chart() {
    Chart c;
    const double mjd = date_mjd(17, 3, 1963, 3 + delta_t(1963));
    planets(mjd, c.lg, c.sb);
    houses(mjd, 3, 42.15, -1.55, c.cusps);
    c.lg[kAscendant] = c.cusps[3];
    c.lg[kMc] = c.cusps[0];
    return c;
}

void BM_koor_text(benchmark::State& state) {
    const Chart c = sample_chart();
    for (auto _ : state) benchmark::DoNotOptimize(koor_text(c.lg, c.sb, c.cusps, 0));
}

void BM_aspect_table(benchmark::State& state) {
    const Chart c = sample_chart();
    for (auto _ : state) benchmark::DoNotOptimize(aspect_table(c.lg, c.lg, c.sb, 0));
}

void BM_planets_for_comparison(benchmark::State& state) {
    PointArray lg{}, sb{};
    double mjd = 23000.3;
    for (auto _ : state) {
        planets(mjd, lg, sb);
        benchmark::DoNotOptimize(lg);
        mjd += 1.37;
    }
}

}  // namespace

BENCHMARK(BM_koor_text);
BENCHMARK(BM_aspect_table);
BENCHMARK(BM_planets_for_comparison);
BENCHMARK_MAIN();
