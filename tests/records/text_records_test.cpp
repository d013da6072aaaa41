// Birth-record text files: the reader, encodings, the list and the append.
#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "records/records.h"
#include "session/commands.h"
#include "session/windows.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"

namespace {

using Record = std::array<std::string, 8>;
using namespace std::string_literals;

// The items stand in the order of the eight items of a file record, the name first, and are
// spelled as the fields show them after a listing, so the same value serves for what the parser
// returns and for what the fields hold.
const Record kHere = {"Тук и Сега!!!", "1963", "3", "17", "5.00", "-2", "-24.45", "42.09"};

// Binary mode keeps CR LF and Windows-1251 bytes exactly as they are on disk. A file that does not
// open gives an empty string, not an error.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
}

// An existing file is replaced. The stream is a temporary, closed at the end of the statement, so
// the bytes are in the file before the next line runs. The length comes from the string, so NUL
// bytes are written too, provided the caller builds the string from an s-suffixed literal.
void put(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Gives each test a started session over a directory of its own, named by the process id so that
// test programs running side by side do not meet. Dialog answers are queued in `dialogs`
// beforehand, and what the program reports gathers in its `messages`, which tests count across
// several commands unless they clear it.
class TextFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_txt_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        start_test_session(s, dir);
        s.dialogs = &dialogs;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Lists `file` as the menu does, the dialog answered with its name.
    void list(const std::string& file) {
        // The answer has to be queued first: the command asks for the file name while it runs. The
        // bare name is found in the session's directory, where the tests put their files.
        dialogs.answers.push_back(file);
        run_command(s, "in_txtfile");
    }
    // The name is in Text11, so it comes first, ahead of Text2 to Text8; the result then compares
    // directly with a parsed record.
    Record fields() const {
        const Fields& f = s.fields;
        return {f.Text11, f.Text2, f.Text3, f.Text4, f.Text5, f.Text6, f.Text7, f.Text8};
    }
    std::filesystem::path dir;
    Session s;
    ListDialogs dialogs;
};

}  // namespace

TEST(TextRecordReader, ItemsByCommasAndLineEndsInAnyMix) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Record> records;
        // Items after the last complete group of eight: 11 items make one record and leave 3.
        int leftover;
    };
    const Record ab = {"A, B", "2000", "1", "2", "3.30", "-3", "-23.19", "42.41"};
    // Line ends separate items just as commas do, so a record may span lines and a line may hold
    // several records. In the unquoted comma case "A, B" becomes two items, nine in all: the first
    // eight form a record with the values moved along by one, and 42.41 is left over.
    const std::vector<Case> cases = {
        {"one line, no line end", "\"Тук и Сега!!!\",1963,3,17,5.00,-2,-24.45,42.09", {kHere}, 0},
        {"one line, CR LF", "\"Тук и Сега!!!\",1963,3,17,5.00,-2,-24.45,42.09\r\n", {kHere}, 0},
        {"unquoted name", "Тук и Сега!!!,1963,3,17,5.00,-2,-24.45,42.09\n", {kHere}, 0},
        {"split over lines", "\"Тук и Сега!!!\"\r\n1963\r\n3\r\n17\r\n5.00\r\n-2\r\n-24.45\r\n42.09\r\n", {kHere}, 0},
        {"lines ending in commas", "\"Тук и Сега!!!\",1963,\n3,17,\n5.00,-2,-24.45,42.09\n", {kHere}, 0},
        {"blanks around items, blank lines", "  \"Тук и Сега!!!\" , 1963 ,3,\t17, 5.00 ,-2,-24.45,42.09  \n\n \n",
         {kHere}, 0},
        {"quoted comma", "\"A, B\",2000,1,2,3.30,-3,-23.19,42.41\n", {ab}, 0},
        {"two records in one line", "x,1,2,3,4,5,6,7,y,8,9,10,11,12,13,14",
         {{"x", "1", "2", "3", "4", "5", "6", "7"}, {"y", "8", "9", "10", "11", "12", "13", "14"}}, 0},
        {"two commas hold an empty item", "x,,2,3,4,5,6,7\n", {{"x", "", "2", "3", "4", "5", "6", "7"}}, 0},
        {"unquoted comma shifts the record", "A, B,2000,1,2,3.30,-3,-23.19,42.41\n",
         {{"A", "B", "2000", "1", "2", "3.30", "-3", "-23.19"}}, 1},
        {"cut short", "\"Тук и Сега!!!\",1963,3,17,5.00,-2,-24.45,42.09\nZ,1999,5\n", {kHere}, 3},
        {"quote left open ends with its line", "\"x,1,2\n3,4,5,6,7,8,9\n", {{"x,1,2", "3", "4", "5", "6", "7", "8", "9"}},
         0},
        {"nothing", "\r\n \n", {}, 0},
    };
    for (const Case& c : cases) {
        const TextRecords r = parse_text_records(c.text);
        EXPECT_EQ(r.records, c.records) << c.what;
        EXPECT_EQ(r.leftover_items, c.leftover) << c.what;
    }
}

