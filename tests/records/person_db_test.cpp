// The person database: the window's rows over the store, pending changes,
// the transfer into the main window, and old Jet files.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "session/fields.h"
#include "cli/script.h"
#include "records/exchange.h"
#include "records/records.h"
#include "session/commands.h"
#include "session/windows.h"
#include "support/jet_example.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"

namespace {

// Holds a single quote, a double quote, a semicolon and an SQL comment mark, so it would end a
// literal and start a second statement if it were pasted into SQL. Beginning with a Latin letter,
// it is also expected to sort before the Cyrillic names.
const char* kHostile = "O'Brien\"; DROP TABLE igrachi;--";

// Returns the bytes unconverted, so "\r\n" endings can be compared as they stand. A missing file
// reads as "" just like an empty one; a test that must tell the two apart asks the file system as
// well.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
}

// Runs SQL on the store behind the window's back; returns the first column of
// every row.
std::vector<std::string> sql(const std::filesystem::path& store, const std::string& statement) {
    // Uses a connection of its own, so what it reads is what has been stored, not what a window
    // still holds as pending.
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing database, which the tests that build a store by hand rely on.
    EXPECT_EQ(::sqlite3_open(store.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // Compiles the first statement of the text and ignores what follows it, so callers pass one
    // statement per call.
    EXPECT_EQ(::sqlite3_prepare_v2(db, statement.c_str(), -1, &st, nullptr), SQLITE_OK) << ::sqlite3_errmsg(db);
    std::vector<std::string> out;
    // A statement without result rows, such as a create or a delete, does its work in the first
    // step and leaves the list empty.
    while (::sqlite3_step(st) == SQLITE_ROW) {
        // SQLite converts the value to text: a REAL 5 comes back as "5.0", and a null pointer
        // stands for NULL. The pointer is good only until the next step or the finalize, hence the
        // copy into the list.
        const unsigned char* t = ::sqlite3_column_text(st, 0);
        out.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
    ::sqlite3_finalize(st);
    ::sqlite3_close(db);
    return out;
}

// Gives each test a folder of its own and two sessions working in it. s is the user being tested
// and other is a second user; they share nothing in memory, so one sees the other's work only
// through the store file.
class PersonDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time apart. Children forked
        // inside a test inherit the finished path, so they work in the parent's folder.
        dir = std::filesystem::temp_directory_path() / ("zk_db_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        start_test_session(s, dir);
        s.dialogs = &dialogs;
        // A second user on the same store.
        start_test_session(other, dir);
        // Separate dialogs let a test tell which of the two users was shown a message.
        other.dialogs = &other_dialogs;
        // Only the path is set here. Tests that expect a missing store depend on the file not
        // being created by the set-up.
        store = dir / "Kartica.sqlite";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // One row saved from the fields and stored, given in the grid a group of
    // the same name (these tests look at the group order).
    void save_row(const std::string& name, const std::string& time = "05.07") {
        // The remaining columns come from whatever the session's fields hold, so a caller wanting
        // another day or year sets Text4 or Text2 first. A failed ASSERT in here returns from this
        // helper, not from the calling test.
        s.fields.Text11 = name;
        s.fields.Text5 = time;
        run_command(s, "save");
        ASSERT_TRUE(records_part(s).frmigrachi.open);
        // The grid takes "row column value", for example "0 OTBORI Ана". The row number is read
        // from current because the window may already list other rows when the new one is added.
        ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", std::to_string(records_part(s).frmigrachi.current) + " OTBORI " + name),
                  "");
        // Has to come before the close: with the new row still pending, cmdClose would ask a
        // question instead of just closing.
        ASSERT_EQ(click_control(s, "frmigrachi.cmdUpdate"), "");
        ASSERT_EQ(click_control(s, "frmigrachi.cmdClose"), "");
    }
    // Gives one column in the order the window lists its rows, which is how the tests look at
    // sorting.
    std::vector<std::string> column(const char* name) {
        std::vector<std::string> v;
        for (const PersonRow& r : records_part(s).frmigrachi.rows) v.push_back(r.cell(name));
        return v;
    }
    std::filesystem::path dir, store;
    Session s, other;
    ListDialogs dialogs, other_dialogs;
};

}  // namespace

TEST_F(PersonDb, BatchSaveLoadAndTransferRoundTrip) {
    // The script saves, then overwrites the name, time and place with other values before loading.
    // What "print fields" shows for those can therefore only have come back through the store and
    // Command1.
    std::istringstream script(
        "set name Иван Петров\nset year 1963\nset month 03\nset day 17\nset time 05.07\n"
        "set zone -2\nset longitude -24.45\nset latitude 42.09\n"
        "save\nset frmigrachi.grdDataGrid 0 OTBORI Клиенти\nclick frmigrachi.cmdUpdate\nclick frmigrachi.cmdClose\n"
        "set name X\nset time 00.00\nset longitude 0\nset latitude 0\n"
        "load\nselect frmigrachi.grdDataGrid 0\nclick frmigrachi.Command1\nprint fields\ndump frmigrachi\n");
    std::ostringstream out, err;
    ASSERT_EQ(run_script(script, s, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    // The name comes back alone, whatever the group; 5 h 7 min reads back as
    // 5 h 7 min; longitude through shirina, latitude through daljina.
    EXPECT_EQ(out.str().substr(0, out.str().find('{')),
              "Иван Петров\r\n 1963\r\n 3\r\n 17\r\n 5.07\r\n-2\r\n-24.45\r\n 42.09\r\n");
    EXPECT_EQ(sql(store, "select OTBORI || '|' || IMENA from igrachi"), std::vector<std::string>{"Клиенти|Иван Петров"});
    // A successful transfer closes the window by itself; the script never clicks cmdClose after
    // Command1.
    EXPECT_NE(out.str().find("\"open\": false"), std::string::npos);
    // The time "05.07" is stored as two numbers, hour 5 and minute 7, and the longitude goes into
    // shirina. The ".0" is SQLite's text form of a REAL value.
    EXPECT_EQ(sql(store, "select shirina || ' ' || daljina || ' ' || Chas || ' ' || Minuta from igrachi"),
              std::vector<std::string>{"-24.45 42.09 5.0 7.0"});
    // Den must be stored as a number and OTBORI as text; a number kept as text would read "text"
    // in the first half.
    EXPECT_EQ(sql(store, "select typeof(Den) || typeof(OTBORI) from igrachi"), std::vector<std::string>{"realtext"});
}

// "save" and "save_txtfile" take the fields as a chart command does: a field
// it would refuse stores nothing and is named; the time is kept in whole
// minutes, rounded and carried.
TEST_F(PersonDb, SavedFieldsAreCheckedAndTheirMinutesCarried) {
    // One refused field per case: which text to spoil, with what, and the field name the message
    // must carry.
    struct Bad {
        const char* field;  // Text2..Text8 by their place in the table below
        int at;
        const char* text;
        const char* named;
    };
    // Most cases fail by themselves, such as month 13 or minute 60 in "05.60". The "31.02" case
    // fails only in combination: day 31 is in range, but the month is set to 02 as well, and the
    // day is the field named.
    for (const Bad& c : {Bad{"year", 0, "abc", "Година"}, Bad{"month", 1, "13", "Месец"}, Bad{"day", 2, "45", "Ден"},
                         Bad{"31.02", 2, "31", "Ден"}, Bad{"zone", 4, "99", "Зона"},
                         Bad{"latitude", 6, "95", "Географска ширина"}, Bad{"minutes", 3, "05.60", "Час"}}) {
        SCOPED_TRACE(c.field);
        // Starts the session afresh so that the text spoilt by the previous case does not cause
        // this refusal.
        start_test_session(s, dir);
        s.fields.Text11 = "Ана";
        if (std::string(c.field) == "31.02") s.fields.Text3 = "02";
        std::string* texts[] = {&s.fields.Text2, &s.fields.Text3, &s.fields.Text4, &s.fields.Text5,
                                &s.fields.Text6, &s.fields.Text7, &s.fields.Text8};
        *texts[c.at] = c.text;
        // Both commands must refuse the same texts with the same words, whether the target is the
        // store or the text file.
        for (const char* command : {"save", "save_txtfile"}) {
            dialogs.messages.clear();
            // A file name is ready in case the command asks for one, so the absence of people.txt
            // further down is due to the refusal and not to a dialog left unanswered.
            dialogs.answers = {std::string("people.txt")};
            run_command(s, command);
            ASSERT_EQ(dialogs.messages.size(), 1u) << command;
            EXPECT_NE(dialogs.messages[0].find(std::string("Полето \"") + c.named + "\""), std::string::npos)
                << dialogs.messages[0];
            EXPECT_FALSE(records_part(s).frmigrachi.open) << command;
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "people.txt"));
        // A refused save must not even create an empty store.
        EXPECT_FALSE(std::filesystem::exists(store));
    }
    // A date and time as typed, with the two forms they must take: separate numbers in the store,
    // and one "hour.minutes" number in the record file.
    struct Carry {
        const char* date;  // year, month, day
        const char* time;
        const char* stored;  // Godina Mesec Den Chas Minuta
        const char* line;    // the record file's date and time
    };
    // The digits after the point are minutes, so "12.3" is 12 h 30 min. "05.599" is 59.9 minutes,
    // which rounds to 60 and becomes 6:00. "23.595" rounds up to 24:00 and carries through day,
    // month and year to 1 January 1964. After 4 October 1582 the next day is the 15th, where the
    // Gregorian calendar begins.
    const Carry carries[] = {{"1963 3 17", "05.07", "1963 3 17 5 7", "1963,3,17,5.07"},
                             {"1963 3 17", "05.599", "1963 3 17 6 0", "1963,3,17,6.00"},
                             {"1963 3 17", "12.3", "1963 3 17 12 30", "1963,3,17,12.30"},
                             {"1963 12 31", "23.595", "1964 1 1 0 0", "1964,1,1,0.00"},
                             {"1582 10 4", "23.599", "1582 10 15 0 0", "1582,10,15,0.00"}};
    for (const Carry& c : carries) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        // The query below expects a single row, so each case starts without a store, and without
        // the text file of the case before.
        std::filesystem::remove(store);
        std::filesystem::remove(dir / "people.txt");
        start_test_session(s, dir);
        s.fields.Text11 = "Ана";
        std::istringstream date(c.date);
        date >> s.fields.Text2 >> s.fields.Text3 >> s.fields.Text4;
        s.fields.Text5 = c.time;
        dialogs.messages.clear();
        dialogs.answers = {std::string("people.txt")};
        // The text file is written before the window opens, from the same fields, so both forms
        // come from one input.
        run_command(s, "save_txtfile");
        run_command(s, "save");
        click_control(s, "frmigrachi.cmdUpdate");
        // The streamed text is evaluated only when the expectation fails, so the first message is
        // not looked up in an empty list.
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
        // The casts drop the ".0" of the REAL columns, so the row can be compared with the plain
        // whole numbers of the table.
        EXPECT_EQ(sql(store, "select cast(Godina as int) || ' ' || cast(Mesec as int) || ' ' || cast(Den as int) || ' ' "
                             "|| cast(Chas as int) || ' ' || cast(Minuta as int) from igrachi"),
                  std::vector<std::string>{c.stored});
        // Zone, longitude and latitude are the values the session starts with; the cases change
        // only the name, date and time.
        EXPECT_EQ(slurp(dir / "people.txt"), std::string("\"Ана\",") + c.line + ",-2,-24.45,42.09\r\n");
        // The stored row goes back into the fields, which the charts take.
        click_control(s, "frmigrachi.Command1");
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
        EXPECT_FALSE(records_part(s).frmigrachi.open);
        // An empty answer means the fields are accepted. A time stored as 5 h 60 min instead of
        // being carried would be refused at this point or already by the transfer.
        EXPECT_EQ(check_fields(s.fields), "");
    }
}

// A row saved from the fields has no group: it goes back into the fields and
// out to an AAF file as any other, by its name alone.
TEST_F(PersonDb, ARowWithoutAGroupIsTakenByItsNameAlone) {
    set_birth_1963(s.fields);
    s.fields.Text11 = "Иван Петров";
    run_command(s, "save");
    click_control(s, "frmigrachi.cmdUpdate");
    ASSERT_EQ(records_part(s).frmigrachi.rows.size(), 1u);
    // A copy, because the window's row list is not to be relied on after the transfer further down
    // closes the window.
    const PersonRow row = records_part(s).frmigrachi.rows[0];
    EXPECT_EQ(row.cell("OTBORI"), "");
    Fields f;
    // Converts the row without any window: "" means that all needed columns were usable, and f is
    // then filled.
    EXPECT_EQ(person_row_fields(row, f), "");
    EXPECT_EQ(f.Text11, "Иван Петров");
    int written = 0;
    std::vector<std::string> skipped;
    // The exporter is given pointers to the rows, so row has to outlive the call. A row it cannot
    // write would be listed in skipped and missing from written.
    ASSERT_EQ(export_aaf_file(dir / "out.aaf", {&row}, written, skipped), "");
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(skipped.empty()) << skipped[0];
    // The same row once more, this time through the window, where a missing group must not count
    // as an empty column.
    click_control(s, "frmigrachi.Command1");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    EXPECT_EQ(s.fields.Text11, "Иван Петров");
}

TEST_F(PersonDb, RowsInGroupOrderAndHostileNamesAsTyped) {
    // The names are saved out of order, so the order found after loading comes from sorting and
    // not from insertion.
    for (const char* name : {"Вера", "Ана", kHostile, "Борис"}) save_row(name);
    run_command(s, "load");
    EXPECT_EQ(column("OTBORI"), (std::vector<std::string>{kHostile, "Ана", "Борис", "Вера"}));
    // save_row gives each row its own name as group, so the two columns must be equal; a cell
    // mixed up between rows would show here.
    EXPECT_EQ(column("imena"), column("OTBORI"));  // columns named in any case
    // An edit in the grid with the same text, stored and read again.
    EXPECT_EQ(set_control(s, "frmigrachi.grdDataGrid", std::string("3 IMENA ") + kHostile + " 2"), "");
    // Update writes the edit and Refresh reads the rows again, so the cell checked next comes from
    // the store and not from the edit in memory.
    EXPECT_EQ(click_control(s, "frmigrachi.cmdUpdate"), "");
    EXPECT_EQ(click_control(s, "frmigrachi.cmdRefresh"), "");
    // Only the name of row 3 was changed. Its group is still Вера, so it keeps the last place
    // after the refresh.
    EXPECT_EQ(records_part(s).frmigrachi.rows[3].cell("IMENA"), std::string(kHostile) + " 2");
    // Four rows also show that the table still exists: the DROP TABLE inside the name stayed plain
    // data.
    EXPECT_EQ(sql(store, "select count(*) from igrachi"), std::vector<std::string>{"4"});
    EXPECT_TRUE(dialogs.messages.empty());
    // A number column takes numbers only.
    EXPECT_EQ(set_control(s, "frmigrachi.grdDataGrid", "0 Den 1; DROP TABLE igrachi"),
              "Колоната \"Ден\" приема число, не \"1; DROP TABLE igrachi\".");
    // The refused text must leave the row as it was, without a pending change.
    EXPECT_FALSE(records_part(s).frmigrachi.pending());
}

TEST_F(PersonDb, AStoreWithColumnsInOtherCaseWorksAlike) {
    {
        // An empty file is an empty database to SQLite, so the table can be created in it by hand.
        std::ofstream(store).close();
        // The table name and several columns differ in case from the window's own, the name stands
        // before the group, and there is no id column.
        sql(store, "create table IGRACHI (imena TEXT, OTBORI TEXT, DEN REAL, MESEC REAL, GODINA REAL, CHAS REAL, "
                   "MINUTA REAL, ZONA REAL, SHIRINA REAL, DALJINA REAL)");
        // The name is 'B' and the group 'A', so reading the columns by position instead of by name
        // would put "A" into Text11 below.
        sql(store, "insert into IGRACHI values ('B', 'A', 17, 3, 1963, 5, 7, -2, -24.45, 42.09)");
    }
    run_command(s, "load");
    ASSERT_EQ(records_part(s).frmigrachi.rows.size(), 1u) << (dialogs.messages.empty() ? "" : dialogs.messages[0]);
    // The grid is given the column in a third spelling, neither the store's DEN nor the Den used
    // elsewhere.
    ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", "0 den 18"), "");
    click_control(s, "frmigrachi.cmdUpdate");
    click_control(s, "frmigrachi.Command1");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    EXPECT_EQ(s.fields.Text11, "B");
    // The transfer writes numbers with a place for the sign: 18 becomes " 18", while a negative
    // one such as "-2" fills that place with its minus.
    EXPECT_EQ(s.fields.Text4, " 18");
    EXPECT_EQ(s.fields.Text5, " 5.07");
    // A single row with the new day shows that the stored row was changed in place, though this
    // table has no id column of its own.
    EXPECT_EQ(sql(store, "select DEN from igrachi"), std::vector<std::string>{"18.0"});
}

TEST_F(PersonDb, ClosingWithPendingChangesAsks) {
    save_row("Ана");
    struct Case {
        Choice answer;
        bool open_after;
        const char* stored;
    };
    // Cancel keeps the window and the change, No closes and drops the change, Yes stores it and
    // closes. Yes comes last because it alters the stored name that the other two cases compare
    // with.
    for (const Case& c : {Case{Choice::Cancel, true, "Ана"}, Case{Choice::No, false, "Ана"},
                          Case{Choice::Yes, false, "Бета"}}) {
        run_command(s, "load");
        ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", "0 IMENA Бета"), "");
        // Cleared so that the count below covers this close alone.
        dialogs.questions.clear();
        dialogs.choices = {c.answer};
        EXPECT_EQ(click_control(s, "frmigrachi.cmdClose"), "");
        EXPECT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(records_part(s).frmigrachi.open, c.open_after);
        EXPECT_EQ(sql(store, "select IMENA from igrachi"), std::vector<std::string>{c.stored});
        if (c.open_after) {
            // Cancel must not lose the edit. The window is then closed with No so that the next
            // case can load the untouched row.
            EXPECT_TRUE(records_part(s).frmigrachi.pending());
            dialogs.choices = {Choice::No};
            click_control(s, "frmigrachi.cmdClose");
        }
    }
    // Nothing pending: no question.  A new line left empty is nothing to store.
    run_command(s, "load");
    // The added line has no cell filled in, so closing must treat it as if it had not been added.
    click_control(s, "frmigrachi.cmdAdd");
    dialogs.questions.clear();
    click_control(s, "frmigrachi.cmdClose");
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_FALSE(records_part(s).frmigrachi.open);
}

TEST_F(PersonDb, UpdateStoresAllOrNothingAndShowsTheEnginesWords) {
    for (const char* name : {"Ана", "Борис"}) save_row(name);
    run_command(s, "load");
    ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", "0 IMENA Ани"), "");
    ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", "1 IMENA Боби"), "");
    // Row 0 is edited first and deleted afterwards, so the pending work is one deletion, of Ана,
    // and one edit, of Борис.
    ASSERT_EQ(select_control(s, "frmigrachi.grdDataGrid", 0, false), "");
    click_control(s, "frmigrachi.cmdDelete");
    // The row leaves the grid at once, but the store keeps it until Update.
    EXPECT_EQ(records_part(s).frmigrachi.rows.size(), 1u);
    // Someone else removes Борис meanwhile: the first change must not stay alone.
    sql(store, "delete from igrachi where OTBORI = 'Борис'");
    // The edit of Борис finds no stored row any more, which makes the whole Update fail.
    click_control(s, "frmigrachi.cmdUpdate");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Ана is still stored under her old name: her deletion was part of the failed Update and had
    // to be undone with it.
    EXPECT_EQ(sql(store, "select IMENA from igrachi"), std::vector<std::string>{"Ана"});
    EXPECT_TRUE(records_part(s).frmigrachi.open);
    // The changes stay pending, so the second Update below has something to write and reaches the
    // engine.
    EXPECT_TRUE(records_part(s).frmigrachi.pending());
    // An engine error in its own words.
    sql(store, "drop table igrachi");
    click_control(s, "frmigrachi.cmdUpdate");
    // The list was not cleared, so two messages mean one from each Update.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].find("no such table: igrachi"), std::string::npos) << dialogs.messages[1];
    EXPECT_TRUE(records_part(s).frmigrachi.open);
}

TEST_F(PersonDb, TransferWithNoRowOrAnEmptyColumnChangesNoField) {
    run_command(s, "load");  // an empty store
    // A copy taken before either attempt; both refused transfers are compared with it.
    const Fields before = s.fields;
    click_control(s, "frmigrachi.Command1");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("Няма избран запис"), std::string::npos);
    click_control(s, "frmigrachi.cmdAdd");
    // Group and name are filled in on the new line, so only the number columns are left to
    // complain about.
    ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", "0 OTBORI G"), "");
    ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", "0 IMENA N"), "");
    click_control(s, "frmigrachi.Command1");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // The message lists the empty columns together, by their headers, instead of stopping at the
    // first.
    EXPECT_NE(dialogs.messages[1].find("Ден, Месец"), std::string::npos) << dialogs.messages[1];
    EXPECT_EQ(s.fields.Text11, before.Text11);
    EXPECT_EQ(s.fields.Text5, before.Text5);
    // A refused transfer leaves the window open, so the row can be completed.
    EXPECT_TRUE(records_part(s).frmigrachi.open);
}

