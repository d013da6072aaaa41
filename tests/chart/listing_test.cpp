#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ephemeris.h"
#include "core/system_error.h"

#include "chart/listing.h"
#include "chart/natal.h"
#include "session/fields.h"
#include "session/commands.h"
#include "session/session.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"

namespace {

std::string line_of(const std::string& text, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n; ++i) at = text.find("\r\n", at) + 2;
    return text.substr(at, text.find("\r\n", at) - at);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

}  // namespace

TEST(Listing, BodyLines) {
    struct Case { int body; double lon, lat; const char* line; const char* why; };
    const Case cases[] = {
        {9, 356 + 12.0 / 60 + 30.0 / 3600, 0.0001, "а 26Л12' 30''  00N00'", "Sun in Pisces"},
        {2, 10, 0, "в  10А00' 00''  00N00'", "Venus's glyph carries a blank"},
        {1, 10, -(1 + 20.0 / 60 + 45.0 / 3600), "б 10А00' 00''  01S21'", "latitude rounded to minutes"},
        {1, 10, -(45.0 / 3600), "б 10А00' 00''  00S01'", "small negative latitude"},
        {1, 10, 2 + 59.0 / 60 + 40.0 / 3600, "б 10А00' 00''  03N00'", "minutes carry into degrees"},
        {1, 10, -(6.5 / 60), "б 10А00' 00''  00S07'", "between 0 and -1 degree the magnitude rounds"},
        {1, 29 + 59.0 / 60 + 59.6 / 3600, 0, "б 00Б00' 00''  00N00'", "seconds carry on into the sign"},
        {1, 359 + 59.0 / 60 + 59.6 / 3600, 0, "б 00А00' 00''  00N00'", "and round the circle"},
    };
    for (const Case& c : cases) {
        PointArray lg{}, sb{};
        CuspArray cusps{};
        lg[c.body] = c.lon;
        sb[c.body] = c.lat;
        EXPECT_EQ(line_of(koor_text(lg, sb, cusps, 0), c.body - 1), c.line) << c.why;
    }
}

TEST(Listing, EquatorialConversion) {
    struct Case { double beta, lambda, alpha, delta; };
    const Case cases[] = {{0, 0, 0, 0}, {0, 90, 90, 23.44}, {0, 270, 270, -23.44}};
    for (const Case& c : cases) {
        double a, d;
        to_ekvator(c.beta, c.lambda, a, d);
        EXPECT_NEAR(a, c.alpha, 1e-9);
        EXPECT_NEAR(d, c.delta, 1e-9);
    }
    double a, d;
    to_ekvator(-5, 359.9, a, d);
    EXPECT_GT(a, 0);
    EXPECT_LT(a, 5);
    // Equatorial mode shows "S" for a negative declination whatever the latitude.
    PointArray lg{}, sb{};
    CuspArray cusps{};
    lg[1] = 200;
    sb[1] = 2;
    EXPECT_NE(line_of(koor_text(lg, sb, cusps, 1), 0).find("S"), std::string::npos);
}

TEST(Listing, AspectTableDistances) {
    PointArray a{}, sb{};
    a[1] = 350;
    a[2] = 10;
    a[3] = 180;
    const std::string t = aspect_table(a, a, sb, 0);
    EXPECT_EQ(line_of(t, 1).substr(0, 3 + 4 * 3), "б 000 020 170 ");
    EXPECT_EQ(line_of(t, 2).substr(std::string("в ").size(), 12), "020 000 170 ");
    EXPECT_EQ(line_of(t, 13), "");  // 13 lines, the last ending in CR LF
    EXPECT_EQ(t.substr(t.size() - 2), "\r\n");
    PointArray z{};
    z[3] = 180;
    EXPECT_NE(aspect_table(z, z, sb, 0).find("180"), std::string::npos);
}

