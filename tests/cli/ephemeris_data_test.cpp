// zodikon-cli with its ephemeris data in a folder the user names (SE_EPHE_PATH):
// missing, damaged or special files, and a delta T table of the user's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>

#include "support/batch_program.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPackageFolder = "/usr/share/libswe/ephe";
const std::string kBirth = "set year 1963\nset month 03\nset day 17\nset time 05.07\nNATAL\nprint natal\n";

class EphemerisData : public BatchProgram {
protected:
    void SetUp() override {
        BatchProgram::SetUp();
        if (!fs::exists(kPackageFolder / "sepl_18.se1")) GTEST_SKIP() << "the data package is not installed";
        ephe = dir / "ephe";
        fs::create_directories(ephe);
    }
    void copy_data_files() {
        for (const char* f : {"sepl_18.se1", "semo_18.se1"})
            fs::copy_file(kPackageFolder / f, ephe / f, fs::copy_options::overwrite_existing);
    }
    // Runs the script with the data folder named in SE_EPHE_PATH; never waits
    // longer than 20 s.
    int run_with_folder(const std::string& script) {
        return run(script, "", "timeout 20 env SE_EPHE_PATH='" + ephe.string() + "' XDG_CACHE_HOME='" +
                                   (dir / "cache").string() + "'");
    }
    fs::path ephe;
};

}  // namespace

TEST_F(EphemerisData, WithoutDataFilesTheChartSaysWhichEphemerisServed) {
    ASSERT_EQ(run_with_folder(kBirth + "NATAL\ndump\n"), 0) << err;
    EXPECT_NE(out.find("б 13Л"), std::string::npos) << "the chart is still shown";
    const std::string notice = "Файловете с данни на ефемеридата не са намерени в \"" + ephe.string() + "\"";
    const std::size_t first = err.find(notice);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_NE(err.find("SE_EPHE_PATH"), std::string::npos);
    EXPECT_EQ(err.find(notice, first + 1), std::string::npos) << "said once per run";
    EXPECT_NE(out.find("\"ephemeris\": \"analytical: the data files in " + ephe.string() + " did not serve\""),
              std::string::npos)
        << out;

    // With the files there nothing is said, and dump has no such line.
    copy_data_files();
    ASSERT_EQ(run_with_folder(kBirth + "dump\n"), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.find("\"ephemeris\""), std::string::npos);
    // Outside the data files' years the analytical ephemeris is expected.
    ASSERT_EQ(run_with_folder("set year 1700\nNATAL\n"), 0);
    EXPECT_EQ(err, "");
}

