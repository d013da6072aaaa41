// The record libraries are reached through functions of the program that
// forward to the library's, looked up on the first call
// (core/record_libraries.cpp): a call must reach the library with every
// argument as the caller passed it, in registers and on the stack alike.
// The test itself links SQLite, for what the records code does not call.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>

TEST(RecordLibraries, AFirstCallKeepsItsArguments) {
    // Variadic (the count of vector registers in rax), with more integers and
    // doubles than there are argument registers, so some go on the stack.
    char* text = ::sqlite3_mprintf("%d %d %d %d %d %d %d %s %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %lld",
                                   1, 2, 3, 4, 5, 6, 7, "seven", 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5,
                                   static_cast<long long>(1) << 40);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "1 2 3 4 5 6 7 seven 0.50 1.50 2.50 3.50 4.50 5.50 6.50 7.50 8.50 9.50 1099511627776");
    ::sqlite3_free(text);

    // A double in a vector register and integers beside it, first calls each.
    sqlite3* db = nullptr;
    ASSERT_EQ(::sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(::sqlite3_prepare_v3(db, "select ?1 * 2, ?2 + 1", -1, 0, &st, nullptr), SQLITE_OK);
    EXPECT_EQ(::sqlite3_bind_double(st, 1, -24.45), SQLITE_OK);
    EXPECT_EQ(::sqlite3_bind_int64(st, 2, (static_cast<sqlite3_int64>(1) << 50)), SQLITE_OK);
    ASSERT_EQ(::sqlite3_step(st), SQLITE_ROW);
    EXPECT_DOUBLE_EQ(::sqlite3_column_double(st, 0), -48.9);
    EXPECT_EQ(::sqlite3_column_int64(st, 1), (static_cast<sqlite3_int64>(1) << 50) + 1);
    ::sqlite3_finalize(st);
    ::sqlite3_close(db);
}
