// Listing a record file of 60 MiB (`in_txtfile`): one made only of commas
// (7.9 million empty records, none of them listable) and one of real records
// (1.1 million), in UTF-8 and in Windows-1251.  Each listing runs in a child process, so that the peak
// memory the counters give is the listing's own: `peak_MiB` is the child's
// largest resident size, `start_MiB` that of a child that only starts a
// Session, `file_MiB` the file's size.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Lists `file` (nothing when empty) in a child; its peak resident size in MiB.
double child_peak_mib(const std::string& file) {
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
    return usage.ru_maxrss / 1024.0;
}

void list_file(benchmark::State& state, const char* name) {
    const std::filesystem::path file = folder() / name;
    double peak = 0;
    for (auto _ : state) peak = std::max(peak, child_peak_mib(file.string()));
    state.counters["peak_MiB"] = peak;
    state.counters["start_MiB"] = child_peak_mib("");
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(file)) / (1 << 20);
}

void BM_list_commas(benchmark::State& state) { list_file(state, "commas.txt"); }
void BM_list_records(benchmark::State& state) { list_file(state, "records.txt"); }
void BM_list_cp1251_records(benchmark::State& state) { list_file(state, "cp1251.txt"); }

}  // namespace

BENCHMARK(BM_list_commas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_list_records)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_list_cp1251_records)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
}
