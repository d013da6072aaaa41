// The fields as the user types them: checked before any command reads them,
// and filled by the now command from the computer's clock and its zone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "chart/natal.h"
#include "core/ephemeris.h"
#include "session/fields.h"
#include "session/commands.h"
#include "session/session.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"
#include "tables/tables.h"
#include "graphs/transit_graphs.h"

namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

class FieldChecks : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_fields_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        s.dialogs = &dialogs;
        start_test_session(s, dir);
        set_birth_1963(s.fields);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    ListDialogs dialogs;
    Session s;
    std::filesystem::path dir;
};

// More digits than a Double can hold.
const std::string kHugeNumber(400, '9');

std::string* field(Fields& f, char which) {
    switch (which) {
    case 'y': return &f.Text2;
    case 'm': return &f.Text3;
    case 'd': return &f.Text4;
    case 't': return &f.Text5;
    case 'z': return &f.Text6;
    case 'o': return &f.Text7;
    default: return &f.Text8;
    }
}

}  // namespace

// Each bad text gives one message naming its field and the fault; the natal
// command then changes nothing: no chart, no panes, natal$.txt as it was.
TEST_F(FieldChecks, BadTextsAreRefusedWithOneMessage) {
    struct Case { char field; const char* text; const char* says; };
    const Case cases[] = {
        {'y', "abcd", "Полето \"Година\" не съдържа число: \"abcd\""},
        {'y', "", "Полето \"Година\" не съдържа число"},
        {'y', "1963abc", "Полето \"Година\": след числото може да има само интервали"},
        {'m', "", "Полето \"Месец\" не съдържа число"},
        {'m', "13", "месецът трябва да е от 1 до 12, а е 13"},
        {'m', "0", "месецът трябва да е от 1 до 12, а е 0"},
        {'d', "32", "Полето \"Ден\": месец 3 на 1963 г. има 31 дни, няма ден 32"},
        {'d', "0", "няма ден 0"},
        {'t', "14,30", "Полето \"Час\": след числото може да има само интервали: \"14,30\""},
        {'t', "05.60", "Полето \"Час\": минутите трябва да са под 60"},
        {'t', "05.6", "Полето \"Час\": минутите трябва да са под 60"},
        {'t', "24.00", "Полето \"Час\": часът трябва да е от 00.00 до 23.59"},
        {'t', "-1.00", "часът трябва да е от 00.00 до 23.59"},
        {'t', "1e3", "след числото може да има само интервали"},
        {'t', kHugeNumber.c_str(), "Полето \"Час\": числото е твърде голямо"},
        {'z', "15", "Полето \"Зона\": зоната трябва да е от -14 до 14 часа"},
        {'z', "-", "Полето \"Зона\" не съдържа число"},
        {'o', "-181", "Полето \"Географска дължина\": дължината трябва да е от -180 до 180 градуса"},
        {'o', "-24.75", "Полето \"Географска дължина\": минутите трябва да са под 60"},
        {'l', "95", "Полето \"Географска ширина\": ширината трябва да е от -90 до 90 градуса"},
        {'l', "42.60", "Полето \"Географска ширина\": минутите трябва да са под 60"},
        {'l', "90", "на полюса (ширина 90 градуса) домовете не са определени"},
        {'l', "-90.00", "домовете не са определени"},
        {'y', "9999", kMomentOutOfRangeMessage},
    };
    // A chart and a file from before, which a refused command must keep.
    ASSERT_TRUE(run_command(s, "NATAL"));
    const std::string file_before = read_file(dir / "natal$.txt");
    const ChartState state_before = s.st;
    const std::string text1_before = s.Text1;
    for (const Case& c : cases) {
        Fields f = s.fields;
        *field(s.fields, c.field) = c.text;
        dialogs.messages.clear();
        run_command(s, "NATAL");
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.text;
        EXPECT_NE(dialogs.messages[0].find(c.says), std::string::npos) << dialogs.messages[0];
        EXPECT_EQ(dialogs.messages[0].rfind(std::string(kFieldErrorTitle) + ": ", 0), 0u) << c.text;
        EXPECT_TRUE(s.st == state_before) << c.text;
        EXPECT_EQ(s.Text1, text1_before) << c.text;
        EXPECT_EQ(read_file(dir / "natal$.txt"), file_before) << c.text;
        s.fields = f;
    }
}