// Without quotes the rule is short: every line that is not blank, less one
// comma ending it, splits at its commas.
std::vector<std::string> items_without_quotes(const std::string& text) {
    // A second, simpler reading of the same rule, for the random test to compare with the parser.
    // It returns every item, including those that do not fill a record.
    std::vector<std::string> items;
    auto trim = [](std::string t) {
        const auto b = t.find_first_not_of(" \t");
        if (b == std::string::npos) return std::string();
        return t.substr(b, t.find_last_not_of(" \t") - b + 1);
    };
    std::vector<std::string> lines;
    std::size_t b = 0;
    // The loop runs one step past the last character so that a final line without a line end is
    // collected too. CR LF yields an extra empty line between the two characters, which is dropped
    // below as blank.
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(b, i - b));
            b = i + 1;
        }
    for (std::string l : lines) {
        // Trimming comes before the comma test, so a comma followed by blanks still counts as the
        // one ending the line.
        l = trim(l);
        if (l.empty()) continue;
        // Just one comma goes: "a,," becomes "a," and gives "a" and an empty item. A line holding
        // a lone comma becomes empty here, yet still gives one empty item, because the loop below
        // runs once for it.
        if (l.back() == ',') l.pop_back();
        std::size_t from = 0;
        for (std::size_t i = 0; i <= l.size(); ++i)
            if (i == l.size() || l[i] == ',') {
                items.push_back(trim(l.substr(from, i - from)));
                from = i + 1;
            }
    }
    return items;
}

// Checks properties that hold for whatever bytes come in, and compares the items exactly where the
// text has no quotes. Control characters stay in the parsed items; it is the listing that turns
// such records away.
TEST(TextRecordReader, RandomBytesAndOddQuotingNeverBreakIt) {
    // Bytes that mean something to the reader, Cyrillic in both encodings,
    // and now and then any byte at all.
    const std::string alphabet = std::string("\",,\r\n \t\"ab.5-") + "\xD0\xB0\xC0\xFF\x98";
    // A fixed seed, and the generator's sequence is set by the standard, so a failing round number
    // can be run again with the same bytes.
    std::mt19937 rng(20261216);
    int compared = 0;
    for (int n = 0; n < 4000; ++n) {
        // Lengths run from 0 to 199, so empty input is tried as well.
        std::string bytes(rng() % 200, '\0');
        for (char& c : bytes) c = rng() % 8 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        // Odd rounds lose their quotes, which makes them fit for the comparison below; even rounds
        // keep the odd quoting.
        if (n % 2) std::erase(bytes, '"');
        const std::string text = decode_text(bytes, detect_text_encoding(bytes));
        ASSERT_TRUE(is_valid_utf8(text)) << n;
        const TextRecords r = parse_text_records(text);
        ASSERT_GE(r.leftover_items, 0);
        // Eight items left over would have made another record.
        ASSERT_LT(r.leftover_items, 8);
        std::vector<std::string> items;
        for (const Record& rec : r.records)
            for (const std::string& item : rec) {
                // Even a quoted item ends with its line, so no item may contain a line end.
                ASSERT_EQ(item.find_first_of("\r\n"), std::string::npos) << n;
                items.push_back(item);
            }
        if (text.find('"') == std::string::npos) {
            std::vector<std::string> expected = items_without_quotes(text);
            // With 19 items, two records are filled and 3 items must be reported as left over.
            ASSERT_EQ(expected.size() % 8, static_cast<std::size_t>(r.leftover_items)) << n;
            // The parser hands back complete records only, so the tail is cut off before
            // comparing: 19 items become 16.
            expected.resize(expected.size() - r.leftover_items);
            ASSERT_EQ(items, expected) << n;
            ++compared;
        }
    }
    // Keeps the comparison from being skipped unnoticed. The 2000 odd rounds should reach it,
    // along with even rounds that happen to hold no quote.
    EXPECT_GT(compared, 1500);
}

