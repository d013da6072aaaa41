// Old Jet files are untrusted input: each is checked before the reading
// library sees it, and the library runs in a child process whose faults come
// back as a message.  The mutation loop is seeded, so a failing case repeats;
// ZK_FUZZ_CASES sets how many run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "records/child_run.h"
#include "records/records.h"
#include "support/jet_example.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That test sits in
// an #if of its own because a compiler without __has_feature could not parse the call.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The start of a Jet file: its signature and version byte, then zeros up to
// `pages` pages of the version's size.
std::string jet_header(unsigned char version, std::size_t pages) {
    // The length is given because the text holds zero bytes: 4 bytes, 15 letters and a closing
    // zero make 20, which puts the version byte at offset 20.
    std::string b("\0\1\0\0Standard Jet DB\0", 20);
    b += static_cast<char>(version);
    // Version 0 has pages of 2048 bytes and the others 4096, so jet_header(0, 4) is 8192 bytes
    // long and jet_header(1, 3) is 12288.
    b.resize(pages * (version == 0 ? 2048 : 4096), '\0');
    return b;
}

class MdbFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_mdb_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = dir / "Kartica.mdb";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // reader opens the file; trunc drops a longer earlier case.
    void write(const std::string& bytes) { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; }
    std::filesystem::path dir, file;
};

}  // namespace

TEST(ChildRun, WhateverTheWorkDoesAResultOrAMessageComesBack) {
    struct Case {
        const char* what;
        std::function<std::string()> work;
        const char* result;  // nullptr: a message holding `message`
        const char* message;  // or the other, after a '|'
    };
    // The spinning case accepts two messages, since either the processor time or the elapsed time
    // may run out first. The pausing case uses no processor time, so only elapsed time can end it.
    // The first case has a zero at index 6, which would end a plain C string, so both sides give
    // their length.
    const Case cases[] = {
        {"returns", [] { return std::string("ред\0с нула", 15); }, "ред\0с нула", ""},
        {"aborts", []() -> std::string { std::abort(); }, nullptr, "SIGABRT"},
        {"throws", []() -> std::string { throw std::runtime_error("x"); }, nullptr, "не успя"},
        {"spins", []() -> std::string { for (volatile unsigned i = 0;; i = i + 1) {} }, nullptr,
         "процесорно време|продължи над"},
        {"blocks", []() -> std::string { ::pause(); return {}; }, nullptr, "продължи над"},
        {"floods", [] { return std::string(3 << 20, 'x'); }, nullptr, "резултатът е над"},
        {"eats memory",
         []() -> std::string {
             // The vector keeps hold of the blocks, so use grows by 1 MiB a turn until an
             // allocation fails under the 256 MiB limit; the message is then the same as for a
             // thrown exception.
             std::vector<std::unique_ptr<char[]>> all;
             for (;;) {
                 all.emplace_back(new char[1 << 20]);
                 all.back()[0] = 1;
             }
         },
         nullptr, "не успя"},
    };
    ChildLimits limits;
    limits.seconds = 1;
    limits.memory = std::size_t(256) << 20;
    // 2 MiB, so the 3 MiB result of the flooding case goes over it.
    limits.output = std::size_t(2) << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No address-space limit under the sanitizer: its shadow needs the room.
        if (kSanitized && std::string(c.what) == "eats memory") continue;
        // Starts with other text to show that a failed run empties the result instead of leaving
        // the old one.
        std::string out = "old";
        const std::string why = run_in_child(c.work, limits, out);
        if (c.result) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(out, std::string(c.result, 15));
        } else {
            // Without a bar both parts are the same text, so the check below needs no separate
            // branch.
            const std::string m = c.message, one = m.substr(0, m.find('|'));
            const std::string other = m.find('|') == std::string::npos ? one : m.substr(m.find('|') + 1);
            EXPECT_TRUE(why.find(one) != std::string::npos || why.find(other) != std::string::npos) << why;
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(MdbFile, OnlyAWholeJetFileReachesTheLibrary) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* refusal;  // "" when the file may be read
    };
    // Whole files of 8192 and 12288 bytes, which the cases below lengthen or cut: 2048 * 3 + 1751
    // ends inside the fourth page, and 2048 bytes more make the Jet 4 file three and a half pages.
    const std::string jet3 = jet_header(0, 4), jet4 = jet_header(1, 3);
    const Case cases[] = {
        {"Jet 3, whole pages", jet3, ""},
        {"Jet 4, whole pages", jet4, ""},
        {"a line end after the last page", jet3 + "\r\n", ""},
        {"cut inside a page", jet3.substr(0, 2048 * 3 + 1751), "цял брой страници"},
        {"Jet 4 with a Jet 3 page more", jet4 + std::string(2048, '\0'), "цял брой страници"},
        {"three bytes after the last page", jet3 + "xyz", "цял брой страници"},
        {"two pages", jet_header(0, 2), "цял брой страници"},
        {"no Jet signature", "\0\1\0\0Standard ACE DB" + jet3.substr(19), "не е база данни"},
        {"a version the library is not given", jet_header(7, 3), "не е база данни"},
        {"a text file", "\"Ана\",1963,3,17,5.00,-2,-24.45,42.09\r\n", "не е база данни"},
        {"empty", "", "не е база данни"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        const std::string why = check_mdb_file(file);
        // These files are only checked, not read: beyond the header they are zeros and hold no
        // table.
        if (!*c.refusal) {
            EXPECT_EQ(why, "");
            continue;
        }
        EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        std::string error;
        EXPECT_FALSE(read_mdb_table(file, "igrachi", error));
        // The same words from both functions show that the reader passes on the refusal of the
        // check.
        EXPECT_EQ(error, why);
    }
    // Not a regular file: never opened, so a FIFO cannot block.
    std::filesystem::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_NE(check_mdb_file(file).find("не е обикновен файл"), std::string::npos);
    EXPECT_NE(check_mdb_file(dir).find("не е обикновен файл"), std::string::npos);
    // A file that passes the check but holds nothing the library can read.
    std::filesystem::remove(file);
    // Only some message is required, as its wording depends on how the reading fails.
    write(jet_header(0, 5));
    std::string error;
    EXPECT_FALSE(read_mdb_table(file, "igrachi", error));
    EXPECT_NE(error, "");
}