TEST(Fields, ReadData) {
    Fields f;
    f.Text2 = " 1963";
    f.Text3 = "03";
    f.Text4 = "17";
    f.Text5 = "05.00";
    f.Text6 = "-2";
    f.Text7 = "-24.45";
    f.Text8 = "42.09";
    FieldData d = read_data(f);
    EXPECT_EQ(d.zone, -2);
    EXPECT_NEAR(d.psi, -1.65, 1e-12);
    EXPECT_NEAR(d.fi, 42.15, 1e-12);
    EXPECT_DOUBLE_EQ(d.tgr, 5.0);
    EXPECT_DOUBLE_EQ(d.zone + d.tgr, 3.0);
    struct Case { const char* time; double hours; };
    for (const Case& c : {Case{"05.59", 5 + 59 / 60.0}, Case{"05.60", 6.0}, Case{"x", 0}}) {
        f.Text5 = c.time;
        EXPECT_NEAR(read_data(f).tgr, c.hours, 1e-12) << c.time;
    }
    f.Text8 = "-0.30";
    EXPECT_NEAR(read_data(f).fi, -0.5, 1e-12);
    f.Text6 = "5.5";
    EXPECT_EQ(read_data(f).zone, 6);
    f.Text6 = "2.5";
    EXPECT_EQ(read_data(f).zone, 2);
}

TEST(Fields, SpeedRule) {
    PointArray now{}, next{}, speed{};
    now[9] = 359.9, next[9] = 0.9;    // Sun across 0
    now[1] = 0.5, next[1] = 359.8;    // Mercury retrograde across 0
    now[8] = 359.99, next[8] = 0.01;  // Pluto forwards across 0
    now[11] = 123, now[12] = 45;
    speed_rule(next, now, speed);
    EXPECT_NEAR(speed[9], 1.0, 1e-9);
    EXPECT_NEAR(speed[1], -0.7, 1e-9);
    EXPECT_NEAR(speed[8], 0.02, 1e-9);
    EXPECT_EQ(speed[11], 123);
    EXPECT_EQ(speed[12], 45);
    EXPECT_EQ(speed[13], 0);
}

class NatalCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_natal_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        s.dialogs = &dialogs;
        start_test_session(s, dir);
        set_birth_1963(s.fields);
    }
    void TearDown() override {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir);
    }
    ListDialogs dialogs;
    Session s;
    std::filesystem::path dir;
};

TEST_F(NatalCommand, StartUpDefaultsAndNow) {
    EXPECT_EQ(s.fields.Text11, "Тук и Сега!!!");
    EXPECT_EQ(s.fields.Text6, "-2");
    EXPECT_EQ(s.fields.Text7, "-24.45");
    EXPECT_EQ(s.fields.Text8, "42.09");
    Session fresh;
    start_test_session(fresh, dir);
    EXPECT_EQ(fresh.fields.Text2, " 2026");
    EXPECT_EQ(fresh.fields.Text3, " 12");
    EXPECT_EQ(fresh.fields.Text4, " 15");
    EXPECT_EQ(fresh.fields.Text5, "09.05");
    EXPECT_TRUE(fresh.Text1.empty());
    EXPECT_EQ(fresh.st.mjd_radix, 0);
}

TEST_F(NatalCommand, ListsTheDefaultChartAndWritesTheHandOffFile) {
    ASSERT_TRUE(run_command(s, "NATAL"));
    // The natal moment: UT 3h plus delta T of 1963 on 1963-03-17.
    EXPECT_NEAR(s.st.mjd_radix, 23085.5 + 3.0 / 24 + delta_t(1963) / 24, 1e-9);
    // Golden listing (Sun 355.80145 = 25 Pisces 48' 05'', as swetest gives it).
    EXPECT_EQ(s.Text1, read_file(std::string(ZK_TEST_DATA) + "/natal_1963_listing.txt"));
    EXPECT_EQ(s.Text10, read_file(std::string(ZK_TEST_DATA) + "/natal_1963_distances.txt"));
    EXPECT_EQ(line_of(s.Text1, 8), "а 25Л48' 05''  00N00'");
    const std::string file = read_file((dir / "natal$.txt").string());
    int lines = 0;
    for (std::size_t at = 0; (at = file.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 13);
    EXPECT_NEAR(std::stod(line_of(file, 11)), s.st.lg_radix[12], 1e-9) << "line 12 is the MC";
    EXPECT_NEAR(std::stod(line_of(file, 12)), s.st.mjd_radix, 1e-9) << "line 13 is the MJD";
    EXPECT_TRUE(dialogs.messages.empty());
}

// The window program writes natal$.txt with every chart, the first and the
// later ones alike, for a program that reads it meanwhile.
TEST_F(NatalCommand, EveryChartIsWrittenAtOnce) {
    std::string before;
    for (const char* year : {"1963", "1970", "1999"}) {
        s.fields.Text2 = year;
        ASSERT_TRUE(run_command(s, "NATAL"));
        const std::string file = read_file((dir / "natal$.txt").string());
        EXPECT_EQ(file, natal_file_text(s.st)) << year;
        EXPECT_NE(file, before) << year;
        before = file;
    }
}

TEST_F(NatalCommand, UnwritableFileStillShowsTheChartAndSaysWhy) {
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() == 0) {
        // root writes anywhere; point the folder at something that is not a folder instead
        s.workdir = dir / "missing" / "deeper";
    }
    ASSERT_TRUE(run_command(s, "NATAL"));
    EXPECT_FALSE(s.Text1.empty());
    EXPECT_NE(s.st.lg_radix[9], 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("natal$.txt"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "natal$.txt"));
}