TEST_F(TextFiles, ListingFillsTheFieldsWithRecordZeroAndClicksChooseOthers) {
    put(dir / "a.txt", "\"Тук и Сега!!!\",1963,3,17,5.00,-2,-24.45,42.09\r\n"
                       "\"Втори\",1970,1,2,3.04,-2,-23.19,42.41\r\n");
    put(dir / "b.txt", "b0,1,1,1,1,0,0,0\r\nb1,2,2,2,2,0,0,0\r\nb2,3,3,3,3.15,-1,-1.30,1.30\r\n");
    list("a.txt");
    EXPECT_EQ(s.List1_items, (std::vector<std::string>{"Тук и Сега!!!", "Втори"}));
    EXPECT_TRUE(s.List1_visible);
    EXPECT_EQ(fields(), kHere);
    // Record 0 computes the chart of the reference birth.
    run_command(s, "NATAL");
    EXPECT_EQ(s.st.yy_radix, 1963);
    EXPECT_EQ(s.st.dd_radix, 17);
    EXPECT_DOUBLE_EQ(s.st.tgr_radix, 5.0);
    // The field holds -24.45, that is 24 degrees 45 minutes, or -24.75 degrees; at 15 degrees to
    // the hour this is -1.65.
    EXPECT_DOUBLE_EQ(s.st.psi_radix, -1.65);
    EXPECT_FALSE(s.List1_visible);

    // Listing again replaces the old lines and shows the list that the chart command has just
    // hidden.
    list("b.txt");
    EXPECT_EQ(s.List1_items, (std::vector<std::string>{"b0", "b1", "b2"}));
    // Lines are numbered from 0, the last argument tells a double click from a single one, and an
    // empty result means the click was accepted.
    EXPECT_EQ(select_control(s, "glava.List1", 2, false), "");
    EXPECT_EQ(fields(), (Record{"b2", "3", "3", "3", "3.15", "-1", "-1.30", "1.30"}));
    EXPECT_TRUE(s.List1_visible);
    EXPECT_EQ(select_control(s, "glava.List1", 1, true), "");
    EXPECT_EQ(s.fields.Text11, "b1");
    EXPECT_FALSE(s.List1_visible);  // a double click hides the list, which keeps its lines
    EXPECT_EQ(s.List1_items.size(), 3u);
    // Index 3 is the first one past the three lines. The refusal comes back as the returned text,
    // not as a dialog message, as the next check shows.
    EXPECT_NE(select_control(s, "glava.List1", 3, false), "");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TextFiles, Cp1251AndUtf8FilesWithTheSameNamesReadAlike) {
    const std::string utf8 = "\"Иван Петров\",1963,3,17,5.00,-2,-24.45,42.09\r\n\"Мария\",1980,12,1,23.59,-3,-27.55,43.13\r\n";
    const std::optional<std::string> cp1251 = to_cp1251(utf8);
    ASSERT_TRUE(cp1251);
    // Makes sure the two files really differ in their bytes; otherwise the comparison of encodings
    // would prove nothing.
    ASSERT_NE(*cp1251, utf8);
    put(dir / "u.txt", utf8);
    put(dir / "w.txt", *cp1251);
    // If the byte order mark were not dropped, it would end up in front of the first name.
    put(dir / "bom.txt", "\xEF\xBB\xBF" + utf8);
    // Byte by byte, 0x98 (which Windows-1251 leaves unused) as U+FFFD.
    EXPECT_EQ(decode_text("\xC8\x98\x80\xB9 \xFF", TextEncoding::Cp1251), "И\xEF\xBF\xBDЂ№ я");
    list("u.txt");
    const std::vector<std::string> names = s.List1_items;
    EXPECT_EQ(names, (std::vector<std::string>{"Иван Петров", "Мария"}));
    for (const char* f : {"w.txt", "bom.txt"}) {
        // Emptied first, so that lines left from the previous listing cannot pass for the result
        // of this one.
        s.List1_items.clear();
        list(f);
        EXPECT_EQ(s.List1_items, names) << f;
        EXPECT_EQ(s.fields.Text11, "Иван Петров") << f;
    }
}