TEST_F(MdbFile, MutatedJetFilesGiveRowsOrAMessage) {
    if (!std::filesystem::exists(kJet3Example))
        GTEST_SKIP() << kJet3Example << " is missing (apt-get install fp-units-db)";
    const std::string seed = gunzip(kJet3Example);
    ASSERT_GT(seed.size(), 8192u);
    const char* env = std::getenv("ZK_FUZZ_CASES");
    const int cases = env ? std::atoi(env) : 300;
    // The generator gives the same numbers everywhere, but the distribution over them may differ
    // between standard libraries, so a case number repeats only with the same one.
    std::mt19937 rng(19);
    // Gives an index from 0 to n - 1; n must not be 0, or n - 1 wraps round.
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    int rows = 0, refused = 0, messages = 0;
    for (int k = 0; k < cases; ++k) {
        std::string bytes = seed;
        // The four kinds take turns, so the usual 300 cases give 75 of each, and the case number
        // tells the kind.
        switch (k % 4) {
        case 0:  // cut anywhere
            // The new length is below the old one, so at least one byte is lost, and the file may
            // become empty.
            bytes.resize(pick(bytes.size()));
            break;
        case 1:  // a few bytes anywhere
            for (std::size_t n = 1 + pick(16); n > 0; --n) bytes[pick(bytes.size())] = static_cast<char>(pick(256));
            break;
        case 2:  // bytes of the catalogue and table pages
            // Pages 1 to 4 only: page 0 with the signature and the length stay as they were, so
            // the damage falls on what the library parses.
            for (std::size_t n = 1 + pick(8); n > 0; --n)
                bytes[2048 * (1 + pick(4)) + pick(2048)] = static_cast<char>(pick(256));
            break;
        default:  // a page copied over another
            // The length stays the same. The compiler chooses which pick is drawn first, so source
            // and target may swap between compilers; they may also be the same page.
            bytes.replace(2048 * pick(bytes.size() / 2048), 2048, bytes, 2048 * pick(bytes.size() / 2048), 2048);
        }
        write(bytes);
        std::string error;
        const std::optional<MdbTable> t = read_mdb_table(file, "fpdev", error);
        if (t) {
            ++rows;
            // Rows must be as wide as the column list, as callers index both by the same number.
            for (const auto& row : t->rows) ASSERT_EQ(row.size(), t->columns.size()) << "case " << k;
        } else {
            ASSERT_NE(error, "") << "case " << k;
            // Checking the file again tells a refusal before reading from a message out of the
            // reading itself.
            ++(check_mdb_file(file).empty() ? messages : refused);
        }
    }
    std::printf("%d mutated files: %d read, %d refused before reading, %d with a message from the reading\n", cases,
                rows, refused, messages);
}
