// A query over the whole atlas, as the place window asks one for each letter
// typed: the answer must come in under 50 ms.  The library's own query over
// the same places is measured beside it; the atlas keeps its places and their
// folded words in memory instead, after one read (BM_AtlasFirstRead) of its
// index from the cache folder ($XDG_CACHE_HOME/zodikon/atlas.index), or its
// building there where there is none yet (the first run with an empty
// XDG_CACHE_HOME).  bench/atlas_first_search.sh measures a first query with
// and without the index in processes of their own.
#include <benchmark/benchmark.h>
#include <geonames.h>

#include "atlas/atlas.h"
#include "atlas/zones.h"

namespace {

// A word that begins no name (every place is looked at, nothing found), a
// short one that begins many, and a whole name of two words.
const char* const kQueries[] = {"zzqxv", "a", "new york", "Плов"};

// The first use of the atlas reads its index, or builds it from every place (in both languages); registered
// first, so that it is the one that reads.
void BM_AtlasFirstRead(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(atlas_size());
}
BENCHMARK(BM_AtlasFirstRead)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AtlasQuery(benchmark::State& state) {
    const char* query = kQueries[state.range(0)];
    benchmark::DoNotOptimize(atlas_size());  // the one read, outside the timing
    for (auto _ : state) benchmark::DoNotOptimize(find_places(query));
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
    std::int64_t t = 490000000;  // 1985
    for (auto _ : state) {
        benchmark::DoNotOptimize(zone_at_local("Europe/Sofia", t));
        t += 86400 * 7;
    }
}
BENCHMARK(BM_ZoneInForce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
