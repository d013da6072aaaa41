// planets() against the bare Swiss Ephemeris calls it makes: the adapter's
// own arithmetic (conversions, nutation and aberration rotations) may add at
// most 30 % to the library's cost.  Each is timed on random birth moments
// (1900-2099), as a chart of a record file asks them, and on moments 1.37 days
// apart, as a time table steps, where the library serves most positions from
// the segment of the data files it read last.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/astro32.h"
#include "core/ephemeris.h"
#include "random_births.h"

namespace {

constexpr double kStartMjd = 20000.0;
constexpr double kStepDays = 1.37;

const std::vector<RandomBirth>& births() {
    static const std::vector<RandomBirth> b = random_births();
    return b;
}

// The i-th moment of the benchmark's kind (state.range(0): 0 random, 1 stepped).
double moment(const benchmark::State& state, std::size_t i) {
    if (state.range(0) == 0) return births()[i % births().size()].mjd;
    return kStartMjd + kStepDays * static_cast<double>(i % 100000);
}

void label(benchmark::State& state) { state.SetLabel(state.range(0) == 0 ? "random births" : "1.37-day steps"); }

void BM_planets(benchmark::State& state) {
    PointArray lg{}, sb{};
    std::size_t i = 0;
    for (auto _ : state) {
        planets(moment(state, i++), lg, sb);
        benchmark::DoNotOptimize(lg);
    }
    label(state);
}

void BM_bare_library_calls(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) astro32_bench::bare_library_calls(moment(state, i++));
    label(state);
}

}  // namespace

BENCHMARK(BM_bare_library_calls)->Arg(0)->Arg(1);
BENCHMARK(BM_planets)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
