// Birth data in and out of the person store: AAF and CSV files, read, checked,
// stored in one transaction, and written back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/ephemeris.h"
#include "records/exchange.h"
#include "records/records.h"
#include "session/commands.h"
#include "session/windows.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream b;
    b << in.rdbuf();
    return b.str();
}

void spit(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The rows of the store by name: the cells from OTBORI to daljina joined by '|'.
std::map<std::string, std::string> rows_by_name(const std::filesystem::path& store) {
    std::vector<PersonRow> rows;
    EXPECT_EQ(read_person_rows(store, rows), "");
    std::map<std::string, std::string> out;
    for (const PersonRow& r : rows) {
        std::string t;
        for (int c = 0; c < 10; ++c) t += (c ? "|" : "") + r.cells[c];
        out[r.cells[1]] = t;
    }
    return out;
}

// The Julian day of Universal Time a row's local time and zone give.
double row_jd(const PersonRow& r) {
    auto n = [&](const char* c) { return std::stod(r.cell(c)); };
    return date_mjd(static_cast<int>(n("Den")), static_cast<int>(n("Mesec")), static_cast<int>(n("Godina")),
                    n("Chas") + n("Minuta") / 60 + n("Zona")) +
           2415020.0;
}

// Local mean time, a southern and western place, a chunk over two lines,
// unknown fields and chunks, a record without its sex field, and broken ones.
constexpr const char* kFixture =
    "#: a collection from another program\r\n"
    "#A93:Cezanne,Paul,m,19.1.1839,1:00,Aix-En-Provence,F\r\n"
    "#B93:2392758.526528,43n31,5e27,0e21:48,m\r\n"
    "#ZNAM:LMT\r\n"
    "#COM:Painter.\r\n"
    "a comment of two lines, with commas\r\n"
    "#LPOS:SO28CP19:16,MO12PI56:26\r\n"
    "#A93:Silva,Maria,f,5.3.1980,\r\n"
    "   14:30,Rio de Janeiro,BR\r\n"
    "#B93:*,22s54,43w12,3hw00,0\r\n"
    "#A93:Sommer,Eva,f,1.7.1983,15:10,M\xC3\xBCnchen,D\r\n"
    "#B93:2445517.048611,48n08,11e34,1he00,1\r\n"
    "#A93:Ferber,Tobias,m,27.9.1970,11:04,Kandel/Pfalz,D\r\n"
    "#B93:2440856.919444,49n05,8e11,1he,0\r\n"
    "#A93:Garms,Martin,11.10.1958,1.10,Brilon-Wald, D\r\n"
    "#B93: *,51n21,9e35,1,0\r\n"
    "#A93:NoDate,Anna,f,*,12:00,*,*\r\n"
    "#B93:*,42n42,23e19,2he00,0\r\n"
    "#A93:Mismatch,Petar,m,1.1.2000,12:00,*,*\r\n"
    "#B93:2451545.100000,42n42,23e19,2he00,0\r\n"
    "#A93:NoPlace,Ivan,m,1.1.2000,12:00,*,*\r\n";

class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("zk_exchange_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        store = dir / kPersonStoreName;
        start_test_session(s, dir);
        s.dialogs = &dialogs;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir, store;
    Session s;
    ListDialogs dialogs;
};

TEST_F(Exchange, AafRecordsBecomeRowsWhoseTimeAndZoneGiveTheJulianDay) {
    spit(dir / "births.aaf", kFixture);
    ImportReport report;
    ASSERT_EQ(import_aaf_file(dir / "births.aaf", store, report), "");
    EXPECT_EQ(report.stored, 5);
    EXPECT_EQ(report.skipped_count(), 3);
    const std::map<std::string, std::string> rows = rows_by_name(store);
    ASSERT_EQ(rows.size(), 5u);
    // Local mean time (21 min 48 s east) is no whole zone: Universal Time, zone 0.
    EXPECT_EQ(rows.at("Paul Cezanne"), "births|Paul Cezanne|19|1|1839|0|38|0|-5.27|43.31");
    // South and west: latitude negative, longitude positive (the fields count east negative).
    EXPECT_EQ(rows.at("Maria Silva"), "births|Maria Silva|5|3|1980|14|30|3|43.12|-22.54");
    EXPECT_EQ(rows.at("Tobias Ferber"), "births|Tobias Ferber|27|9|1970|11|4|-1|-8.11|49.05");
    // Summer time adds its hour to the zone.
    EXPECT_EQ(rows.at("Eva Sommer"), "births|Eva Sommer|1|7|1983|15|10|-2|-11.34|48.08");
    EXPECT_EQ(rows.at("Martin Garms"), "births|Martin Garms|11|10|1958|1|10|-1|-9.35|51.21");
    std::vector<PersonRow> stored;
    ASSERT_EQ(read_person_rows(store, stored), "");
    for (const PersonRow& r : stored) {
        if (r.cell("IMENA") == "Paul Cezanne") EXPECT_NEAR(row_jd(r), 2392758.526528, 0.5 / 1440);
        if (r.cell("IMENA") == "Tobias Ferber") EXPECT_NEAR(row_jd(r), 2440856.919444, 0.5 / 1440);
        if (r.cell("IMENA") == "Eva Sommer") EXPECT_NEAR(row_jd(r), 2445517.048611, 0.5 / 1440);
    }
    const std::string m = report.message("births.aaf");
    EXPECT_NE(m.find("са внесени 5 записа"), std::string::npos) << m;
    EXPECT_NE(m.find("Пропуснати са 3 записа"), std::string::npos) << m;
    EXPECT_NE(m.find("\"Anna NoDate\""), std::string::npos) << m;
    EXPECT_NE(m.find("повече от минута (\"Petar Mismatch\")"), std::string::npos) << m;
    EXPECT_NE(m.find("без място"), std::string::npos) << m;
    EXPECT_NE(m.find("световно време (зона 0)"), std::string::npos) << m;
    EXPECT_NE(m.find("\"Paul Cezanne\""), std::string::npos) << m;
}

TEST_F(Exchange, AafExportThenImportIntoAnEmptyStoreGivesTheSameRows) {
    std::vector<PersonRow> rows(3);
    const std::array<std::array<const char*, 10>, 3> cells = {{
        {"Клиенти", "Иван Петров", "17", "3", "1963", "5", "0", "-2", "-24.45", "42.09"},
        {"Клиенти", "Smith, John", "1", "12", "1900", "23", "59", "5", "74.00", "40.43"},
        {"", "Ана", "29", "2", "2000", "0", "0", "3", "43.12", "-22.54"},  // no group: none comes back
    }};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].changed = true;
        for (int c = 0; c < 10; ++c) rows[i].cells[c] = cells[i][c];
    }
    ASSERT_EQ(create_person_store_file(store, rows), "");
    std::vector<PersonRow> read;
    ASSERT_EQ(read_person_rows(store, read), "");
    std::vector<const PersonRow*> all;
    for (const PersonRow& r : read) all.push_back(&r);
    int written = 0;
    std::vector<std::string> skipped;
    ASSERT_EQ(export_aaf_file(dir / "out.aaf", all, written, skipped), "");
    EXPECT_EQ(written, 3);
    const std::string text = slurp(dir / "out.aaf");
    // A comma would split the field: the definition allows none.
    EXPECT_NE(text.find("#A93:John,Smith;,*,1.12.1900,23:59,*,*\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("#B93:"), std::string::npos);

    const std::filesystem::path other = dir / "other" / kPersonStoreName;
    std::filesystem::create_directories(other.parent_path());
    ImportReport report;
    ASSERT_EQ(import_aaf_file(dir / "out.aaf", other, report), "");
    EXPECT_EQ(report.stored, 3);
    std::map<std::string, std::string> before = rows_by_name(store), after = rows_by_name(other);
    // The comma came back as the semicolon that replaced it.
    before["Smith; John"] = std::string(before["Smith, John"]).replace(before["Smith, John"].find(','), 1, ";");
    before.erase("Smith, John");
    EXPECT_EQ(after, before);
}

TEST_F(Exchange, AafInWindows1252IsReadAsWestEuropeanText) {
    // Old Macintosh line ends (CR alone) too.
    spit(dir / "w.aaf", "#A93:M\xFCller,J\xF6rg,m,1.2.1950,10:00,K\xF6ln,D\r#B93:*,50n56,6e57,1he00,0\r");
    ImportReport report;
    ASSERT_EQ(import_aaf_file(dir / "w.aaf", store, report), "");
    ASSERT_EQ(report.stored, 1);
    EXPECT_EQ(rows_by_name(store).at("Jörg Müller"), "w|Jörg Müller|1|2|1950|10|0|-1|-6.57|50.56");
}

TEST_F(Exchange, FilesThatAreNoRegularFilesOrNoRecordsAreRefused) {
    ImportReport report;
    std::filesystem::create_directories(dir / "folder.aaf");
    EXPECT_NE(import_aaf_file(dir / "folder.aaf", store, report), "");
    ASSERT_EQ(::mkfifo((dir / "pipe.csv").c_str(), 0600), 0);
    EXPECT_NE(import_csv_file(dir / "pipe.csv", store, report), "");  // returns at once, no waiting for a writer
    spit(dir / "none.aaf", "#: nothing here\n#ZNAM:CET\n");
    EXPECT_NE(import_aaf_file(dir / "none.aaf", store, report).find("няма записи"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(store));
}

TEST(Csv, FieldsWithCommasQuotesAndLineEndsComeBackAsWritten) {
    const std::vector<std::string> fields = {"plain", "a,b", "say \"hi\"", "two\r\nlines", "", "Иван"};
    const std::string line = csv_line(fields);
    EXPECT_EQ(line, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",,Иван\r\n");
    std::string why;
    const auto back = parse_csv(line + line, why);
    ASSERT_TRUE(back) << why;
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0], fields);
    EXPECT_EQ((*back)[1], fields);
    EXPECT_FALSE(parse_csv("a,\"open\n", why));
}

