// zodikon-cli loads SQLite and mdbtools (and with it GLib and PCRE2) only when
// a record command first needs them.
#include <gtest/gtest.h>

#include "support/batch_program.h"
#include "support/jet_example.h"

namespace {

class RecordLibraries : public BatchProgram {};

const char* const kRecordLibraries[] = {"libsqlite3.so", "libmdb.so", "libglib-2.0.so", "libpcre2-8.so"};

TEST_F(RecordLibraries, LoadedByTheFirstRecordCommandOnly) {
    const std::string chart = "set name Test\nset year 1963\nset month 03\nset day 17\nset time 05.07\nNATAL\nprint natal\n";
    ASSERT_EQ(run(chart, "", "env LD_DEBUG=files"), 0) << err;
    for (const char* library : kRecordLibraries) EXPECT_EQ(err.find(library), std::string::npos) << library;
    EXPECT_NE(out.find("AS "), std::string::npos) << out;

    // Saving the chart as a record opens the store: SQLite comes then, and
    // the record is written through it.
    ASSERT_EQ(run(chart + "save\nclick frmigrachi.cmdUpdate\nclick frmigrachi.cmdClose\nload\ndump frmigrachi\n", "",
                  "env LD_DEBUG=files"),
              0)
        << err.substr(err.size() > 3000 ? err.size() - 3000 : 0);
    EXPECT_NE(err.find("file=libsqlite3.so"), std::string::npos);
    EXPECT_NE(out.find("Test"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "Kartica.sqlite"));
}

// Without SQLite (hidden here in a mount namespace of the test's own) the
// first record command says which library is missing and the run ends.
TEST_F(RecordLibraries, AMissingLibraryIsNamed) {
    char real[4096] = {};
    const ssize_t n = ::readlink("/lib/x86_64-linux-gnu/libsqlite3.so.0", real, sizeof real - 1);
    if (n <= 0 || std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace to hide the library in";
    const std::string library = "/lib/x86_64-linux-gnu/" + std::string(real);
    std::ofstream(dir / "script.txt") << "set name Test\nset year 1963\nsave\n";
    const std::string cmd = "cd '" + dir.string() + "' && unshare -m sh -c 'mount --bind /dev/null " + library +
                            " && exec " + ZK_CLI_BINARY + " script.txt' > out.txt 2> err.txt";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 3);
    EXPECT_NE(read_all(dir / "err.txt").find("zodikon: библиотеката libsqlite3.so.0 не може да се зареди ("),
              std::string::npos)
        << read_all(dir / "err.txt");
}

// The old records' library is loaded before the child that reads the file
// is started: a missing one is named in the message, not taken for a lack of
// memory in the child.
TEST_F(RecordLibraries, AMissingJetLibraryIsNamedBeforeTheFileIsRead) {
    char real[4096] = {};
    const ssize_t n = ::readlink("/lib/x86_64-linux-gnu/libmdb.so.3", real, sizeof real - 1);
    if (n <= 0 || std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace to hide the library in";
    const std::string jet = gunzip(kJet3Example);
    if (jet.empty()) GTEST_SKIP() << "the Jet example file is not installed";
    std::ofstream(dir / "Kartica.mdb", std::ios::binary) << jet;
    const std::string library = "/lib/x86_64-linux-gnu/" + std::string(real);
    std::ofstream(dir / "script.txt") << "load\n";
    const std::string cmd = "cd '" + dir.string() + "' && unshare -m sh -c 'mount --bind /dev/null " + library +
                            " && exec " + ZK_CLI_BINARY + " script.txt' > out.txt 2> err.txt";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    const std::string err = read_all(dir / "err.txt");
    EXPECT_NE(err.find("библиотеката libmdb.so.3 не може да се зареди"), std::string::npos) << err;
    EXPECT_EQ(err.find("недостиг на памет"), std::string::npos) << err;
}

}  // namespace
