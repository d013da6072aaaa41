// zodikon-cli --table and the batch import and export of the person store,
// run as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/listing.h"
#include "core/ephemeris.h"
#include "records/exchange.h"
#include "records/records.h"
#include "support/batch_program.h"

namespace {

void spit(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class Table : public BatchProgram {
protected:
    // A shell command in the test's folder; its exit status.
    int sh(const std::string& command) {
        const std::string cmd = "cd '" + dir.string() + "' && HOME='" + dir.string() +
                                "' env -u DISPLAY -u WAYLAND_DISPLAY sh -c '" + command + "' > out.txt 2> err.txt";
        const int rc = std::system(cmd.c_str());
        out = read_all(dir / "out.txt");
        err = read_all(dir / "err.txt");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string cli() const { return std::string("\"") + ZK_CLI_BINARY + "\""; }
    // The rows of a table, each split into its fields.
    static std::vector<std::vector<std::string>> rows(const std::string& csv) {
        std::string why;
        const auto r = parse_csv(csv, why);
        EXPECT_TRUE(r) << why;
        return r ? *r : std::vector<std::vector<std::string>>{};
    }
};

// Two places of either hemisphere and a day that never was.
constexpr const char* kRecords =
    "\"Иван Петров\",1963,03,17,05.00,-2,-24.45,42.09\r\n"
    "\"Silva, Maria\",1980,3,5,14.30,3,43.12,-22.54\r\n"
    "\"Бъг\",1963,2,30,05.00,-2,-24.45,42.09\r\n";

struct Birth {
    const char* name;
    const char* items[7];
};
constexpr Birth kGood[] = {{"Иван Петров", {"1963", "03", "17", "05.00", "-2", "-24.45", "42.09"}},
                           {"Silva, Maria", {"1980", "3", "5", "14.30", "3", "43.12", "-22.54"}}};

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// A longitude as the listing shows it: degrees, sign letter, minutes, seconds.
std::string listed_longitude(double lon) {
    const SignPosition p = sign_position(lon);
    return two(p.deg) + sign_glyph(p.sign) + two(p.min) + "' " + two(p.sec) + "''";
}

TEST_F(Table, PositionsAnglesAndCuspsAreTheNatalListingsToItsPrecision) {
    spit(dir / "births.txt", kRecords);
    ASSERT_EQ(sh(cli() + " --setting houses=placidus --table births.txt"), 1) << err;
    const std::vector<std::vector<std::string>> table = rows(out);
    ASSERT_EQ(table.size(), 4u);
    const std::vector<std::string>& head = table[0];
    ASSERT_EQ(head.size(), 48u);
    EXPECT_EQ(head[0], "name");
    EXPECT_EQ(head[3], "sun_lon");
    EXPECT_EQ(head[33], "asc");
    EXPECT_EQ(head[35], "cusp1");
    EXPECT_EQ(head.back(), "error");
    // The bodies in the listing's order (Mercury to Pluto, Sun, Moon), their
    // columns in the table's (Sun, Moon, Mercury to Pluto).
    const int column_of_line[10] = {3, 4, 5, 6, 7, 8, 9, 10, 1, 2};
    const int cusp_of_line[6] = {10, 11, 12, 1, 2, 3};
    for (int n = 0; n < 2; ++n) {
        const Birth& b = kGood[n];
        std::string script = "setting houses placidus\nset name " + std::string(b.name) + "\n";
        const char* fields[7] = {"year", "month", "day", "time", "zone", "longitude", "latitude"};
        for (int i = 0; i < 7; ++i) script += "set " + std::string(fields[i]) + " " + b.items[i] + "\n";
        ASSERT_EQ(run(script + "NATAL\nprint natal\n"), 0) << err;
        std::vector<std::string> lines;
        std::istringstream listing(out);
        for (std::string l; std::getline(listing, l);) lines.push_back(l);
        ASSERT_GE(lines.size(), 17u);
        const std::vector<std::string>& row = table[1 + n];
        ASSERT_EQ(row.size(), 48u);
        EXPECT_EQ(row[0], b.name);
        EXPECT_EQ(row.back(), "");
        for (int i = 0; i < 10; ++i) {
            const int c = 3 * column_of_line[i];
            const double lat = std::stod(row[c + 1]);
            const Dms d = dms_rounded_to_minutes(lat);
            const std::string expected =
                listed_longitude(std::stod(row[c])) + "  " + two(d.deg) + (lat >= 0 ? "N" : "S") + two(d.min) + "'";
            EXPECT_NE(lines[i].find(expected), std::string::npos) << lines[i] << " vs " << expected;
        }
        for (int j = 0; j < 6; ++j)
            EXPECT_NE(lines[11 + j].find(listed_longitude(std::stod(row[34 + cusp_of_line[j]]))), std::string::npos)
                << lines[11 + j];
        EXPECT_EQ(row[33], row[35]);  // the Ascendant is the first cusp
        EXPECT_EQ(row[34], row[44]);  // the MC the tenth
    }
    // 1963 was no leap year: the row names the record and says why.
    EXPECT_EQ(table[3][0], "Бъг");
    EXPECT_NE(table[3].back().find("Ден"), std::string::npos) << table[3].back();
    for (std::size_t c = 1; c + 1 < table[3].size(); ++c) EXPECT_EQ(table[3][c], "");
}

TEST_F(Table, CsvWithAHeaderGivesTheSameRowsAndAspectsAgreeWithTheLongitudes) {
    spit(dir / "births.txt", kRecords);
    ASSERT_EQ(sh(cli() + " --table births.txt --aspects"), 1) << err;
    const std::string from_records = out;
    // The same records as CSV, columns in another order, on standard input.
    spit(dir / "births.csv",
         "\xEF\xBB\xBFlatitude,longitude,zone,time,day,month,year,name\n"
         "42.09,-24.45,-2,05.00,17,03,1963,Иван Петров\n"
         "-22.54,43.12,3,14.30,5,3,1980,\"Silva, Maria\"\n"
         "42.09,-24.45,-2,05.00,30,2,1963,Бъг\n");
    ASSERT_EQ(sh(cli() + " --table - --aspects < births.csv"), 1) << err;
    EXPECT_EQ(out, from_records);
    // A CSV of the person store: the minute column joins the hour.
    spit(dir / "store.csv",
         "\xEF\xBB\xBFГрупа,Име,Ден,Месец,Година,Час,Минута,Зона,Дължина,Ширина\r\n"
         "Семейство,Иван Петров,17,3,1963,5,0,-2,-24.45,42.09\r\n");
    ASSERT_EQ(sh(cli() + " --table store.csv --aspects"), 0) << err;
    EXPECT_EQ(out, from_records.substr(0, from_records.find("\r\n\"Silva") + 2));
    const std::vector<std::vector<std::string>> table = rows(from_records);
    ASSERT_EQ(table.size(), 4u);
    ASSERT_EQ(table[0][47], "aspects");
    const std::vector<std::string> names = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter",
                                            "Saturn", "Uranus", "Neptune", "Pluto", "Asc", "MC"};
    const std::map<std::string, double> angle = {{"opp", 180}, {"squ", 90}, {"tri", 120}, {"sex", 60}, {"ssq", 45},
                                                 {"sqq", 135}, {"ssx", 30}, {"qcx", 150}, {"bqi", 144}, {"qui", 72},
                                                 {"dec", 36}, {"tdc", 108}, {"140", 140}, {"nov", 40}, {"bnv", 80},
                                                 {"100", 100}};
    auto lon = [&](const std::vector<std::string>& row, const std::string& body) {
        const auto at = std::find(names.begin(), names.end(), body) - names.begin();
        return std::stod(row[at < 10 ? 3 + 3 * at : 33 + (at - 10)]);
    };
    int items = 0;
    for (int r = 1; r <= 2; ++r) {
        std::istringstream list(table[r][47]);
        for (std::string item; std::getline(list, item, ';');) {
            std::istringstream words(item);
            std::string a, kind, b;
            double orb = -1;
            ASSERT_TRUE(words >> a >> kind >> b >> orb) << item;
            ASSERT_TRUE(angle.count(kind)) << item;
            double d = std::fabs(lon(table[r], a) - lon(table[r], b));
            if (d > 180) d = 360 - d;
            EXPECT_NEAR(std::fabs(d - angle.at(kind)), orb, 0.006) << item;
            EXPECT_LE(orb, 10.0) << item;
            ++items;
        }
    }
    EXPECT_GT(items, 5);
    // Every record computed: status 0.
    spit(dir / "good.txt", std::string(kRecords).substr(0, std::string(kRecords).rfind("\"Бъг\"")));
    EXPECT_EQ(sh(cli() + " --table good.txt"), 0) << err;
    EXPECT_EQ(sh(cli() + " --table missing.txt"), 2);
    EXPECT_NE(err.find("missing.txt"), std::string::npos);
}

TEST_F(Table, RecordFilesAreSplitIntoRecordsAsTheTextFileReaderSplitsThem) {
    // Quoted names with commas and text after the quote, records over
    // several lines, a comma ending a line, blank lines, CR LF and LF, a
    // missing item (two commas), an unclosed quote ending with its line.
    const std::string text =
        "\xEF\xBB\xBF\"Petrov, Ivan\" Jr,1963,3,17,05.00,-2,-24.45,42.09\r\n"
        "  Two Lines , 1980,\n3,5,14.30,\n\n 3,43.12,-22.54\n"
        "\"Open quote,1963,3,17\n,05.00,-2,-24.45,42.09\n"
        "Gap,1963,,17,05.00,-2,-24.45,42.09\n"
        "Last,1963,3,17,05.00,-2,-24.45,42.09";
    spit(dir / "people.txt", text);
    sh(cli() + " --table people.txt --no-header");
    const std::vector<std::vector<std::string>> table = rows(out);
    const TextRecords expected = parse_text_records(text.substr(3));
    ASSERT_EQ(table.size(), expected.records.size() + (expected.leftover_items > 0));
    for (std::size_t i = 0; i < expected.records.size(); ++i) EXPECT_EQ(table[i][0], expected.records[i][0]) << i;
    EXPECT_EQ(table[0][0], "Petrov, IvanJr");  // the text after the quote joins the item, trimmed
    EXPECT_EQ(table[1][0], "Two Lines");
    EXPECT_EQ(table[1].back(), "");  // the record over three lines is computed
}

TEST_F(Table, SplitOverTwoJobsByGnuParallelGivesTheSameBytes) {
    if (std::system("command -v parallel > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "GNU parallel is not installed (scripts/install-deps.sh installs it): the split is not tested";
    std::string csv = "name,year,month,day,time,zone,longitude,latitude\n";
    for (int i = 0; i < 3000; ++i) {
        char line[128];
        const int lon = (i * 37) % 359 - 179, lat = (i * 13) % 131 - 65;
        std::snprintf(line, sizeof line, "N%d,%d,%d,%d,%d.%02d,%d,%d.%02d,%d.%02d\n", i, 1900 + i % 200, 1 + i % 12,
                      1 + i % 28, i % 24, i % 60, -lon / 15, lon, i % 60, lat, (i * 7) % 60);
        csv += line;
    }
    csv += "Bad,2000,2,31,10.00,0,0,0\n";
    spit(dir / "many.csv", csv);
    ASSERT_EQ(sh(cli() + " --table many.csv"), 1) << err;
    const std::string one = out;
    ASSERT_EQ(std::count(one.begin(), one.end(), '\n'), 3002);
    const int rc = sh("{ " + cli() + " --table - < /dev/null; parallel --will-cite --pipe --header 1 --keep-order -j2 "
                      "--block 40k --joblog jobs.log " + cli() + " --table - --no-header < many.csv; }");
    EXPECT_EQ(rc, 1) << err;  // parallel counts the jobs that failed: the one with the broken record
    EXPECT_TRUE(out == one) << "the split table differs from one process's";
    const std::string log = read_all(dir / "jobs.log");
    EXPECT_GE(std::count(log.begin(), log.end(), '\n'), 3) << log;  // a header line and two jobs at least
}

TEST_F(Table, BatchImportAndExportOfThePersonStore) {
    spit(dir / "in.aaf",
         "#A93:Ferber,Tobias,m,27.9.1970,11:04,Kandel/Pfalz,D\n#B93:*,49n05,8e11,1he,0\n"
         "#A93:Broken,Record,m,*,*,*,*\n");
    ASSERT_EQ(run("import aaf in.aaf\nexport csv all.csv\nexport aaf group.aaf in\nexport aaf none.aaf nosuch\n"), 0)
        << err;
    EXPECT_NE(err.find("е внесен 1 запис"), std::string::npos) << err;
    EXPECT_NE(err.find("Пропуснат е 1 запис"), std::string::npos) << err;
    EXPECT_NE(read_all(dir / "all.csv").find("in,Tobias Ferber,27,9,1970,11,4,-1,-8.11,49.05\r\n"), std::string::npos);
    EXPECT_NE(read_all(dir / "group.aaf").find("#B93:2440856.91944,49n05,8e11,1he00,0\r\n"), std::string::npos)
        << read_all(dir / "group.aaf");
    EXPECT_EQ(read_all(dir / "none.aaf").find("#A93"), std::string::npos);
    ASSERT_EQ(run("import csv all.csv\n"), 0) << err;
    EXPECT_NE(err.find("е внесен 1 запис"), std::string::npos) << err;
    EXPECT_EQ(run("import csv nosuch.csv\n"), 2);
    EXPECT_EQ(run("import xml in.aaf\n"), 2);
}

}  // namespace