TEST_F(Exchange, CsvOfTheStoreOpensAsUtf8WithItsHeaderAndComesBack) {
    std::vector<PersonRow> rows(2);
    const std::array<std::array<const char*, 10>, 2> cells = {{
        {"Семейство", "Петров, \"Чичо\" Иван", "17", "3", "1963", "5", "0", "-2", "-24.45", "42.09"},
        {"Семейство", "Ана", "29", "2", "2000", "0", "0", "3", "43.12", "-22.54"},
    }};
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < 10; ++c) rows[i].cells[c] = cells[i][c];
    ASSERT_EQ(export_csv_file(dir / "out.csv", {&rows[0], &rows[1]}), "");
    const std::string text = slurp(dir / "out.csv");
    // A byte-order mark, so that spreadsheets read UTF-8, then the header.
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.substr(3, text.find("\r\n") - 3), "Група,Име,Ден,Месец,Година,Час,Минута,Зона,Дължина,Ширина");
    EXPECT_NE(text.find("Семейство,\"Петров, \"\"Чичо\"\" Иван\",17,3,1963,5,0,-2,-24.45,42.09\r\n"), std::string::npos);

    ImportReport report;
    ASSERT_EQ(import_csv_file(dir / "out.csv", store, report), "");
    EXPECT_EQ(report.stored, 2);
    EXPECT_EQ(rows_by_name(store).at("Петров, \"Чичо\" Иван"),
              "Семейство|Петров, \"Чичо\" Иван|17|3|1963|5|0|-2|-24.45|42.09");
}