TEST_F(PersonDb, TwoUsersOnOneStoreLoseNeitherOnesChanges) {
    // What the other user does, then this one, on the same stored row; what
    // is stored once this user has pressed Update twice.
    struct Case {
        const char* other_edit;  // "" deletes the row
        const char* my_edit;     // "" deletes the row
        bool mine_still_pending;
        const char* stored;      // IMENA || Den, "" for no row
    };
    // With different columns changed, mine is reported, stays pending, and goes in with the second
    // Update: "Ани 28.0". With the same column, or when one side deletes the row, the stored state
    // wins and mine is dropped: "Ани 17.0" or no row. Writing 17 over 17 is no change, so in the
    // last case mine is stored at once.
    for (const Case& c : {Case{"0 IMENA Ани", "0 Den 28", true, "Ани 28.0"},
                          Case{"0 IMENA Ани", "0 IMENA Боби", false, "Ани 17.0"},
                          Case{"", "0 Den 28", false, ""},
                          Case{"0 IMENA Ани", "", false, "Ани 17.0"},
                          Case{"0 Den 17", "0 IMENA Боби", false, "Боби 17.0"}}) {
        SCOPED_TRACE(std::string(c.other_edit) + " / " + c.my_edit);
        std::filesystem::remove(store);
        // Fixes the day every case starts from; the "17.0" results and the "0 Den 17" case depend
        // on it.
        s.fields.Text4 = "17";
        save_row("Ана");
        // Both users load before either edits, so both hold the same earlier values of the row.
        run_command(s, "load");
        run_command(other, "load");
        // An empty edit deletes the window's current row, here the only one. The lambda returns
        // nothing because ASSERT macros can be used only in functions returning void.
        auto act = [](Session& who, const char* edit) {
            if (*edit) ASSERT_EQ(set_control(who, "frmigrachi.grdDataGrid", edit), "");
            else click_control(who, "frmigrachi.cmdDelete");
        };
        act(other, c.other_edit);
        act(s, c.my_edit);
        // The other user stores first and so meets no conflict; the collision shows when this user
        // updates.
        click_control(other, "frmigrachi.cmdUpdate");
        EXPECT_TRUE(other_dialogs.messages.empty());
        dialogs.messages.clear();
        click_control(s, "frmigrachi.cmdUpdate");
        // An edit of the other user's value back to what it was is no change.
        const bool collides = std::string(c.other_edit) != "0 Den 17";
        ASSERT_EQ(dialogs.messages.size(), collides ? 1u : 0u);
        if (collides) {
            EXPECT_NE(dialogs.messages[0].find("друг потребител"), std::string::npos) << dialogs.messages[0];
        }
        // Tells a change kept for a second try from one that was dropped.
        EXPECT_EQ(records_part(s).frmigrachi.pending(), c.mine_still_pending);
        // For a change kept pending this is the try that stores it; where nothing is pending it
        // must leave the row alone.
        click_control(s, "frmigrachi.cmdUpdate");
        const std::vector<std::string> rows = sql(store, "select IMENA || ' ' || Den from igrachi");
        EXPECT_EQ(rows, *c.stored ? std::vector<std::string>{c.stored} : std::vector<std::string>{});
        // Each window must be closed before the next case. The answer No is set beforehand in case
        // one still has changes and asks.
        for (Session* who : {&s, &other}) {
            dialogs.choices = other_dialogs.choices = {Choice::No};
            click_control(*who, "frmigrachi.cmdClose");
        }
    }
}