TEST_F(FieldChecks, DatesTheCalendarHasAndValuesAtTheLimits) {
    struct Case { const char *y, *m, *d, *t, *z, *o, *l; bool ok; const char* why; };
    const Case cases[] = {
        {"2024", "2", "29", "23.59", "-2", "-24.45", "42.09", true, "leap day, last minute"},
        {"2023", "2", "29", "12.00", "-2", "-24.45", "42.09", false, "no 29 February in 2023"},
        {"1900", "2", "29", "12.00", "-2", "-24.45", "42.09", false, "1900 is Gregorian, no leap year"},
        {"1500", "2", "29", "12.00", "-2", "-24.45", "42.09", true, "Julian leap year"},
        {"1582", "10", "4", "12.00", "-2", "-24.45", "42.09", true, "last Julian day"},
        {"1582", "10", "5", "12.00", "-2", "-24.45", "42.09", false, "skipped by the reform"},
        {"1582", "10", "14", "12.00", "-2", "-24.45", "42.09", false, "skipped by the reform"},
        {"1582", "10", "15", "12.00", "-2", "-24.45", "42.09", true, "first Gregorian day"},
        {" 1963 ", "3.4", "16.5", "0", "14", "180", "89.59", true, "blanks, halves to even, limits"},
        {"1963", "3", "17", "5", "-14", "-180.00", "-89.59", true, "the other limits"},
        {"1963", "3", "17", "5", "14.4", "0", "0", true, "zone 14.4 reads as 14"},
        {"1963", "3", "17", "5", "14.6", "0", "0", false, "zone 14.6 reads as 15"},
        {"1963", "3", "17", "5", "0", "180.01", "0", false, "a minute past 180"},
    };
    for (const Case& c : cases) {
        const Fields f{"x", c.y, c.m, c.d, c.t, c.z, c.o, c.l};
        const std::string why = check_fields(f);
        EXPECT_EQ(why.empty(), c.ok) << c.why << ": " << why;
    }
    // 4 October 1582 is followed by 15 October.
    const Fields oct4{"x", "1582", "10", "4", "12.00", "0", "0", "0"};
    const Fields oct15{"x", "1582", "10", "15", "12.00", "0", "0", "0"};
    const DeltaT formula = DeltaT::Described;
    EXPECT_DOUBLE_EQ(chart_mjd(read_data(oct15), formula) - chart_mjd(read_data(oct4), formula), 1);
}

// Every command that reads the fields refuses them the same way and leaves
// everything as it was.
TEST_F(FieldChecks, EveryCommandThatReadsTheFieldsChecksThem) {
    ASSERT_TRUE(run_command(s, "NATAL"));
    s.fields.Text3 = "13";
    const ChartState state_before = s.st;
    const std::string text9_before = s.Text9, text10_before = s.Text10;
    const Fields fields_before = s.fields;
    for (const char* name : {"NATAL", "DDirection", "RDirection", "DDirhouse", "RDirhouse", "ddirec_sun", "rdirec_sun",
                             "ddirec_moon", "rdirec_moon", "user_direction", "DProgression", "RProgression",
                             "user_progression", "DTransit", "RTransit", "sun_revol", "moon_revol", "dharmon",
                             "rharmon", "dir_year", "prog_year", "prog_prog", "trans_year", "trans_trans", "efemerm",
                             "efemeryear", "yden_trans", "ymon_trns", "year_trans"}) {
        dialogs.messages.clear();
        dialogs.asked.clear();
        dialogs.answers = {"1", "1", "1"};
        ASSERT_TRUE(run_command(s, name)) << name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << name;
        EXPECT_NE(dialogs.messages[0].find("Полето \"Месец\""), std::string::npos) << name;
        EXPECT_TRUE(dialogs.asked.empty()) << name << ": the fields are checked before any question";
        EXPECT_TRUE(s.st == state_before) << name;
        EXPECT_EQ(s.Text9, text9_before) << name;
        EXPECT_EQ(s.Text10, text10_before) << name;
        EXPECT_FALSE(tables_part(s).Form11.created) << name;
        EXPECT_FALSE(graphs_part(s).Form1.created) << name;
        EXPECT_EQ(s.fields.Text2, fields_before.Text2) << name;
    }
}