TEST_F(Exchange, CsvWithStoredColumnNamesInAnyOrderSkipsRowsTheFieldsRefuse) {
    spit(dir / "in.csv",
         "IMENA,OTBORI,Godina,Mesec,Den,Chas,Minuta,Zona,shirina,daljina,note\n"
         "Good,G,1990,6,15,12,30,-3,-37.37,55.45,x\n"
         "BadMonth,G,1990,13,15,12,30,-3,-37.37,55.45,x\n"
         "BadMinute,G,1990,6,15,12,75,-3,-37.37,55.45,x\n"
         "\n"
         "NoName,G,1990,6,15,12,30,-3,-37.37,\n");
    ImportReport report;
    ASSERT_EQ(import_csv_file(dir / "in.csv", store, report), "");
    EXPECT_EQ(report.stored, 1);
    EXPECT_EQ(report.skipped_count(), 3);
    EXPECT_EQ(rows_by_name(store).at("Good"), "G|Good|15|6|1990|12|30|-3|-37.37|55.45");
    const std::string m = report.message("in.csv");
    EXPECT_NE(m.find("ред 3"), std::string::npos) << m;
    EXPECT_NE(m.find("\"BadMonth\", \"BadMinute\", \"NoName\""), std::string::npos) << m;

    spit(dir / "nohead.csv", "Good,G,1990,6,15,12,30,-3,-37.37,55.45\n");
    EXPECT_NE(import_csv_file(dir / "nohead.csv", store, report).find("липсват"), std::string::npos);
}

TEST_F(Exchange, TheWindowImportsIntoTheGridAndExportsTheRowsTheFindBoxShows) {
    spit(dir / "births.aaf", kFixture);
    run_command(s, "load");
    ASSERT_TRUE(records_part(s).frmigrachi.open);
    dialogs.answers = {"births.aaf"};
    ASSERT_EQ(click_control(s, "frmigrachi.mnuImportAaf"), "");
    EXPECT_EQ(records_part(s).frmigrachi.shown.size(), 5u);
    EXPECT_NE(dialogs.messages.back().find("са внесени 5 записа"), std::string::npos) << dialogs.messages.back();
    ASSERT_EQ(set_control(s, "frmigrachi.txtFind", "ferber"), "");
    dialogs.answers = {"one.aaf"};
    ASSERT_EQ(click_control(s, "frmigrachi.mnuExportAaf"), "");
    const std::string one = slurp(dir / "one.aaf");
    EXPECT_NE(one.find("#A93:Ferber,Tobias,"), std::string::npos) << one;
    EXPECT_EQ(one.find("Cezanne"), std::string::npos) << one;
    dialogs.answers = {"one.csv"};
    ASSERT_EQ(click_control(s, "frmigrachi.mnuExportCsv"), "");
    EXPECT_NE(slurp(dir / "one.csv").find("births,Tobias Ferber,27,9,1970,11,4,-1,-8.11,49.05\r\n"), std::string::npos);
}

}  // namespace
