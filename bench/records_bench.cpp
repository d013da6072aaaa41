// Listing a record file of 60 MiB (`in_txtfile`): one made only of commas
// (7.9 million empty records, none of them listable) and one of real records
// (1.1 million), in UTF-8 and in Windows-1251.  Each listing runs in a child process, so that the peak
// memory the counters give is the listing's own: `peak_MiB` is the child's
// largest resident size, `start_MiB` that of a child that only starts a
// Session, `file_MiB` the file's size.  The time given is the child's CPU
// (user + system, from wait4), the listing's own: the parent only waits.
// `wall_ms` is the child's whole life, fork to exit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "records/records.h"
#include "session/dialogs.h"
#include "session/session.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t{60} << 20;

// Every file dialog answered with one name; messages dropped.
class OneFile : public Dialogs {
public:
    explicit OneFile(std::string file) : file_(std::move(file)) {}
    std::optional<std::string> input_box(const InputRequest&) override { return file_; }
    void message(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string&) override { return true; }

private:
    std::string file_;
};

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("zk_records_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::ofstream(d / "commas.txt", std::ios::binary) << std::string(kFileBytes, ',');
        std::string records;
        records.reserve(kFileBytes + 100);
        for (int n = 0; records.size() < kFileBytes; ++n)
            records += "\"Иван Петров " + std::to_string(n) + "\",1963,3,17,5.07,-2,-24.45,42.09\r\n";
        records.resize(records.rfind('\n', kFileBytes) + 1);
        std::ofstream(d / "records.txt", std::ios::binary) << records;
        // The same names in Windows-1251 ("Иван Петров" is \xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2).
        std::string cp1251;
        cp1251.reserve(kFileBytes + 100);
        for (int n = 0; cp1251.size() < kFileBytes; ++n)
            cp1251 += "\"\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2 " + std::to_string(n) + "\",1963,3,17,5.07,-2,-24.45,42.09\r\n";
        cp1251.resize(cp1251.rfind('\n', kFileBytes) + 1);
        std::ofstream(d / "cp1251.txt", std::ios::binary) << cp1251;
        return d;
    }();
    return dir;
}

struct ChildRun {
    double peak_mib;     // largest resident size
    double cpu_seconds;  // user + system
};

// Lists `file` (nothing when empty) in a child.
ChildRun run_child(const std::string& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        Session s;
        s.workdir = folder();
        OneFile answers(file);
        s.dialogs = &answers;
        start_session(s);
        if (!file.empty()) in_txtfile(s);
        ::_exit(file.empty() || !s.List1_items.empty() ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {usage.ru_maxrss / 1024.0, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

void list_file(benchmark::State& state, const char* name) {
    const std::filesystem::path file = folder() / name;
    double peak = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ChildRun run = run_child(file.string());
        wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(run.cpu_seconds);
        peak = std::max(peak, run.peak_mib);
    }
    state.counters["peak_MiB"] = peak;
    state.counters["wall_ms"] = wall / static_cast<double>(state.iterations());
    state.counters["start_MiB"] = run_child("").peak_mib;
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
}

void BM_list_commas(benchmark::State& state) { list_file(state, "commas.txt"); }
void BM_list_records(benchmark::State& state) { list_file(state, "records.txt"); }
void BM_list_cp1251_records(benchmark::State& state) { list_file(state, "cp1251.txt"); }

}  // namespace

BENCHMARK(BM_list_commas)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_list_records)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_list_cp1251_records)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
}