TEST_F(EphemerisData, ADamagedOrSpecialDataFileIsNamedAndNoChartComesFromIt) {
    struct Case {
        const char* name;
        void (*damage)(const fs::path& file);
        const char* reason;
    };
    const Case cases[] = {
        {"one byte short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }, "дължината му"},
        {"empty", [](const fs::path& f) { fs::resize_file(f, 0); }, "празен е"},
        {"10 GB", [](const fs::path& f) { fs::resize_file(f, 10ull << 30); }, "по-голям е"},
        {"a link to /dev/zero",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink("/dev/zero", f);
         },
         "не е обикновен файл"},
        // Must not block the first chart for ever.
        {"a FIFO",
         [](const fs::path& f) {
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         "не е обикновен файл"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copy_data_files();
        fs::remove(dir / "natal$.txt");
        c.damage(ephe / "sepl_18.se1");
        ASSERT_EQ(run_with_folder(kBirth), 0) << err;
        EXPECT_NE(err.find("Файлът с данни на ефемеридата \"" + (ephe / "sepl_18.se1").string() + "\" не е използван"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(err.find("Датата е извън обхвата"), std::string::npos) << "the date is not to blame";
        EXPECT_EQ(err.find("не са намерени"), std::string::npos) << "the file was found, and refused";
        EXPECT_EQ(out, "") << "no chart shown";
        EXPECT_FALSE(fs::exists(dir / "natal$.txt")) << "no chart written";
        fs::remove(ephe / "sepl_18.se1");
    }
}

TEST_F(EphemerisData, ADeltaTTableIsReadThroughOurChecks) {
    copy_data_files();
    const std::string script = "setting deltat measured\nset year 2021\nset month 6\nset day 1\nset time 12.00\n"
                               "NATAL\nprint natal\n";
    ASSERT_EQ(run_with_folder(script), 0) << err;
    const std::string builtin = out;
    ASSERT_FALSE(builtin.empty());
    struct Case {
        const char* name;
        const char* table;  // nullptr: a FIFO
        const char* said;   // part of the message; "" for none
    };
    const Case cases[] = {
        {"a heading without #", "Year DeltaT\n2020 69.36\n", "ред 1 (\"Year DeltaT\")"},
        {"a value of 115 days", "2020 69.36\n2021 9999999\n", "ред 2"},
        {"a FIFO", nullptr, "не е обикновен файл"},
        // 100 s more than measured: the Moon moves by close to a minute of arc.
        {"good values", "# year, seconds\n2020 169.36\n2021 169.36\n2022 169.36\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path table = ephe / "sedeltat.txt";
        fs::remove(table);
        if (c.table)
            std::ofstream(table, std::ios::binary) << c.table;
        else
            ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0);
        ASSERT_EQ(run_with_folder(script), 0) << err;
        if (*c.said) {
            // The chart is cast with the library's own values, not months late.
            EXPECT_EQ(out, builtin);
            EXPECT_NE(err.find("Таблицата на делта T \"" + table.string() + "\""), std::string::npos) << err;
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
            EXPECT_NE(out, builtin) << "the checked table is the one the library uses";
        }
    }
}

// Copies of the data files damaged at random (cut, zeroed blocks, flipped
// bytes, junk appended): the program never crashes or hangs, and each chart
// is either listed or refused with a message naming the damage.
// ZK_FUZZ_CASES sets how many copies (default 30).
TEST_F(EphemerisData, RandomlyDamagedDataFilesGiveAChartOrAMessage) {
    const char* env = std::getenv("ZK_FUZZ_CASES");
    const int cases = env ? std::max(1, std::atoi(env)) : 30;
    std::mt19937 rng(20270103);
    const std::string script = "set year 1801\nNATAL\nprint natal\nset year 1963\nNATAL\nprint natal\n"
                               "set year 2099\nNATAL\nprint natal\n";
    for (int n = 0; n < cases; ++n) {
        copy_data_files();
        const fs::path file = ephe / (rng() % 2 ? "sepl_18.se1" : "semo_18.se1");
        std::string bytes = read_all(file);
        const auto at = [&](std::size_t size) { return static_cast<std::size_t>(rng() % std::max<std::size_t>(size, 1)); };
        const int kind = static_cast<int>(rng() % 5);
        switch (kind) {
        case 0: bytes.resize(at(bytes.size())); break;
        case 1: {
            const std::size_t p = at(bytes.size()) & ~std::size_t{4095};
            std::fill(bytes.begin() + p, bytes.begin() + std::min(bytes.size(), p + 4096), '\0');
            break;
        }
        case 2:
            for (int k = 0; k < 20; ++k) bytes[at(bytes.size())] ^= static_cast<char>(1 + rng() % 255);
            break;
        case 3: bytes += std::string(1 + at(5000), '\x7f'); break;
        case 4:
            // The header and the index behind it.
            for (int k = 0; k < 4; ++k) bytes[at(2000)] ^= static_cast<char>(1 + rng() % 255);
            break;
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        SCOPED_TRACE("case " + std::to_string(n) + ", damage " + std::to_string(kind) + " of " + file.string());
        const int rc = run_with_folder(script);
        ASSERT_EQ(rc, 0) << err;
        std::size_t listed = 0;
        for (std::size_t p = out.find("\nAS "); p != std::string::npos; p = out.find("\nAS ", p + 1)) ++listed;
        if (listed < 3) {
            EXPECT_TRUE(err.find("не е използван") != std::string::npos || err.find("са повредени") != std::string::npos)
                << "a chart neither listed nor refused: " << err;
        }
    }
}

// The chart table refuses a record's row as NATAL refuses its chart: with the
// damaged file named in the row's error column and a failing exit status.
TEST_F(EphemerisData, TheChartTableGivesAnErrorRowForADamagedDataFile) {
    copy_data_files();
    fs::resize_file(ephe / "sepl_18.se1", fs::file_size(ephe / "sepl_18.se1") - 1);
    std::ofstream(dir / "records.txt", std::ios::binary) << "\"Иван Петров\",1963,03,17,05.00,-2,-24.45,42.09\r\n";
    const std::string cmd = "cd '" + dir.string() + "' && timeout 20 env SE_EPHE_PATH='" + ephe.string() +
                            "' XDG_CACHE_HOME='" + (dir / "cache").string() + "' '" + ZK_CLI_BINARY +
                            "' --table records.txt > out.txt 2> err.txt";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1) << "a row failed";
    const std::string table = read_all(dir / "out.txt");
    const std::size_t row = table.find("\r\n") + 2;
    ASSERT_NE(row, std::string::npos + 2) << table;
    EXPECT_EQ(table.compare(row, std::string("Иван Петров,,").size(), "Иван Петров,,"), 0) << "no positions: " << table;
    EXPECT_NE(table.find("sepl_18.se1", row), std::string::npos) << "the error column names the file: " << table;
}

// The chart table says what the program says elsewhere when the data files
// did not serve; and a folder list may be separated by ';' as the library
// takes it.
TEST_F(EphemerisData, TheChartTableTellsWhichEphemerisServedAndFoldersMaySplitOnSemicolons) {
    std::ofstream(dir / "records.txt", std::ios::binary) << "\"Иван Петров\",1963,03,17,05.00,-2,-24.45,42.09\r\n";
    auto table = [&](const std::string& path) {
        const std::string cmd = "cd '" + dir.string() + "' && timeout 20 env SE_EPHE_PATH='" + path + "' XDG_CACHE_HOME='" +
                                (dir / "cache").string() + "' '" + ZK_CLI_BINARY + "' --table records.txt > out.txt 2> err.txt";
        const int rc = std::system(cmd.c_str());
        err = read_all(dir / "err.txt");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    EXPECT_EQ(table(ephe.string()), 0);
    EXPECT_NE(err.find("не са намерени"), std::string::npos) << "no data files in the folder: " << err;
    // The data files in a second folder after ';': found, and checked (a
    // damaged copy is named).
    const fs::path second = dir / "second";
    fs::create_directories(second);
    for (const char* f : {"sepl_18.se1", "semo_18.se1"}) fs::copy_file(kPackageFolder / f, second / f);
    fs::resize_file(second / "sepl_18.se1", fs::file_size(second / "sepl_18.se1") - 1);
    EXPECT_EQ(table(ephe.string() + ";" + second.string()), 1);
    EXPECT_NE(read_all(dir / "out.txt").find((second / "sepl_18.se1").string()), std::string::npos)
        << read_all(dir / "out.txt");
}