// Birth data stays as private as the user made the file: a read-only file is
// kept, a private one stays private.
TEST_F(NatalCommand, HandOffFileKeepsItsPermissions) {
    const std::filesystem::path file = dir / "natal$.txt";
    for (const mode_t mode : {0444, 0600}) {
        const bool read_only = mode == 0444;
        std::filesystem::remove(file);
        std::ofstream(file) << "old";
        ::chmod(file.c_str(), mode);
        dialogs.messages.clear();
        ASSERT_TRUE(run_command(s, "NATAL"));
        EXPECT_FALSE(s.Text1.empty()) << "the chart is shown either way";
        struct stat st {};
        ::stat(file.c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(read_file(file.string()) == "old", read_only) << mode;
        ASSERT_EQ(dialogs.messages.size(), read_only ? 1u : 0u) << mode;
        if (read_only) {
            EXPECT_NE(dialogs.messages[0].find("natal$.txt\" не може да бъде записан: " + system_error_text(EACCES)),
                      std::string::npos) << dialogs.messages[0];
        }
    }
}

TEST_F(NatalCommand, EquatorialSwitchChangesHeadingNotPanes) {
    run_command(s, "NATAL");
    const std::string before = s.Text1;
    run_command(s, "ekvator");
    EXPECT_EQ(s.Label4, "РОЖДЕНИ    ЕКВАТОРИАЛНИ КООРДИНАТИ   ТЕКУЩИ");
    EXPECT_EQ(s.Text1, before);
    EXPECT_TRUE(s.ekvator_checked && !s.eqlipt_checked);
    run_command(s, "NATAL");
    EXPECT_NE(s.Text1, before);
    run_command(s, "eqlipt");
    EXPECT_EQ(s.Label4, "РОЖДЕНИ    ЕКЛИПТИЧНИ КООРДИНАТИ   ТЕКУЩИ");
    EXPECT_EQ(s.st.koor_flag, 0);
}

TEST_F(NatalCommand, RefusesAMomentBeyondTheEphemerisBeforeComputing) {
    struct Case { const char* year; bool refused; };
    for (const Case& c : {Case{"5000", true}, Case{"-4000", true}, Case{"2999", false}, Case{"1963", false}}) {
        dialogs.messages.clear();
        std::filesystem::remove(dir / "natal$.txt");
        s.Text1.clear();
        s.fields.Text2 = c.year;
        ASSERT_TRUE(run_command(s, "NATAL"));
        const bool refused = dialogs.messages.size() == 1 &&
                             dialogs.messages[0].find(kMomentOutOfRangeMessage) != std::string::npos;
        EXPECT_EQ(refused, c.refused) << c.year;
        EXPECT_EQ(s.Text1.empty(), c.refused) << "listed only when computed: " << c.year;
        EXPECT_EQ(std::filesystem::exists(dir / "natal$.txt"), !c.refused) << c.year;
    }
}

// The window marks retrograde bodies at the end of their lines; the cusps'
// lines and the listing's other lines stay as built.
TEST(Listing, RetrogradeMarksForTheWindow) {
    PointArray speed{};
    speed[2] = -0.3;   // Venus ("в " with its blank)
    speed[10] = -1e-9;  // the Moon: any motion below zero
    speed[5] = 0;       // stationary: no mark
    const std::string listing = "\xD0\xB1 28\r\n\xD0\xB2  14\r\n\xD0\xB5 21\r\n\xD0\xB9 00\r\n\r\nMC 12\r\n";
    EXPECT_EQ(with_retrograde_marks(listing, speed),
              "\xD0\xB1 28\r\n\xD0\xB2  14  \u211E\r\n\xD0\xB5 21\r\n\xD0\xB9 00  \u211E\r\n\r\nMC 12\r\n");
    EXPECT_EQ(with_retrograde_marks("", speed), "");
}