TEST_F(TextFiles, CancelEmptyAndCutShortFiles) {
    put(dir / "a.txt", "a0,1,1,1,1,0,0,0\r\n");
    put(dir / "empty.txt", "only,three,items\r\n");
    put(dir / "short.txt", "s0,1,1,1,1,0,0,0\r\ns1,2,2\r\n");
    list("a.txt");
    // The file name kept from the last successful listing. Neither Cancel nor a file without a
    // complete record may change it.
    const std::string remembered = records_part(s).CommonDialog1;
    // A typed value shows whether a listing that fails overwrites the fields.
    s.fields.Text11 = "typed";
    dialogs.answers.push_back(std::nullopt);  // Cancel
    run_command(s, "in_txtfile");
    list("empty.txt");
    EXPECT_EQ(s.List1_items, std::vector<std::string>{"a0"});
    EXPECT_EQ(s.fields.Text11, "typed");
    EXPECT_EQ(records_part(s).CommonDialog1, remembered);
    // Cancel is silent; the one message comes from empty.txt, whose three items do not fill a
    // record.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("няма нито един пълен запис"), std::string::npos) << dialogs.messages[0];

    // An incomplete tail does not spoil the file: the complete record is listed and shown, and the
    // message counts the three items of the unfinished one.
    list("short.txt");
    EXPECT_EQ(s.List1_items, std::vector<std::string>{"s0"});
    EXPECT_EQ(s.fields.Text11, "s0");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].find("непълен (3 елемента от 8)"), std::string::npos) << dialogs.messages[1];
}

TEST_F(TextFiles, AppendedRecordsReadBackInTheFilesOwnEncoding) {
    // Values as a user may type them, with a leading blank and leading zeros. The append writes
    // them in plain form: " 1963" as 1963, "03" as 3 and "05.07" as 5.07.
    s.fields = {"Иван Петров", " 1963", "03", "17", "05.07", "-2", "-24.45", "42.09"};
    const Record expected = {"Иван Петров", "1963", "3", "17", "5.07", "-2", "-24.45", "42.09"};
    // A new file, then an old Windows-1251 one whose last line has no line end.
    const std::string old_line = "\"Мария\",1980,12,1,23.59,-3,-27.55,43.13";
    put(dir / "old.txt", *to_cp1251(old_line));
    for (const char* f : {"new.txt", "old.txt"}) {
        dialogs.answers.push_back(std::string(f));
        run_command(s, "save_txtfile");
    }
    const std::string fresh = slurp(dir / "new.txt");
    // A new file is written as UTF-8 without a byte order mark, with the name in quotes.
    EXPECT_EQ(fresh, "\"Иван Петров\",1963,3,17,5.07,-2,-24.45,42.09\r\n");
    const std::string old = slurp(dir / "old.txt");
    // The old last line first gets the line end it lacked; without it the new name would run on
    // from 43.13. The whole file is compared in Windows-1251, so a record added as UTF-8 would
    // fail here.
    EXPECT_EQ(old, *to_cp1251(old_line + "\r\n\"Иван Петров\",1963,3,17,5.07,-2,-24.45,42.09\r\n"));
    list("old.txt");
    EXPECT_EQ(s.List1_items, (std::vector<std::string>{"Мария", "Иван Петров"}));
    EXPECT_EQ(select_control(s, "glava.List1", 1, false), "");
    EXPECT_EQ(fields(), expected);
    EXPECT_TRUE(dialogs.messages.empty());

    // Names the format or the encoding cannot hold are refused; the file stays.
    for (const char* name : {"Say \"hi\"", "李"}) {
        // A quote inside the name would end the quoted item early, and the second name has no
        // character in Windows-1251, the encoding of old.txt.
        s.fields.Text11 = name;
        dialogs.answers.push_back(std::string("old.txt"));
        run_command(s, "save_txtfile");
        EXPECT_EQ(slurp(dir / "old.txt"), old) << name;
    }
    // One message for each refused name, since the saves above gave none.
    EXPECT_EQ(dialogs.messages.size(), 2u);
    // Cancel writes nothing.
    dialogs.answers.push_back(std::nullopt);
    run_command(s, "save_txtfile");
    EXPECT_EQ(slurp(dir / "old.txt"), old);
}

