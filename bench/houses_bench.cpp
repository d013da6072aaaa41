// A natal chart cast with one of the library's house systems against one
// cast with the program's own Topocentric formula: the library's houses may
// add at most 30 % to the chart's cost.
#include <benchmark/benchmark.h>

#include "chart/natal.h"
#include "session/session.h"
#include "chart_commands/chart_commands.h"

namespace {

constexpr double kStartMjd = 20000.0;
constexpr double kStepDays = 1.37;

void natal_charts(benchmark::State& state, HouseSystem system) {
    Session s;
    s.st.house_system = system;
    s.st.fi_radix = 42.15;
    s.st.psi_radix = -1.65;
    s.st.zone_radix = -2;
    s.st.tgr_radix = 5;
    double mjd = kStartMjd;
    for (auto _ : state) {
        s.st.mjd_radix = mjd;
        compute_natal_chart(s);
        benchmark::DoNotOptimize(s.st.house_radix);
        mjd += kStepDays;
        if (mjd > 180000) mjd = kStartMjd;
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