TEST_F(PersonDb, KeysAreNeverGivenAgainAndOldStoresKeepTheirs) {
    // A store of the earlier layout: keys 1..3, the number of a deleted row
    // free for the next new one.
    sql(store, "create table igrachi (id INTEGER PRIMARY KEY, OTBORI TEXT, IMENA TEXT, Den REAL, Mesec REAL, "
               "Godina REAL, Chas REAL, Minuta REAL, Zona REAL, shirina REAL, daljina REAL)");
    for (const char* row : {"(1, 'А', 'Ана', 1)", "(2, 'Б', 'Борис', 2)", "(3, 'В', 'Вера', 3)"})
        sql(store, std::string("insert into igrachi (id, OTBORI, IMENA, Den) values ") + row);
    run_command(s, "load");
    // Loaded now, so the other user goes on seeing Вера under key 3 after she is deleted.
    run_command(other, "load");
    // Opening an old store must keep its rows under the keys they had.
    EXPECT_EQ(sql(store, "select group_concat(id || IMENA, ' ') from igrachi"),
              std::vector<std::string>{"1Ана 2Борис 3Вера"});
    // This user deletes Вера and adds Галя; the other, who still sees Вера,
    // then changes her: Галя must not become the other's Вера.
    ASSERT_EQ(select_control(s, "frmigrachi.grdDataGrid", 2, false), "");
    click_control(s, "frmigrachi.cmdDelete");
    click_control(s, "frmigrachi.cmdUpdate");
    click_control(s, "frmigrachi.cmdClose");
    save_row("Галя");
    // Key 3 was the highest and is free again; a plain INTEGER PRIMARY KEY gives the highest key
    // plus one, which would be 3. Getting 4 shows that the deleted key is remembered.
    EXPECT_EQ(sql(store, "select id from igrachi where IMENA = 'Галя'"), std::vector<std::string>{"4"});
    // Row 2 in the other window is Вера with key 3. Had Галя received that key, this edit would
    // land on her.
    ASSERT_EQ(set_control(other, "frmigrachi.grdDataGrid", "2 Den 30"), "");
    click_control(other, "frmigrachi.cmdUpdate");
    // The other user is told, since the row he changed is no longer there.
    EXPECT_EQ(other_dialogs.messages.size(), 1u);
    EXPECT_EQ(sql(store, "select IMENA from igrachi where id = 4"), std::vector<std::string>{"Галя"});
    EXPECT_EQ(sql(store, "select count(*) from igrachi where Den = 30"), std::vector<std::string>{"0"});
}