TEST_F(TextFiles, AFailedAppendLeavesTheOldContent) {
    // With its line end the file takes 4002 bytes, which leaves 8 under the limit set below, too
    // few for another record.
    const std::string old(4000, 'x');
    put(dir / "big.txt", old + "\r\n");
    s.fields.Text11 = "Нов";
    // The file may not grow past 4010 bytes: the new content cannot be written.
    const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Only the soft limit is lowered, so the process may raise it again afterwards without
    // privileges.
    small.rlim_cur = 4010;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    dialogs.answers.push_back(std::string("big.txt"));
    run_command(s, "save_txtfile");
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, old_handler);
    // The old bytes must be whole, not cut at 4010 and not followed by part of a record.
    EXPECT_EQ(slurp(dir / "big.txt"), old + "\r\n");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("не може да бъде записан"), std::string::npos) << dialogs.messages[0];
    // No temporary file is left beside it.
    int files = 0;
    // Each regular file adds one, so a leftover of any name is noticed.
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(TextFiles, TheListKeepsItsRecordsAndReadsNoFileOnAClick) {
    put(dir / "a.txt", "a0,1,1,1,1,0,0,0\r\na1,2,2,2,2,0,0,0\r\n");
    list("a.txt");
    // The file changed or gone since: a click shows what the list shows.
    put(dir / "a.txt", "z0,9,9,9,9,0,0,0\r\n");
    // The click must show the second record as it was when listed, although the file now has just
    // one.
    EXPECT_EQ(select_control(s, "glava.List1", 1, false), "");
    EXPECT_EQ(fields(), (Record{"a1", "2", "2", "2", "2", "0", "0", "0"}));
    std::filesystem::remove(dir / "a.txt");
    EXPECT_EQ(select_control(s, "glava.List1", 0, true), "");
    EXPECT_EQ(s.fields.Text11, "a0");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TextFiles, RecordsHoldingControlCharactersAreSkippedAndNamed) {
    // The s suffix covers the whole joined literal; without it the string would stop at the NUL in
    // the second record. The bell sits in the month rather than the name, so other items are
    // checked too, and a tab is the control character that is let through.
    put(dir / "c.txt", "good,1,1,1,1,0,0,0\r\n"
                       "nul\0here,2,2,2,2,0,0,0\r\n"
                       "bell,3,3\x07,3,3,0,0,0\r\n"
                       "tab\tkept,4,4,4,4,0,0,0\r\n"
                       "c1\xC2\x85,5,5,5,5,0,0,0\r\n"
                       "last,6,6,6,6,0,0,0\r\n"s);
    list("c.txt");
    EXPECT_EQ(s.List1_items, (std::vector<std::string>{"good", "tab\tkept", "last"}));
    EXPECT_EQ(select_control(s, "glava.List1", 2, false), "");
    EXPECT_EQ(s.fields.Text2, "6");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Skipped records are numbered from 1 by their place in the file.
    EXPECT_NE(dialogs.messages[0].find("Записите 2, 3, 5 "), std::string::npos) << dialogs.messages[0];

    // A file of nothing else lists nothing and says both.
    put(dir / "only.txt", "x\0,1,1,1,1,0,0,0\r\n"s);
    list("only.txt");
    // A listing that finds nothing usable leaves the earlier three lines in place.
    EXPECT_EQ(s.List1_items.size(), 3u);
    // One message from c.txt and two from only.txt: the skipped record, then the lack of any
    // usable one.
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_NE(dialogs.messages[1].find("Записът 1 "), std::string::npos) << dialogs.messages[1];
    EXPECT_NE(dialogs.messages[2].find("няма нито един пълен запис"), std::string::npos) << dialogs.messages[2];
}

