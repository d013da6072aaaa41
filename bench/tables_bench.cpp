// The heaviest time tables, whole commands over a Session, and their parts:
// a year of ephemerides (366 days of ten bodies), the transit table of a day
// and the year tables of directions and progressions, including the split
// search of fast rates.
#include <benchmark/benchmark.h>

#include <deque>
#include <optional>
#include <string>

#include "chart/natal.h"
#include "core/ephemeris.h"
#include "session/session.h"
#include "tables/timing_search.h"
#include "tables/tables.h"
#include "chart_commands/chart_commands.h"

namespace {

class ListDialogs : public Dialogs {
public:
    std::string answer;
    std::optional<std::string> input_box(const InputRequest&) override { return answer; }
    void message(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string&) override { return true; }
};

// A natal chart for 17 March 1963, 05:00, Sofia; the fields then name the
// table's date.
struct Fixture {
    ListDialogs dialogs;
    Session s;
    Fixture() {
        s.dialogs = &dialogs;
        s.fields = {"bench", "1963", "03", "17", "05.00", "-2", "-24.45", "42.09"};
        NATAL(s);
        s.fields.Text2 = "2024";
        s.fields.Text3 = "03";
        s.fields.Text4 = "15";
    }
};

void run_table(benchmark::State& state, void (*command)(Session&), const char* answer) {
    Fixture f;
    f.dialogs.answer = answer;
    for (auto _ : state) {
        command(f.s);
        benchmark::DoNotOptimize(tables_part(f.s).Form11.text.data());
    }
    state.counters["bytes"] = static_cast<double>(tables_part(f.s).Form11.text.size());
}

void BM_efemeryear(benchmark::State& state) { run_table(state, efemeryear, ""); }
void BM_efemerm(benchmark::State& state) { run_table(state, efemerm, ""); }
void BM_trans_year(benchmark::State& state) { run_table(state, trans_year, ""); }
void BM_trans_trans(benchmark::State& state) { run_table(state, trans_trans, ""); }
void BM_dir_year_rate1(benchmark::State& state) { run_table(state, dir_year, "1"); }
void BM_dir_year_rate360(benchmark::State& state) { run_table(state, dir_year, "360"); }
void BM_prog_year_day(benchmark::State& state) { run_table(state, prog_year, "365.25"); }
void BM_prog_year_month(benchmark::State& state) { run_table(state, prog_year, "30.4375"); }

// The parts of a year of ephemerides: the positions alone and the text alone.
void BM_year_of_planets(benchmark::State& state) {
    PointArray lg{}, sb{};
    for (auto _ : state) {
        for (int day = 0; day < 366; ++day) planets(date_mjd(1, 1, 2024, 0) + day, lg, sb);
        benchmark::DoNotOptimize(lg);
    }
}

void BM_year_of_ephemeris_lines(benchmark::State& state) {
    PointArray lg{};
    for (int i = 1; i <= 10; ++i) lg[i] = 33.3 * i + 0.123456;
    for (auto _ : state) {
        std::size_t n = 0;
        for (int day = 0; day < 366; ++day) n += ephemeris_line(day % 28 + 1, day / 31 + 1, 2024, lg).size();
        benchmark::DoNotOptimize(n);
    }
}

// The search alone: every point moving 12 degrees against a fixed chart.
void BM_aspect_times_search(benchmark::State& state) {
    const PointNames names = point_names();
    const AspectAngles angles = aspect_angles();
    PointArray fix{}, mov_start{}, mov_end{};
    for (int i = 1; i <= 12; ++i) {
        fix[i] = 29.7 * i + 0.31;
        mov_start[i] = 17.3 * i + 0.77;
        mov_end[i] = mov_start[i] + 12;
    }
    for (auto _ : state) {
        std::string t = aspect_times(names, angles, fix, fix, mov_start, mov_end, 45000.5, 45365.5);
        benchmark::DoNotOptimize(t.data());
    }
}

}  // namespace

BENCHMARK(BM_efemeryear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_efemerm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trans_year)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_trans_trans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dir_year_rate1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_dir_year_rate360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_prog_year_day)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_prog_year_month)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_year_of_planets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_year_of_ephemeris_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_aspect_times_search)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