// "Сега" fills the zone with the computer's offset from Universal Time (east
// negative); an offset that is not whole hours gives Universal Time, zone 0.
TEST(NowCommand, FillsTheZoneFromTheComputersOffset) {
    struct Case { LocalTime clock; const char *y, *m, *d, *t, *z; const char* why; };
    const Case cases[] = {
        {{2026, 2, 3, 9, 5, 120}, " 2026", " 2", " 3", "09.05", "-2", "Bulgarian winter time"},
        {{2026, 7, 3, 9, 5, 180}, " 2026", " 7", " 3", "09.05", "-3", "Bulgarian summer time"},
        {{2026, 7, 3, 9, 5, 0}, " 2026", " 7", " 3", "09.05", "0", "a computer in UTC"},
        {{2026, 7, 3, 9, 5, -300}, " 2026", " 7", " 3", "09.05", "5", "west of Greenwich"},
        {{2026, 3, 1, 4, 10, 330}, " 2026", " 2", " 28", "22.40", "0", "India: UT of the day before"},
        {{2026, 12, 31, 20, 0, -570}, " 2027", " 1", " 1", "05.30", "0", "Marquesas: UT of the next year"},
        {{2024, 3, 1, 0, 15, 345}, " 2024", " 2", " 29", "18.30", "0", "Nepal: back onto a leap day"},
    };
    for (const Case& c : cases) {
        Session s;
        ListDialogs d;
        s.dialogs = &d;
        s.clock = [&] { return c.clock; };
        start_session(s);
        EXPECT_EQ((std::array{s.fields.Text2, s.fields.Text3, s.fields.Text4, s.fields.Text5, s.fields.Text6}),
                  (std::array<std::string, 5>{c.y, c.m, c.d, c.t, c.z}))
            << c.why;
        // The fields name the same instant as the clock.
        const double ut_hours = c.clock.hour + c.clock.minute / 60.0 - c.clock.utc_offset_minutes / 60.0;
        const FieldData f = read_data(s.fields);
        EXPECT_NEAR(date_mjd(f.dd, f.mm, f.yy, f.tgr + f.zone),
                    date_mjd(c.clock.day, c.clock.month, c.clock.year, ut_hours), 1e-9)
            << c.why;
        EXPECT_TRUE(check_fields(s.fields).empty()) << c.why;
    }
}

// A seeded loop of random field sets: each either gives a message and changes
// nothing, or gives a chart of finite longitudes in [0, 360).
TEST(FieldFuzz, RandomFieldSetsGiveAMessageOrAFiniteChart) {
    std::mt19937 rng(20261215);
    const char* pieces[] = {"",   " ",  "-",  "+",   ".",   ",",   "e",    "0",     "1",      "9",   "12",
                            "59", "60", "90", "180", "1582", "-4000", "99999", "1e308", "nan", "x", "абв",
                            "\t", "00", ".5", "23.59", kHugeNumber.c_str()};
    const int n_pieces = sizeof pieces / sizeof pieces[0];
    const auto random_text = [&] {
        std::string t;
        const int n = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int i = 0; i < n; ++i) t += pieces[std::uniform_int_distribution<int>(0, n_pieces - 1)(rng)];
        return t;
    };
    const auto plausible = [&](int lo, int hi) {
        const int minutes = std::uniform_int_distribution<int>(0, 61)(rng);
        return std::to_string(std::uniform_int_distribution<int>(lo, hi)(rng)) + (minutes < 10 ? ".0" : ".") +
               std::to_string(minutes);
    };
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zk_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    int charts = 0, refused = 0;
    for (int k = 0; k < 3000; ++k) {
        Session s;
        ListDialogs d;
        s.dialogs = &d;
        start_test_session(s, dir);
        // Half the fields plausible numbers, the rest random texts.
        const bool sane = k % 2 == 0;
        s.fields.Text2 = sane ? plausible(-3500, 3500) : random_text();
        s.fields.Text3 = sane ? plausible(0, 13) : random_text();
        s.fields.Text4 = sane ? plausible(0, 31) : random_text();
        s.fields.Text5 = sane ? plausible(-1, 25) : random_text();
        s.fields.Text6 = sane ? plausible(-16, 16) : random_text();
        s.fields.Text7 = sane ? plausible(-190, 190) : random_text();
        s.fields.Text8 = sane ? plausible(-95, 95) : random_text();
        const ChartState before = s.st;
        run_command(s, k % 3 == 0 ? "NATAL" : "DTransit");
        if (!d.messages.empty()) {
            ++refused;
            ASSERT_EQ(d.messages.size(), 1u) << k;
            ASSERT_TRUE(s.st == before) << k << ": " << d.messages[0];
            continue;
        }
        ++charts;
        ASSERT_TRUE(chart_is_finite(s.st)) << k;
        for (const PointArray* a : {&s.st.lg_radix, &s.st.lg_current})
            for (double x : *a) ASSERT_TRUE(x >= 0 && x < 360) << k << " " << x;
        for (const CuspArray* a : {&s.st.house_radix, &s.st.house_current})
            for (int j = 0; j < 12; ++j) ASSERT_TRUE((*a)[j] >= 0 && (*a)[j] < 360) << k << " " << (*a)[j];
    }
    std::filesystem::remove_all(dir);
    EXPECT_GT(charts, 200);
    EXPECT_GT(refused, 200);
    std::cout << charts << " charts, " << refused << " refused\n";
}
