// zodikon-cli loads SQLite and mdbtools (and with it GLib and PCRE2) only when
// a record command first needs them.
#include <gtest/gtest.h>

#include "support/batch_program.h"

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

}  // namespace
