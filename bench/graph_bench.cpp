// The year transit graph against the bare `planets` and `houses` calls it
// makes (79 samples): the graph's own work (aspect tests, drawing, bar
// records) may add at most 30 % to their cost.
#include <benchmark/benchmark.h>

#include <vector>

#include "session/fields.h"
#include "core/ephemeris.h"
#include "core/houses.h"
#include "graphs/transit_graphs.h"

namespace {

// A different year each round, so that no position is asked twice in a row.
constexpr int kFirstYear = 1900;
constexpr int kYears = 200;

FieldData year_fields(int year) {
    FieldData d;
    d.yy = year;
    d.mm = 1;
    d.dd = 1;
    d.zone = -2;
    return d;
}

PointArray natal() {
    PointArray lg{};
    for (int i = 1; i <= 12; ++i) lg[i] = 27.5 * i + 3.25;
    return lg;
}

void BM_year_graph(benchmark::State& state) {
    const PointArray lg = natal();
    GraphWindow w;
    int k = 0;
    for (auto _ : state) {
        build_transit_graph(w, GraphKind::Year, year_fields(kFirstYear + k), lg, -2, 5, 42.15, -1.65);
        benchmark::DoNotOptimize(w.bars.data());
        k = (k + 1) % kYears;
    }
}

void BM_year_graph_planets_houses(benchmark::State& state) {
    std::vector<std::vector<double>> moments(kYears);
    for (int k = 0; k < kYears; ++k)
        for (const GraphSample& g : graph_samples(GraphKind::Year, year_fields(kFirstYear + k)))
            moments[k].push_back(g.mjd);
    PointArray lg{}, sb{};
    CuspArray cusps{};
    int k = 0;
    for (auto _ : state) {
        for (double mjd : moments[k]) {
            planets(mjd, lg, sb);
            houses(mjd, -2 + 5, 42.15, -1.65, cusps);
            benchmark::DoNotOptimize(lg);
            benchmark::DoNotOptimize(cusps);
        }
        k = (k + 1) % kYears;
    }
}

}  // namespace

BENCHMARK(BM_year_graph_planets_houses)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_year_graph)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