TEST_F(TextFiles, NamesThatAreNotUtf8TextAreNotAppended) {
    const std::string utf8_file = "\"Иван\",1963,3,17,5.00,-2,-24.45,42.09\r\n";
    // The first four are not valid UTF-8: a byte that never occurs in it, a lone lead byte inside
    // a word, a sequence cut short, and an encoded surrogate. The last three are valid but hold
    // control characters, the final one a two-byte character from the range above 0x7F.
    const char* names[] = {"\xFF", "Ив\xE0н", "\xD0", "\xED\xA0\x80", "a\x01z", "a\x7Fz", "a\xC2\x9Fz"};
    for (const char* name : names) {
        // Both files are put back to their starting state for each name, so one wrongly accepted
        // name does not disturb the checks of the next.
        put(dir / "u.txt", utf8_file);
        std::filesystem::remove(dir / "new.txt");
        s.fields.Text11 = name;
        dialogs.messages.clear();
        for (const char* f : {"u.txt", "new.txt"}) {
            dialogs.answers.push_back(std::string(f));
            run_command(s, "save_txtfile");
        }
        EXPECT_EQ(slurp(dir / "u.txt"), utf8_file) << name;
        // A refusal must come before the file is created; not even an empty one may remain.
        EXPECT_FALSE(std::filesystem::exists(dir / "new.txt")) << name;
        EXPECT_EQ(dialogs.messages.size(), 2u) << name;
    }
}

// A record file reached through a link that names no file yet makes that
// file; the natal chart's file, which the program regenerates, replaces a
// link at its name instead of writing where it points.
TEST_F(TextFiles, DanglingLinksGetTheFilesTheyNameButNotTheChartsFile) {
    std::filesystem::create_directory(dir / "data");
    // Relative targets are resolved from the directory of the link. The data directory exists but
    // the files in it do not, so both links dangle.
    std::filesystem::create_symlink("data/chart.txt", dir / "natal$.txt");
    std::filesystem::create_symlink("data/people.txt", dir / "people.txt");
    set_birth_1963(s.fields);
    run_command(s, "NATAL");
    dialogs.answers.push_back(std::string("people.txt"));
    run_command(s, "save_txtfile");
    // The text after << is evaluated only when the check fails, so messages[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "natal$.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "chart.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "people.txt"));
    const std::string chart = slurp(dir / "natal$.txt");
    // The chart's own file was really written, not merely the link removed.
    EXPECT_EQ(std::count(chart.begin(), chart.end(), '\n'), 13);
    // Reading through the link shows that the record went into the file it names.
    list("people.txt");
    EXPECT_EQ(s.List1_items, std::vector<std::string>{"Тук и Сега!!!"});
}

TEST_F(TextFiles, RecordFilesOverTheLimitAreRefusedUnread) {
    put(dir / "a.txt", "a0,1,1,1,1,0,0,0\r\n");
    list("a.txt");
    // Sparse: it takes no disk, and a reader that tried would hold 64 MiB.
    const std::filesystem::path big = dir / "big.txt";
    put(big, "b0,1,1,1,1,0,0,0\r\n");
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(big, kMaxRecordFileBytes + 1);
    for (const char* command : {"in_txtfile", "save_txtfile"}) {
        dialogs.answers.push_back(std::string("big.txt"));
        run_command(s, command);
        // Must stop the test on failure, because back() on an empty vector is undefined.
        ASSERT_FALSE(dialogs.messages.empty()) << command;
        EXPECT_NE(dialogs.messages.back().find("64 MiB"), std::string::npos) << dialogs.messages.back();
    }
    EXPECT_EQ(s.List1_items, std::vector<std::string>{"a0"});
    // The save was refused before anything was appended.
    EXPECT_EQ(std::filesystem::file_size(big), kMaxRecordFileBytes + 1);
}

