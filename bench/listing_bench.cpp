// The natal listing (coordinates and the 12 x 12 table of distances) is
// rebuilt on every chart command: its cost beside the chart it lists.
#include <benchmark/benchmark.h>

#include <vector>

#include "chart/listing.h"
#include "core/ephemeris.h"
#include "core/houses.h"
#include "random_births.h"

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

// The positions of a birth chart (random births, far apart in time as the
// records of a file are), which a listing follows.
void BM_planets_for_comparison(benchmark::State& state) {
    static const std::vector<RandomBirth> births = random_births();
    PointArray lg{}, sb{};
    std::size_t i = 0;
    for (auto _ : state) {
        planets(births[i++ % births.size()].mjd, lg, sb);
        benchmark::DoNotOptimize(lg);
    }
}

}  // namespace

BENCHMARK(BM_koor_text);
BENCHMARK(BM_aspect_table);
BENCHMARK(BM_planets_for_comparison);
BENCHMARK_MAIN();