// Whether keys are ever given again is read from the parsed schema: the word
// in a comment or a default makes no AUTOINCREMENT key.
TEST_F(PersonDb, KeysNeverGivenAgainAreJudgedFromTheSchema) {
    // Both tables have a plain key and yet contain the word AUTOINCREMENT, once in a comment and
    // once as a default value. A search in the schema's text would take them for tables that need
    // no conversion, and Галя would get 3 instead of 4.
    for (const char* key : {"id INTEGER PRIMARY KEY /* AUTOINCREMENT */", "id INTEGER PRIMARY KEY, note TEXT DEFAULT 'AUTOINCREMENT'"}) {
        SCOPED_TRACE(key);
        std::filesystem::remove(store);
        sql(store, std::string("create table igrachi (") + key +
                       ", OTBORI TEXT, IMENA TEXT, Den REAL, Mesec REAL, Godina REAL, Chas REAL, Minuta REAL, "
                       "Zona REAL, shirina REAL, daljina REAL)");
        for (const char* row : {"(1, 'Ана')", "(2, 'Борис')", "(3, 'Вера')"})
            sql(store, std::string("insert into igrachi (id, IMENA) values ") + row);
        run_command(s, "load");
        ASSERT_TRUE(records_part(s).frmigrachi.open) << dialogs.messages.back();
        // The groups are all NULL here, and row 2 is expected to be Вера, the row with the highest
        // key; only deleting that one tests whether a key is given again.
        ASSERT_EQ(select_control(s, "frmigrachi.grdDataGrid", 2, false), "");
        click_control(s, "frmigrachi.cmdDelete");
        click_control(s, "frmigrachi.cmdUpdate");
        click_control(s, "frmigrachi.cmdClose");
        save_row("Галя");
        EXPECT_EQ(sql(store, "select id from igrachi where IMENA = 'Галя'"), std::vector<std::string>{"4"});
        // The kept rows still have their keys, and the gap at 3 stays.
        EXPECT_EQ(sql(store, "select group_concat(id || IMENA, ' ') from igrachi"),
                  std::vector<std::string>{"1Ана 2Борис 4Галя"});
    }
}