// Several programs adding to one record file at once, the file not there at
// first: every record arrives, none twice, each on a line of its own.
TEST_F(TextFiles, ConcurrentAppendsLoseNoRecord) {
    constexpr int kProcesses = 4, kEach = 50;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child builds its own session and dialogs over the shared directory. It leaves
        // through _exit, so it never goes on with the loop or reaches TearDown, which would delete
        // the directory while the others are still writing.
        if (child == 0) {
            Session t;
            start_test_session(t, dir);
            ListDialogs answers;
            t.dialogs = &answers;
            set_birth_1963(t.fields);
            for (int i = 0; i < kEach; ++i) {
                // Every record gets a name of its own, from p0-0 to p3-49, so a lost or doubled
                // one can be told by name.
                t.fields.Text11 = "p" + std::to_string(p) + "-" + std::to_string(i);
                answers.answers.push_back(std::string("shared.txt"));
                run_command(t, "save_txtfile");
            }
            ::_exit(answers.messages.empty() ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        // All children must have ended before the file is read, or records still on their way
        // would count as lost.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save reported a failure";
    }
    const std::string text = slurp(dir / "shared.txt");
    const TextRecords read = parse_text_records(text);
    std::vector<std::string> names;
    for (const TextRecord& r : read.records) names.push_back(r[0]);
    // The processes interleave in no fixed order, so both lists are sorted. The expected one needs
    // it as well: as text, p0-10 comes before p0-2.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected;
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kEach; ++i) expected.push_back("p" + std::to_string(p) + "-" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // 200 records and 200 line ends: no two records share a line and no blank line was added.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kProcesses * kEach);
    EXPECT_EQ(read.leftover_items, 0);
}

// Records without a name or a date are not listed and are numbered in a
// message; a file of nothing but separators lists nothing and costs nothing.
TEST_F(TextFiles, RecordsWithoutANameOrADateAreSkipped) {
    put(dir / "r.txt", "good,1963,3,17,5,-2,-24.45,42.09\r\n"
                       ",1963,3,17,5,-2,-24.45,42.09\r\n"      // no name
                       "\"  \",1963,3,17,5,-2,-24.45,42.09\r\n"  // a blank one
                       "noyear,,3,17,5,-2,-24.45,42.09\r\n"
                       "nomonth,1963,март,17,5,-2,-24.45,42.09\r\n"
                       "noday,1963,3,,5,-2,-24.45,42.09\r\n"
                       "signed,-500,+3,.5,5,-2,-24.45,42.09\r\n"
                       "last,2000,1,1,,,,0\r\n");
    list("r.txt");
    // The signed record passes because its date items are numbers in form; their range is not
    // examined. The last one passes with three empty items, since only the name and the date are
    // required.
    EXPECT_EQ(s.List1_items, (std::vector<std::string>{"good", "signed", "last"}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("Записите 2, 3, 4, 5, 6 нямат име или дата"), std::string::npos)
        << dialogs.messages[0];

    // 8000 commas on one line: the last one ends the line, and the other 7999 separate 8000 empty
    // items, which make 1000 records.
    std::string commas(8 * 1000, ',');
    put(dir / "commas.txt", commas);
    dialogs.messages.clear();
    list("commas.txt");
    EXPECT_EQ(s.List1_items.size(), 3u) << "the list stays";
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // The message names the first ten and counts the rest: 1000 less 10 is 990.
    EXPECT_NE(dialogs.messages[0].find("Записите 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 и още 990 нямат име или дата"),
              std::string::npos)
        << dialogs.messages[0];
    EXPECT_NE(dialogs.messages[1].find("няма нито един пълен запис"), std::string::npos) << dialogs.messages[1];

    // Nor is a record without a name added.
    s.fields.Text11 = "  ";
    dialogs.answers.push_back(std::string("r.txt"));
    // Taken before the command runs, to compare the file's bytes afterwards.
    const std::string before = slurp(dir / "r.txt");
    run_command(s, "save_txtfile");
    EXPECT_EQ(slurp(dir / "r.txt"), before);
    EXPECT_NE(dialogs.messages.back().find("Името е празно"), std::string::npos) << dialogs.messages.back();
}

// A file of more records than the list shows: the first ones are listed and
// a message says how many more there are.
TEST_F(TextFiles, TheListIsCappedAndSaysHowManyWereNotShown) {
    std::string text;
    // Seven records more than the list takes, each named by its number from 0, so the last name in
    // the list tells which ones were kept.
    for (std::size_t n = 0; n < kMaxListedRecords + 7; ++n) text += "n" + std::to_string(n) + ",2000,1,1,0,0,0,0\n";
    put(dir / "many.txt", text);
    list("many.txt");
    ASSERT_EQ(s.List1_items.size(), kMaxListedRecords);
    EXPECT_EQ(s.List1_items.back(), "n" + std::to_string(kMaxListedRecords - 1));
    // The records kept for clicks are capped together with the lines, so a line's index finds its
    // record.
    EXPECT_EQ(records_part(s).List1_records.size(), kMaxListedRecords);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("още 7 записа не са показани"), std::string::npos) << dialogs.messages[0];
}
