// A query over the whole atlas, as the place window asks one for each letter
// typed: the answer must come in under 50 ms.  The library's own query over
// the same places is measured beside it; the atlas keeps its places and their
// folded words in memory instead, after one read (BM_AtlasFirstRead) of its
// index from the cache folder ($XDG_CACHE_HOME/zodikon/atlas.index), or its
// building there where there is none yet (the first run with an empty
// XDG_CACHE_HOME).  bench/atlas_first_search.sh measures a first query with
// and without the index in processes of their own.  The atlas is a module of
// the build folder (module_dir.cpp): without it every query would find
// nothing at once, so the benchmarks stop with an error instead.
#include <benchmark/benchmark.h>
#include <geonames.h>

#include <string>

#include "atlas/atlas.h"
#include "atlas/zones.h"

namespace {

// A word that begins no name (every place is looked at, nothing found), a
// short one that begins many, and a whole name of two words.
const char* const kQueries[] = {"zzqxv", "a", "new york", "Плов"};

// The first use of the atlas reads its index, or builds it from every place (in both languages); registered
// first, so that it is the one that reads.
bool atlas_missing(benchmark::State& state) {
    static const std::string why = atlas_unavailable();
    if (why.empty()) return false;
    state.SkipWithError(why.c_str());
    return true;
}

void BM_AtlasFirstRead(benchmark::State& state) {
    if (atlas_missing(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(atlas_size());
    state.counters["places"] = static_cast<double>(atlas_size());
}
BENCHMARK(BM_AtlasFirstRead)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AtlasQuery(benchmark::State& state) {
    if (atlas_missing(state)) return;
    const char* query = kQueries[state.range(0)];
    benchmark::DoNotOptimize(atlas_size());  // the one read, outside the timing
    std::size_t found = 0;
    for (auto _ : state) {
        const auto places = find_places(query);
        found = places.size();
        benchmark::DoNotOptimize(places.data());
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetLabel(query);
}
BENCHMARK(BM_AtlasQuery)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_LibraryQuery(benchmark::State& state) {
    const char* query = kQueries[state.range(0)];
    for (auto _ : state) {
        guint n = 0;
        gint* found = geonames_query_cities_sync(query, GEONAMES_QUERY_DEFAULT, &n, nullptr, nullptr);
        benchmark::DoNotOptimize(found);
        g_free(found);
    }
    state.SetLabel(query);
}
BENCHMARK(BM_LibraryQuery)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ZoneInForce(benchmark::State& state) {
    if (atlas_missing(state)) return;
    std::int64_t t = 490000000;  // 1985
    for (auto _ : state) {
        benchmark::DoNotOptimize(zone_at_local("Europe/Sofia", t));
        t += 86400 * 7;
    }
}
BENCHMARK(BM_ZoneInForce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