TEST_F(PersonDb, AnEmptyOrRacedStoreIsSetUpBeforeItIsRead) {
    // A 0-byte file, as a full disk leaves it.
    std::ofstream(store).close();
    // SQLite accepts the empty file as a database without tables, so the window has to create the
    // table before reading it.
    run_command(s, "load");
    EXPECT_TRUE(records_part(s).frmigrachi.open);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    click_control(s, "frmigrachi.cmdClose");
    // The race starts from a missing store, not from the one just set up.
    std::filesystem::remove(store);
    // Six processes open a missing store at once, each then stores a row.
    std::vector<pid_t> children;
    for (int k = 0; k < 6; ++k) {
        const pid_t pid = ::fork();
        // The child must leave through _exit: returning from the test body would run TearDown and
        // delete the folder the other processes are still using.
        if (pid == 0) {
            // Each child opens a session of its own instead of going on with the one copied from
            // the parent.
            Session mine;
            ListDialogs said;
            start_test_session(mine, dir);
            mine.dialogs = &said;
            mine.fields.Text11 = "P" + std::to_string(k);
            // The first use of the store in each child, where the processes compete to create it.
            run_command(mine, "save");
            click_control(mine, "frmigrachi.cmdUpdate");
            ::_exit(said.messages.empty() && records_part(mine).frmigrachi.open ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        // Exit code 0 means the child saw no message and its window stayed open. A child killed by
        // a signal fails the first half.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // One row per process: none may be lost to another process putting a freshly made store over
    // one already in use.
    EXPECT_EQ(sql(store, "select count(*) from igrachi"), std::vector<std::string>{"6"});
    // Nothing half-made is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(PersonDb, AStoreWithoutWriteBitsIsOnlyReadEvenForTheSuperuser) {
    save_row("Ана");
    // Leaves the store with read bits only. Root can open such a file for writing all the same, so
    // when the tests run as root this passes only if the window goes by the bits themselves.
    std::filesystem::permissions(store, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    const std::string before = slurp(store);
    dialogs.messages.clear();
    run_command(s, "load");
    // One notice on opening, and the rows are shown nevertheless.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("само за четене"), std::string::npos) << dialogs.messages[0];
    ASSERT_TRUE(records_part(s).frmigrachi.open);
    EXPECT_EQ(records_part(s).frmigrachi.rows.size(), 1u);
    // The grid still takes edits; the refusal comes with Update.
    ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", "0 IMENA Бета"), "");
    click_control(s, "frmigrachi.cmdUpdate");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].find("само за четене"), std::string::npos) << dialogs.messages[1];
    // The refused edit is kept, not dropped.
    EXPECT_TRUE(records_part(s).frmigrachi.pending());
    // Compares the whole file, so a change to its header or layout would be noticed as well as one
    // to the rows.
    EXPECT_EQ(slurp(store), before);
}

// Opening the window only reads a store already in its present form: another
// user in the middle of writing does not keep it shut.
TEST_F(PersonDb, OpeningWhileAnotherUserWritesReadsTheStore) {
    // Also puts the store into its present form, so the load below has nothing to convert.
    save_row("Ана");
    sqlite3* writer = nullptr;
    ASSERT_EQ(::sqlite3_open(store.c_str(), &writer), SQLITE_OK);
    // Takes SQLite's write lock without changing anything: others can still read, but an attempt
    // to write while opening would meet a locked database.
    ASSERT_EQ(::sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    dialogs.messages.clear();
    run_command(s, "load");
    ::sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    ::sqlite3_close(writer);
    // The writer has already rolled back and closed, so an early return from the assertion below
    // leaves no lock behind.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    ASSERT_TRUE(records_part(s).frmigrachi.open);
    EXPECT_EQ(records_part(s).frmigrachi.rows.size(), 1u);
}

namespace {

// Comes back through the pipe as ordinary text; the callers compare with it to skip the test
// instead of failing it.
constexpr const char* kCannotDropRights = "cannot become nobody";

// Runs `body` in a child process without the superuser's rights (as nobody
// when the tests run as root, whom no permission stops); what it returns,
// "" for success, comes back.
std::string as_plain_user(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    // Rights given up with setuid cannot be taken back, so this happens in a child and the test
    // process keeps its own.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        // The user is changed last, since after setuid the process may no longer change its
        // groups. When the tests are not run as root, the body runs with the rights it already
        // has.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            out = kCannotDropRights;
        else
            out = body();
        // An empty result writes no bytes; the parent then sees just the end of the pipe and
        // returns "".
        if (::write(fds[1], out.data(), out.size()) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    // The parent closed its own writing end above, otherwise this loop would never see the end.
    // Reading comes before waitpid because a child with more text than the pipe holds could not
    // finish until someone reads it.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal may have sent nothing, which would look like success; the status
    // is reported in its place.
    if (!WIFEXITED(status)) return "the child ended with status " + std::to_string(status) + ": " + out;
    return out;
}

// The test's folder open to that other user, whatever the umask.
void open_to_all(const std::filesystem::path& folder) {
    using std::filesystem::perms;
    // Replaces the folder's mode outright with 0755, since the child needs to pass through this
    // folder to reach anything below it.
    std::filesystem::permissions(folder, perms::owner_all | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
}

// A store holding Ана, in WAL mode or in the usual journal mode.
void make_store(const std::filesystem::path& store, bool wal) {
    ASSERT_EQ(create_person_store(store), "");
    PersonRow r;
    // Marks the row as one to be written.
    r.changed = true;
    // In the order of the window's columns: group (empty), name, day, month, year, hour, minute,
    // zone, shirina, daljina.
    r.cells = {"", "Ана", "17", "3", "1963", "5", "7", "-2", "-24.45", "42.09"};
    std::vector<PersonRow> rows{r};
    ASSERT_EQ(write_person_changes(store, rows, {}), "");
    if (wal) ASSERT_EQ(sql(store, "pragma journal_mode=wal"), std::vector<std::string>{"wal"});
}

// Puts each message in brackets, as "[a][b]", so a failure text shows where one ends and the next
// begins.
std::string all_of(const std::vector<std::string>& messages) {
    std::string t;
    for (const std::string& m : messages) t += "[" + m + "]";
    return t;
}

// Opens the window in `folder`: "" when it shows the one row read only, with
// the notice, and Update refuses; else what went wrong.
std::string opens_read_only(const std::filesystem::path& folder) {
    // Runs in the child of as_plain_user, where a failed expectation would not reach the test's
    // own result; each problem is therefore returned as text.
    Session mine;
    ListDialogs said;
    start_test_session(mine, folder);
    mine.dialogs = &said;
    run_command(mine, "load");
    if (!records_part(mine).frmigrachi.open || records_part(mine).frmigrachi.rows.size() != 1) return "not shown: " + all_of(said.messages);
    // Exactly one message is allowed on opening, so a second complaint alongside the notice fails
    // too.
    if (said.messages.size() != 1 || said.messages[0].find("само за четене") == std::string::npos)
        return "no read-only notice: " + all_of(said.messages);
    // The edit gives Update something to store; without it no refusal could be expected.
    set_control(mine, "frmigrachi.grdDataGrid", "0 IMENA Бета");
    click_control(mine, "frmigrachi.cmdUpdate");
    if (said.messages.size() != 2 || said.messages[1].find("само за четене") == std::string::npos)
        return "Update: " + all_of(said.messages);
    return {};
}

}  // namespace

// The store where the user may not write it, in either journal mode: read
// only, with the notice, and Update refused with it, the store untouched.
TEST_F(PersonDb, AStoreThatMayNotBeWrittenOpensReadOnlyInEitherJournalMode) {
    using std::filesystem::perms;
    struct Case {
        const char* what;
        bool wal;
        perms store_mode, folder_mode;
    };
    // The three modes are 0666, 0444 and 0555. A folder with the last can be entered and listed,
    // but no file can be created in it.
    const perms rw = perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                     perms::others_read | perms::others_write;
    const perms r = perms::owner_read | perms::group_read | perms::others_read;
    const perms rx = r | perms::owner_exec | perms::group_exec | perms::others_exec;
    // SQLite normally needs to create files beside the store: a journal for writing and, in WAL
    // mode, -wal and -shm even for reading. The cases withhold the folder, the store or both.
    for (const Case& c : {Case{"journal, folder read only", false, rw, rx}, Case{"WAL, folder read only", true, rw, rx},
                          Case{"WAL, both read only", true, r, rx}, Case{"WAL, store read only", true, r, perms::all}}) {
        SCOPED_TRACE(c.what);
        // A name the immutable reading must spell as a URI.
        const std::filesystem::path folder = dir / "общ дял #1?";
        // Works because the previous round gave the folder its full rights back at the end.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        const std::filesystem::path at = folder / "Kartica.sqlite";
        // The store is made while the folder is still writable; the modes are narrowed after that.
        make_store(at, c.wal);
        std::filesystem::permissions(at, c.store_mode);
        std::filesystem::permissions(folder, c.folder_mode);
        const std::string before = slurp(at);
        open_to_all(dir);
        // The window is opened by a user whom these modes really bind, which they would not do for
        // root.
        const std::string failed = as_plain_user([&] { return opens_read_only(folder); });
        if (failed == kCannotDropRights) GTEST_SKIP() << failed;
        EXPECT_EQ(failed, "");
        // Compared inside EXPECT_TRUE so that a failure prints the short note and not two binary
        // files.
        EXPECT_TRUE(slurp(at) == before) << "the store was changed";
        // Without write permission the folder could not be emptied, neither by the next round nor
        // by TearDown.
        std::filesystem::permissions(folder, perms::all);
    }
}

// Stores the window cannot use: one message, in Bulgarian, naming the file
// and what to do; no window, and another program's file left as it was.
TEST_F(PersonDb, AStoreThatCannotBeUsedIsNamedWithWhatToDo) {
    const std::filesystem::path folder = dir / "shared";
    const std::filesystem::path at = folder / "Kartica.sqlite";
    // make builds the situation in a fresh folder, and said is the part of the message that
    // explains this particular trouble.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
        bool plain_user;  // the folder then may not be written
    };
    const Case cases[] = {
        {"igrachi a view",
         [&] {
             // Two calls, because sql runs one statement at a time.
             sql(at, "create table people (name text)");
             sql(at, "create view igrachi as select name from people");
         },
         "изглед (view)", false},
        {"another program's file", [&] { sql(at, "create table clients (name text)"); }, "на друга програма", false},
        {"no SQLite file", [&] { std::ofstream(at) << std::string(4096, 'x'); }, "не е база данни SQLite", false},
        {"-shm a folder",
         [&] {
             make_store(at, true);
             // Occupies the name of the -shm file that SQLite uses beside a WAL store.
             std::filesystem::create_directory(at.string() + "-shm");
         },
         "Kartica.sqlite-shm\", който не е обикновен файл (а папка)", false},
        {"changes in -wal, folder read only",
         [&] {
             // Copied while a writer holds them in its -wal: no -shm beside them.
             const std::filesystem::path src = dir / "src" / "Kartica.sqlite";
             std::filesystem::create_directory(dir / "src");
             make_store(src, true);
             // Stays open until the files are copied: closing the last connection would move the
             // changes into the main file and delete the -wal.
             sqlite3* writer = nullptr;
             ASSERT_EQ(::sqlite3_open(src.c_str(), &writer), SQLITE_OK);
             // With automatic checkpoints off, the new name is only in the -wal, while the main
             // file still says Ана. Reading the main file alone would show the old name, so the
             // window must refuse and name the -wal.
             ASSERT_EQ(::sqlite3_exec(writer, "pragma wal_autocheckpoint=0; update igrachi set IMENA='Бета'", nullptr,
                                      nullptr, nullptr),
                       SQLITE_OK);
             // Copies the main file and its -wal, but not the -shm. In a read-only folder that one
             // cannot be made anew.
             for (const char* f : {"", "-wal"}) {
                 std::filesystem::copy_file(src.string() + f, at.string() + f);
                 std::filesystem::permissions(at.string() + f, std::filesystem::perms::owner_read |
                                                                   std::filesystem::perms::group_read |
                                                                   std::filesystem::perms::others_read);
             }
             ::sqlite3_close(writer);
         },
         "Kartica.sqlite-wal\"", true},
        {"no store, folder read only", [] {}, "Kartica.sqlite\" не може да бъде създадена: в папката", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        // The -wal case creates this folder itself, so a leftover is cleared as well.
        std::filesystem::remove_all(dir / "src");
        std::filesystem::create_directory(folder);
        c.make();
        using std::filesystem::perms;
        if (c.plain_user)
            std::filesystem::permissions(folder, perms::owner_read | perms::owner_exec | perms::group_read |
                                                     perms::group_exec | perms::others_read | perms::others_exec);
        // Taken after make has run, so it describes the file the window is about to meet; a
        // missing file counts as "".
        const std::string before = std::filesystem::exists(at) ? slurp(at) : "";
        // Returns its findings as text because it may run in the child, as opens_read_only does.
        auto run = [&]() -> std::string {
            Session mine;
            ListDialogs said;
            start_test_session(mine, folder);
            mine.dialogs = &said;
            run_command(mine, "load");
            if (records_part(mine).frmigrachi.open) return "the window opened: " + all_of(said.messages);
            if (said.messages.size() != 1) return "messages: " + all_of(said.messages);
            const std::string& m = said.messages[0];
            // The message must give the reason and the full path of the store, and must not
            // mention a file with ".new-" in its name.
            if (m.find(c.said) == std::string::npos || m.find(at.string()) == std::string::npos ||
                m.find(".new-") != std::string::npos)
                return "said: " + m;
            return {};
        };
        open_to_all(dir);
        // Only the cases that depend on a folder without write permission need the child; the
        // others run directly.
        const std::string failed = c.plain_user ? as_plain_user(run) : run();
        if (failed == kCannotDropRights) GTEST_SKIP() << failed;
        EXPECT_EQ(failed, "");
        if (!c.plain_user) EXPECT_TRUE((std::filesystem::exists(at) ? slurp(at) : "") == before) << "the file was changed";
        std::filesystem::permissions(folder, std::filesystem::perms::all);
    }
}

TEST_F(PersonDb, UntouchedCellsKeepTheirStoredValues) {
    save_row("Ана");
    // Three values an edit form could spoil: more digits than a grid would usually show, 1e999,
    // which SQLite holds as infinity, and text in a number column, which REAL affinity keeps as
    // text.
    sql(store, "update igrachi set shirina = 42.123456789012345, Zona = 1e999, daljina = 'юг'");
    run_command(s, "load");
    // Only the name is touched, so Update must leave the other cells as they are instead of
    // writing their displayed text back.
    ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", "0 IMENA Бета"), "");
    click_control(s, "frmigrachi.cmdUpdate");
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    // The comparisons are made inside SQLite, each giving 1 when equal, so no conversion to text
    // can hide a lost digit.
    EXPECT_EQ(sql(store, "select (shirina = 42.123456789012345) || ' ' || (Zona = 1e999) || ' ' || daljina || ' ' || "
                         "IMENA from igrachi"),
              std::vector<std::string>{"1 1 юг Бета"});
}

TEST_F(PersonDb, TransferRefusesACellTheFieldsWouldRefuseNamingItsColumn) {
    // A stored 1963-03-17 05:07, zone -2, 24°45' E, 42°09' N with one cell spoilt.
    struct Case {
        // Column and value put into the grid. Coordinates are degrees with minutes after the
        // point, so "-24.75" and "42.61" fail with 75 and 61 minutes, though their degrees are in
        // range.
        const char* edit;
        // shirina carries the header for longitude and daljina the one for latitude, so the
        // expected names look swapped against the column names.
        const char* column;
    };
    // The message names the column by its header.
    for (const Case& c : {Case{"Minuta 123", "Минута"}, Case{"Minuta -1", "Минута"}, Case{"Minuta 7.5", "Минута"},
                          Case{"Chas 24", "Час"}, Case{"Chas 5.5", "Час"}, Case{"Mesec 13", "Месец"},
                          Case{"Den 32", "Ден"}, Case{"Zona 15", "Зона"}, Case{"shirina 200", "Дължина"},
                          Case{"shirina -24.75", "Дължина"}, Case{"daljina 90", "Ширина"},
                          Case{"daljina 42.61", "Ширина"}}) {
        SCOPED_TRACE(c.edit);
        std::filesystem::remove(store);
        // A valid row for every round, so the one edited cell is the sole cause of the refusal.
        s.fields.Text2 = "1963", s.fields.Text3 = "3", s.fields.Text4 = "17", s.fields.Text6 = "-2";
        s.fields.Text7 = "-24.45", s.fields.Text8 = "42.09";
        save_row("Ана");
        run_command(s, "load");
        // The grid accepts these texts because they are numbers; whether they make sense is
        // checked by the transfer.
        ASSERT_EQ(set_control(s, "frmigrachi.grdDataGrid", std::string("0 ") + c.edit), "");
        const Fields before = s.fields;
        dialogs.messages.clear();
        click_control(s, "frmigrachi.Command1");
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_NE(dialogs.messages[0].find(std::string("колоната \"") + c.column + "\""), std::string::npos)
            << dialogs.messages[0];
        // The refusal must come before any field is written, not halfway through the transfer.
        EXPECT_EQ(s.fields.Text5, before.Text5);
        EXPECT_EQ(s.fields.Text11, before.Text11);
        EXPECT_TRUE(records_part(s).frmigrachi.open);
        // The spoilt cell is a pending change, so closing asks; No drops it.
        dialogs.choices = {Choice::No};
        click_control(s, "frmigrachi.cmdClose");
    }
}

TEST_F(PersonDb, FindBoxAndHeaderSortChooseTheRowsShown) {
    const char* people[][2] = {{"Иван", "1970"}, {"ивелина", "1950"}, {"Петър", "1960"}, {"Мария", "1980"}};
    for (const auto& p : people) {
        s.fields.Text2 = p[1];
        save_row(p[0]);
    }
    // Clearing the search text brings all rows back but keeps the sort. Sorting by the same column
    // again, in other case, reverses the order. "Р" then leaves Мария (1980) and Петър (1960), and
    // the selected row 1 counts among the shown rows, so Command1 transfers Петър.
    std::istringstream script(
        "load\nset frmigrachi.txtFind ИВ\nprint frmigrachi.grdDataGrid\n"
        "set frmigrachi.grdDataGrid sort Godina\nset frmigrachi.txtFind \nprint frmigrachi.grdDataGrid\n"
        "set frmigrachi.grdDataGrid sort godina\nset frmigrachi.txtFind Р\nselect frmigrachi.grdDataGrid 1\n"
        "dump frmigrachi\nclick frmigrachi.Command1\nprint fields\n");
    std::ostringstream out, err;
    ASSERT_EQ(run_script(script, s, out, err), 0) << err.str();
    std::vector<std::string> names;  // the name cell of every printed row
    std::istringstream lines(out.str());
    // A printed row has ten columns and so nine tabs, which sets it apart from the rest of the
    // script's output.
    for (std::string line; std::getline(lines, line);)
        if (std::count(line.begin(), line.end(), '\t') == 9) names.push_back(line.substr(0, line.find('\t')));
    // "ИВ" in any case, in group order; then all by year.
    EXPECT_EQ(names, (std::vector<std::string>{"Иван", "ивелина", "ивелина", "Петър", "Иван", "Мария"}));
    // Descending by year, then only Мария and Петър: row 1 is Петър.
    EXPECT_NE(out.str().find("\nПетър\r\n 1960\r\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"headers\": [\"Група\", \"Име\", \"Ден\", \"Месец\", \"Година\", \"Час\", \"Минута\", "
                             "\"Зона\", \"Дължина\", \"Ширина\"]"),
              std::string::npos)
        << out.str();
    // A heading that is no column must be answered with a message, not ignored.
    EXPECT_NE(set_control(s, "frmigrachi.grdDataGrid", "sort Години"), "");
}

// ---- Old Jet files ------------------------------------------------------------

TEST_F(PersonDb, ReadsARealJet3TableAndRefusesFilesWithoutIgrachi) {
    // The sample comes from a system package that may not be installed; the test is then skipped,
    // not failed.
    if (!std::filesystem::exists(kJet3Example))
        GTEST_SKIP() << kJet3Example << " is missing (apt-get install fp-units-db)";
    const std::string bytes = gunzip(kJet3Example);
    ASSERT_GT(bytes.size(), 4096u);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(dir / "Kartica.mdb", std::ios::binary) << bytes;
    std::string why;
    // An empty result means the table could not be read, and why then holds the reason.
    const std::optional<MdbTable> t = read_mdb_table(dir / "Kartica.mdb", "fpdev", why);
    ASSERT_TRUE(t) << why;
    EXPECT_EQ(t->columns, (std::vector<std::string>{"id", "UserName", "InstEmail"}));
    ASSERT_EQ(t->rows.size(), 8u);
    // Cells come as text whatever the column's type, so the numeric id is "1".
    EXPECT_EQ(t->rows[0][0], "1");
    EXPECT_EQ(t->rows[0][1], "Michael Van Canneyt");

    // As old data it has no table igrachi: nothing imported, nothing written.
    const auto mtime = std::filesystem::last_write_time(dir / "Kartica.mdb");
    // There is no store but there is an old file beside it, so opening the window tries to import
    // it.
    run_command(s, "load");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("няма таблица igrachi"), std::string::npos) << dialogs.messages[0];
    EXPECT_FALSE(records_part(s).frmigrachi.open);
    // The import failed, so no empty store may remain that a later opening would take for the real
    // one.
    EXPECT_FALSE(std::filesystem::exists(store));
    EXPECT_EQ(slurp(dir / "Kartica.mdb"), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(dir / "Kartica.mdb"), mtime);
    // The old file is the one entry left in the folder: no store and no working files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

TEST_F(PersonDb, OldDataIsImportedWholeOrNotAtAll) {
    // Not a database at all.
    std::ofstream(dir / "Kartica.mdb") << "\"Ана\",1963,3,17,5.00,-2,-24.45,42.09\r\n";
    // Starts from "save" where the previous test used "load"; both must stop at an old file that
    // cannot be imported.
    run_command(s, "save");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("не е база данни"), std::string::npos) << dialogs.messages[0];
    EXPECT_FALSE(std::filesystem::exists(store));
    EXPECT_FALSE(records_part(s).frmigrachi.open);

    // The table as a Jet file gives it, columns in any case.
    MdbTable t;
    // Spelled in mixed case and with a key column in front, so the columns have to be found by
    // name.
    t.columns = {"ID", "otbori", "Imena", "DEN", "MESEC", "GODINA", "CHAS", "MINUTA", "ZONA", "SHIRINA", "DALJINA"};
    // Covers the number forms to be accepted: "17.000000" is stored as 17.0 and "-24,45", with a
    // decimal comma, as -24.45. A cell without a value becomes NULL, not 0.
    t.rows = {{"1", "Б", "Борис", "17.000000", "3.000000", "1963.000000", "5", "7", "-2", "-24,45", "42.09"},
              {"2", "А", "Ана", std::nullopt, "1", "2000", "0", "0", "-2", "-24.45", "42.09"}};
    // A value no import returns, so the 2 below must have been set by the call.
    int count = -1;
    EXPECT_EQ(import_person_table(t, store, count), "");
    EXPECT_EQ(count, 2);
    // ifnull shows a NULL as "-". Joined directly, it would turn the whole text of that row into
    // NULL.
    EXPECT_EQ(sql(store, "select IMENA || ' ' || ifnull(Den, '-') || ' ' || shirina from igrachi order by id"),
              (std::vector<std::string>{"Борис 17.0 -24.45", "Ана - -24.45"}));
    // A table short of a column is refused and leaves no file.
    t.columns[3] = "Day";
    // The store of the successful import is removed first, so whatever is found afterwards comes
    // from the refused one.
    std::filesystem::remove(store);
    EXPECT_NE(import_person_table(t, store, count), "");
    // The count is set back even on refusal; the 2 from the first import must not remain.
    EXPECT_EQ(count, 0);
    // What remains is the old Kartica.mdb written at the start of the test.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}
