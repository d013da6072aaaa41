// A natal chart cast with one of the library's house systems against one
// cast with the program's own Topocentric formula: the library's houses may
// add at most 30 % to the chart's cost.  The charts are random births
// (1900-2099, latitudes 65 S to 65 N), each far in time from the one before,
// as the charts of a record file are.
#include <benchmark/benchmark.h>

#include <vector>

#include "chart/chart_state.h"
#include "chart/natal.h"
#include "random_births.h"

namespace {

void natal_charts(benchmark::State& state, HouseSystem system) {
    static const std::vector<RandomBirth> births = random_births();
    ChartState st;
    st.house_system = system;
    std::size_t i = 0;
    for (auto _ : state) {
        const RandomBirth& b = births[i++ % births.size()];
        st.mjd_radix = b.mjd;
        st.fi_radix = b.fi;
        st.psi_radix = b.psi;
        st.zone_radix = b.zone;
        st.tgr_radix = b.tgr;
        compute_natal_chart(st);
        benchmark::DoNotOptimize(st.house_radix);
    }
}

void BM_natal_described_houses(benchmark::State& state) { natal_charts(state, HouseSystem::Described); }
void BM_natal_placidus(benchmark::State& state) { natal_charts(state, HouseSystem::Placidus); }
void BM_natal_topocentric_library(benchmark::State& state) { natal_charts(state, HouseSystem::Topocentric); }

}  // namespace

BENCHMARK(BM_natal_described_houses);
BENCHMARK(BM_natal_placidus);
BENCHMARK(BM_natal_topocentric_library);
BENCHMARK_MAIN();
