// Status T1-T2: aspect weights, the table over an interval, the files, the
// chart table and the dialog's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "chart/natal.h"
#include "core/ephemeris.h"
#include "core/textnum.h"
#include "session/commands.h"
#include "session/windows.h"
#include "status/status.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"

namespace {

// "status_d$.txt" read back as other programs read it.
std::optional<StatusParams> read_status_params(const std::string& text) {
    // Extraction skips any whitespace, so the line breaks in the file carry no meaning here. The
    // order does: six header values first, then twelve flags.
    std::istringstream in(text);
    // The classic locale fixes the decimal point as a dot, whatever global locale the process runs
    // under.
    in.imbue(std::locale::classic());
    StatusParams p;
    if (!(in >> p.mjdt1 >> p.mjdt2 >> p.knum >> p.tr_flag >> p.teglo_flag >> p.sila_flag)) return std::nullopt;
    // Flags fill izbor from index 1, and index 0 keeps its default. A text that ends before the
    // twelfth flag gives nullopt, not a partly filled result.
    for (int i = 1; i <= 12; ++i)
        if (!(in >> p.izbor[i])) return std::nullopt;
    return p;
}

constexpr double kTolerance = 1e-9;

// Natal Mercury at 0; every moving point at 7 degrees (no aspect) except `j`.
double status_of_mercury(int j, double sg_j, int tr_flag, int teglo_flag, int sila_flag) {
    // Index 0 is unused; points run from 1 to 12. Only status[1] is returned, so the places of
    // natal points 2 to 12 do not affect the result.
    PointArray lg{}, sg{}, status{};
    for (int i = 1; i <= 12; ++i) lg[i] = 200 + i * 0.01, sg[i] = 7;
    // This and the next line must follow the loop, which has just written 200.01 and 7 into the
    // same cells.
    lg[1] = 0;
    sg[j] = sg_j;
    status1(lg, sg, status, tr_flag, teglo_flag, sila_flag);
    return status[1];
}

// Natal points 1.2 degrees apart: no two of them in any aspect range.
PointArray spaced_natal() {
    PointArray lg{};
    // The points lie from 101.2 to 114.4, so their separations run from 1.2 to 13.2. That stays
    // between the end of the conjunction at 1 and the next range, which begins at 14.
    for (int i = 1; i <= 12; ++i) lg[i] = 100 + 1.2 * i;
    return lg;
}

std::string read_file(const std::filesystem::path& p) {
    // Binary mode keeps each "\r\n" as two bytes, which count_lines depends on. A file that cannot
    // be opened reads as an empty string, the same as an empty file.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

// Counts terminators, not lines: text after the last "\r\n" adds nothing, and a lone "\n" is not
// counted.
int count_lines(const std::string& text) {
    int n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

}  // namespace

// The expected values fit a peak that falls in a straight line to zero one degree from the exact
// angle. An exact trine gives 8, so half a degree off gives 8 * 0.5 = 4; 150.25 gives 3 * 0.75 =
// 2.25. With weights on, the peak is multiplied by the moving point's weight, where Uranus stands
// at 1 and Saturn at 29.5 / 84.
TEST(Status1, AspectsSignsAndWeights) {
    struct Case {
        const char* what;
        int j;
        double sg_j;
        // teglo 1 turns the weights on, and tr_flag picks which: point 8 at an exact trine has
        // 365.25 / 84 under tr_flag 2. With sila 0 tense aspects come out negative; with sila 1
        // they count as positive, so the Sun's square goes from -8 to 8.
        int tr_flag, teglo, sila;
        double expected;
    } cases[] = {
        {"Sun square, sila 0", 9, 90, 1, 0, 0, -8},
        {"Sun square, sila 1", 9, 90, 1, 0, 1, 8},
        {"Saturn conjunction, sila 0", 5, 0, 1, 1, 0, -10 * 29.5 / 84},
        {"Saturn conjunction, sila 1", 5, 0, 1, 1, 1, 10 * 29.5 / 84},
        {"Jupiter conjunction, sila 0", 4, 0, 1, 1, 0, 10 * 11.9 / 84},
        {"Jupiter conjunction, sila 1", 4, 0, 1, 1, 1, 10 * 11.9 / 84},
        {"Mars conjunction is tense", 3, 0.5, 1, 0, 0, -5},
        {"Moon conjunction is not", 10, 0.5, 1, 0, 0, 5},
        {"trine half a degree off, weights off", 1, 120.5, 1, 0, 0, 4},
        {"trine half a degree off, Mercury's weight", 1, 120.5, 1, 1, 0, 4.0 / 84},
        {"trine, Moon's weight", 10, 239.5, 1, 1, 0, 4.0 / 13 / 84},
        {"trine, Ascendant's weight", 11, 120, 1, 1, 0, 8 / 365.25 / 84},
        {"trine, Uranus weighs 1", 6, 120, 1, 1, 0, 8},
        {"trine, direction weight", 8, 120, 2, 1, 0, 8 * 365.25 / 84},
        {"d = 14 is the edge", 1, 14, 1, 0, 0, 0},
        {"d = 16 is the edge", 1, 16, 1, 0, 0, 0},
        {"d = 15.5", 1, 15.5, 1, 0, 0, 0.75},
        {"d = 7 counts nothing", 1, 7, 1, 0, 0, 0},
        {"d = 1 is the end of the conjunction", 1, 1, 1, 0, 0, 0},
        {"across 0 Aries", 1, 359.5, 1, 0, 0, 5},
        {"opposition half a degree off", 9, 179.5, 1, 0, 0, -4.5},
        {"opposition, sila 1", 9, 180, 1, 0, 1, 9},
        {"45 degrees", 9, 45, 1, 0, 0, -4},
        {"150 degrees", 9, 150.25, 1, 0, 0, 2.25},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(status_of_mercury(c.j, c.sg_j, c.tr_flag, c.teglo, c.sila), c.expected, kTolerance) << c.what;
}

TEST(Statust1t2, DirectionsRowsRunFromT1ToT2EitherWay) {
    const PointArray lg = spaced_natal();
    const double mjdold = 23085.6;
    // Directions at the natal moment: every point conjoins its own directed point.
    StatusTable forward, backward;
    // Two steps over two years give three rows a year apart, with row 0 at the natal moment
    // itself. The flags 1, 0 turn weights on and keep the signs.
    statust1t2(lg, forward, kStatusDirections, 1, 0, mjdold, mjdold, mjdold + 2 * 365.25, 2, 42, -1.6);
    statust1t2(lg, backward, kStatusDirections, 1, 0, mjdold, mjdold + 2 * 365.25, mjdold, 2, 42, -1.6);
    ASSERT_EQ(forward.size(), 3u);
    ASSERT_EQ(backward.size(), 3u);
    for (int i = 1; i <= 12; ++i) {
        // Points 3 and 5 to 8 make a tense conjunction and the rest a favourable one. As
        // spaced_natal keeps the points out of each other's ranges, each row 0 cell holds just one
        // conjunction, plus or minus 10 * 365.25 / 84, about 43.48.
        const bool tense = i == 3 || (i >= 5 && i <= 8);
        EXPECT_NEAR(forward[0][i], (tense ? -10 : 10) * 365.25 / 84, kTolerance) << i;
        // T2 before T1: the rows run backwards, the last one at the natal moment.
        EXPECT_NEAR(backward[2][i], forward[0][i], kTolerance) << i;
        EXPECT_NEAR(backward[0][i], forward[2][i], kTolerance) << i;
        // The middle row falls on the same moment in both directions, so it must match without any
        // swap of index.
        EXPECT_NEAR(backward[1][i], forward[1][i], kTolerance) << i;
    }
}

TEST(Statust1t2, RowCountsAndBothTechniquesAdd) {
    const PointArray lg = spaced_natal();
    const double mjdold = 23085.6, t1 = 46000.25, t2 = 46001.75;
    // These are the two ends of the range the dialog accepts. knum counts steps, not rows, so both
    // the table and the file have one row more.
    for (int knum : {1, 1200}) {
        StatusTable table;
        statust1t2(lg, table, kStatusDirections, 1, 0, mjdold, t1, t2, knum, 42, -1.6);
        EXPECT_EQ(table.size(), static_cast<std::size_t>(knum) + 1);
        EXPECT_EQ(count_lines(zapis_file(t1, t2, table, knum)), knum + 1);
    }
    StatusTable transits, directions, both;
    statust1t2(lg, transits, kStatusTransits, 1, 1, mjdold, t1, t2, 3, 42, -1.6);
    statust1t2(lg, directions, kStatusDirections, 1, 1, mjdold, t1, t2, 3, 42, -1.6);
    statust1t2(lg, both, kStatusBoth, 1, 1, mjdold, t1, t2, 3, 42, -1.6);
    // Three steps make rows 0 to 3. Each cell of the combined table must be the plain sum of the
    // two techniques, with the same weights and no averaging.
    for (int n = 0; n <= 3; ++n)
        for (int i = 1; i <= 12; ++i) EXPECT_NEAR(both[n][i], transits[n][i] + directions[n][i], kTolerance);
}

// The transiting chart at the natal moment and place is the natal chart,
// Ascendant and MC included: they are taken for the moment's Universal Time
// at the natal place, not at 0 N 0 E.
TEST(Statust1t2, TransitingAnglesAtTheNatalPlace) {
    Session s;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("zk_status_angles_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    start_test_session(s, dir);
    // The two records differ in the sign of both the zone and the field after it, so a sign slip
    // that cancels out for one would still show for the other.
    for (const char* record : {"1963 03 17 05.00 -2 -24.45 42.09", "2001 11 30 23.50 5 74.00 40.43"}) {
        std::istringstream in(record);
        in >> s.fields.Text2 >> s.fields.Text3 >> s.fields.Text4 >> s.fields.Text5 >> s.fields.Text6 >>
            s.fields.Text7 >> s.fields.Text8;
        run_command(s, "NATAL");
        PointArray sg{}, sb{};
        CuspArray shouse{};
        // The moment and place come from the chart that NATAL has just stored in s.st, so the
        // command must run first. sb and shouse are needed as outputs but are not compared.
        transit_points(s.st.mjd_radix, s.st.fi_radix, s.st.psi_radix, sg, sb, shouse);
        for (int i = 1; i <= 12; ++i) EXPECT_NEAR(sg[i], s.st.lg_radix[i], 1e-6) << record << " point " << i;
    }
    std::filesystem::remove_all(dir);
}

// The scale's labels give back the local time the dialog was typed in, with
// the delta T the dialog added: in 2091 the two differ by some 25 seconds,
// enough to move a time 20 or 40 seconds past the minute to another minute.
TEST(StatusFile, LocalLabelsTakeOffTheDeltaTTheDialogAdded) {
    for (const DeltaT kind : {DeltaT::Described, DeltaT::Measured}) {
        // Labels round to the nearest minute: 05:00:20 reads 05:00 and 05:00:40 reads 05:01. An
        // error of +25 seconds would turn 20 into 45 and show 05:01; an error of -25 would turn 40
        // into 15 and show 05:00. The pair therefore catches the wrong delta T in either
        // direction.
        for (const double seconds : {20.0, 40.0}) {
            const double local_hour = 5 + seconds / 3600;
            // Zone -2 is added to local time to reach Universal Time, so 5 hours local becomes 3
            // hours before delta T is added.
            const double mjd = dynamical_mjd(kind, 17, 3, 2091, local_hour - 2);  // zone -2
            EXPECT_EQ(status_local_label(mjd, -2, kind), status_time_label(date_mjd(17, 3, 2091, local_hour)))
                << (kind == DeltaT::Measured ? "measured, " : "described, ") << seconds << " s";
        }
    }
}

TEST(StatusFile, LabelsAndNumberFormats) {
    // 3.6 seconds before midnight is the next day's 00:00.
    EXPECT_EQ(status_time_label(date_mjd(31, 12, 2025, 24 - 0.001)), "01-01-2026 00:00");
    // The second argument pads the label with eight spaces, the form that opens each row of the
    // file.
    EXPECT_EQ(status_time_label(date_mjd(5, 3, 2026, 9.5), true), "05-03-2026 09:30        ");
    // The year is written without padding, and 29.4 minutes rounds down to 29. Year 0, tested
    // further down, leaves the year's place empty.
    EXPECT_EQ(status_time_label(date_mjd(1, 2, 812, 13 + 29.4 / 60)), "01-02-812 13:29");

    // The file's own number writer agrees with the general mask everywhere,
    // ties (x.x5 exactly) rounded away from zero included.
    for (int k = -40000; k <= 40000; k += 7) {
        // Dividing by 40 lands on ties: k = -30 gives -0.75, which must become -00.8. The other
        // factors cover hundredths, odd fractions, values near zero and values in the tens of
        // millions.
        for (double v : {k / 40.0, k / 100.0, k * 0.0137, k * 1e-5, k * 1234.5678}) {
            // ASSERT stops at the first mismatch; with some 57,000 values, EXPECT could bury the
            // report.
            ASSERT_EQ(status_value_text(v), format_mask(v, "#00.0   ")) << v;
        }
    }
    EXPECT_EQ(status_value_text(0.25), "00.3   ");
    EXPECT_EQ(status_value_text(-0.75), "-00.8   ");
    EXPECT_EQ(status_time_label(date_mjd(2, 1, 0, 1)), "02-01- 01:00");

    StatusTable table(2, StatusRow{});
    // values[0] is never copied, as cells start at 1. The rest probe the format: -0.04 must lose
    // its minus sign and read 00.0, 0.05 rounds up to 00.1, and 99.95 gains a digit to become
    // 100.0.
    const double values[13] = {0, -8, 4.26, 123.44, 0, -0.04, 0.05, -123.45, 9.96, 10, 99.95, -0.5, 1};
    for (int j = 1; j <= 12; ++j) table[1][j] = values[j];
    const double t1 = date_mjd(1, 1, 2026, 0), t2 = date_mjd(1, 1, 2026, 12);
    EXPECT_EQ(zapis_file(t1, t2, table, 1),
              "01-01-2026 00:00        00.0   00.0   00.0   00.0   00.0   00.0   00.0   00.0   00.0   00.0   00.0   "
              "00.0   \r\n"
              "01-01-2026 12:00        -08.0   04.3   123.4   00.0   00.0   00.1   -123.5   10.0   10.0   100.0   "
              "-00.5   01.0   \r\n");
}

TEST(StatusFile, ParametersRoundTrip) {
    StatusParams p;
    p.mjdt1 = 46369.7960138889;
    p.mjdt2 = -1234.5;
    p.knum = 600;
    p.tr_flag = 3;
    p.teglo_flag = 0;
    p.sila_flag = 1;
    p.izbor[3] = p.izbor[12] = 1;
    const std::string text = status_params_text(p);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "46369.7960138889 -1234.5 600 3 0 1");
    const auto back = read_status_params(text);
    ASSERT_TRUE(back);
    // The comparison is exact, so the text has to carry enough digits to restore the same double,
    // not merely a close one.
    EXPECT_EQ(back->mjdt1, p.mjdt1);
    EXPECT_EQ(back->izbor, p.izbor);
    // The header is complete but one flag follows where twelve are needed, so the reader must
    // refuse it.
    EXPECT_FALSE(read_status_params("46369 46370 600 3 0 1\r\n0\r\n"));
}

TEST(StatusChart, SeriesInPointOrderWithTheirNames) {
    // Each cell encodes its own place, row * 100 + point, so 203 can only be row 2 of point 3. A
    // mixed-up row or column shows in the value itself.
    StatusTable table(4, StatusRow{});
    for (int n = 0; n <= 3; ++n)
        for (int j = 1; j <= 12; ++j) table[n][j] = n * 100 + j;
    std::array<int, 13> izbor{};
    izbor[9] = 1;  // the Sun ticked first, then Mars
    izbor[3] = 1;
    const StatusChart c = graph_stat(table, izbor, date_mjd(1, 1, 2026, 0), date_mjd(1, 1, 2026, 3), 3);
    ASSERT_EQ(c.series.size(), 2u);
    EXPECT_EQ(c.series[0].name, "Марс");
    EXPECT_EQ(c.series[1].name, "Слънце");
    EXPECT_EQ(c.series[0].values, (std::vector<double>{103, 203, 303}));  // rows 1..knum
    EXPECT_EQ(c.labels, (std::vector<std::string>{"01-01-2026 00:00", "01-01-2026 01:00", "01-01-2026 02:00",
                                                  "01-01-2026 03:00"}));
    // Ticked names are packed to the front in point order, not left at their point's index; the
    // remaining columns hold a single space, not an empty string.
    EXPECT_EQ(c.column_labels[1], "Марс");
    EXPECT_EQ(c.column_labels[2], "Слънце");
    for (int k = 3; k <= 12; ++k) EXPECT_EQ(c.column_labels[k], " ");

    // The picture: one coloured line per series step, a legend entry each.
    const DisplayList d = draw_status_chart(c);
    int mars_lines = 0, legend_names = 0;
    for (const Primitive& p : d.items) {
        if (p.kind == Primitive::Kind::Line && p.color == status_series_color(0)) ++mars_lines;
        if (p.kind == Primitive::Kind::Text && (p.text == "Марс" || p.text == "Слънце")) ++legend_names;
    }
    EXPECT_EQ(mars_lines, 2 + 1);  // rows 1..3, and its legend mark
    EXPECT_EQ(legend_names, 2);
    // Six marks over 1201 rows leave five gaps of 1200 / 5 = 240, with the first and last row both
    // marked.
    EXPECT_EQ(status_axis_rows(1201, 6), (std::vector<int>{0, 240, 480, 720, 960, 1200}));
}

// Gives each test its own Session with birth data typed in but no chart computed, so a test that
// needs one must run NATAL itself. Messages are collected in dialogs, where tests read them.
class StatusDialog : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_status_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        start_test_session(s, dir);
        s.dialogs = &dialogs;
        set_birth_1963(s.fields);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A failed ASSERT in this helper leaves only the helper; the test that called it carries on.
    void set(const std::string& control, const std::string& value) {
        ASSERT_EQ(set_control(s, "Dialogt1t2." + control, value), "");
    }
    std::string control_value(const std::string& control) {
        ControlRef r;
        EXPECT_EQ(resolve_control(s, "Dialogt1t2." + control, r), "");
        return r.control->read(s);
    }
    // Checks only that the button was found and pressed. A refusal by the dialog does not fail
    // here: it arrives as an entry in dialogs.messages, so callers must look there.
    void ok() { ASSERT_EQ(click_control(s, "Dialogt1t2.Command1"), ""); }
    Session s;
    ListDialogs dialogs;
    std::filesystem::path dir;
};

TEST_F(StatusDialog, FilledFromTheClockOnceThenKept) {
    run_command(s, "direct1t2");
    // d is a reference into the Session, so the checks after the second opening read the live
    // state and not a snapshot.
    const Dialogt1t2State& d = status_part(s).Dialogt1t2;
    EXPECT_EQ((std::vector<std::string>{d.Text1, d.Text2, d.Text3, d.Text4, d.Text5}),
              (std::vector<std::string>{"2026", "12", "15", "9", "5"}));
    EXPECT_EQ((std::vector<std::string>{d.Text6, d.Text7, d.Text8, d.Text9, d.Text10}),
              (std::vector<std::string>{"2027", "12", "15", "9", "5"}));
    EXPECT_EQ(d.Text11, "1200");
    EXPECT_EQ(d.Text12, "-2");
    EXPECT_TRUE(d.Option2 && d.Check1 && !d.Check2);
    set("Text1", "2020");
    set("Option1", "1");
    ASSERT_EQ(click_control(s, "Dialogt1t2.CancelButton"), "");
    EXPECT_TRUE(status_part(s).Dialogt1t2.hide_request);
    run_command(s, "direct1t2");
    // Reopening must not refill the fields from the clock, which would bring back 2026.
    EXPECT_EQ(d.Text1, "2020");
    EXPECT_TRUE(d.Option1 && !d.Option2 && !d.Option3);
    EXPECT_FALSE(status_part(s).formt1t2.created);
}

TEST_F(StatusDialog, RefusesWhatItCannotComputeAndWritesNothing) {
    // No natal chart yet: the dialog opens and says so, once, and OK
    // computes nothing.
    run_command(s, "direct1t2");
    EXPECT_TRUE(status_part(s).Dialogt1t2.visible);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("рождената карта"), std::string::npos) << dialogs.messages[0];
    dialogs.messages.clear();
    ok();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("рождената карта"), std::string::npos) << dialogs.messages[0];
    run_command(s, "NATAL");
    dialogs.messages.clear();
    run_command(s, "direct1t2");
    EXPECT_TRUE(dialogs.messages.empty()) << "with a chart the dialog just opens";
    // Each case changes a few controls and names a fragment of the message it must raise. Some
    // dates fail only as a whole: 31 April, or 10 October 1582, which the calendar change skipped.
    struct Case {
        std::vector<std::pair<const char*, std::string>> values;
        const char* says;
    } cases[] = {
        {{{"Text11", "0"}}, "от 1 до 1200"},
        {{{"Text11", "1201"}}, "от 1 до 1200"},
        {{{"Text11", "много"}}, "от 1 до 1200"},
        {{{"Text3", "x5"}}, "Начало: Ден"},
        {{{"Text12", ""}}, "Часова зона"},
        {{{"Text6", "2026"}}, "съвпада"},
        // Checked as the main fields are: a date that exists, a time of day, a zone.
        {{{"Text2", "13"}}, "Начало: Месец"},
        {{{"Text7", "99"}}, "Край: Месец"},
        {{{"Text3", "9999"}}, "Начало: Ден"},
        {{{"Text7", "4"}, {"Text8", "31"}}, "Край: Ден"},
        {{{"Text1", "1582"}, {"Text2", "10"}, {"Text3", "10"}}, "1582"},
        {{{"Text4", "24"}}, "Начало: Час"},
        {{{"Text10", "60"}}, "Край: Минута"},
        {{{"Text12", "32767"}}, "Часова зона"},
        {{{"Text12", "15"}}, "Часова зона"},
        {{{"Text1", "2026г"}}, "Начало: Година"},
        {{{"Text1", std::string(400, '9')}}, "Начало: Година"},
        // The whole interval within the ephemeris.
        {{{"Text1", "5000"}, {"Text6", "5001"}}, "извън обхвата"},
        {{{"Text6", "5000"}}, "Краят на интервала е извън обхвата"},
        {{{"Text1", "-5000"}}, "Началото на интервала е извън обхвата"},
        {{{"Text6", "9999"}}, "извън обхвата"},
        {{{"Text1", "32767"}, {"Text6", "32767"}, {"Text7", "1"}}, "извън обхвата"},
        // Nothing ticked: nothing to chart.
        {{}, "нито една точка"},
    };
    for (const Case& c : cases) {
        run_command(s, "direct1t2");
        // The old values are read before any control is set and put back after the check, because
        // the dialog keeps what was typed. Without that, a bad value would leak into the next
        // case, and the last one, which changes nothing, could not reach the check for ticked
        // points.
        std::vector<std::string> kept;
        for (const auto& [control, value] : c.values) kept.push_back(control_value(control));
        for (const auto& [control, value] : c.values) set(control, value);
        dialogs.messages.clear();
        ok();
        // Exactly one message: the dialog stops at the first thing it refuses and does not list
        // the rest.
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.says;
        EXPECT_NE(dialogs.messages[0].find(c.says), std::string::npos) << dialogs.messages[0];
        EXPECT_FALSE(status_part(s).Dialogt1t2.hide_request) << "the dialog stays open";
        for (std::size_t i = 0; i < c.values.size(); ++i) set(c.values[i].first, kept[i]);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / kStatusParamsFileName));
    EXPECT_FALSE(std::filesystem::exists(dir / kStatusFileName));
    EXPECT_FALSE(status_part(s).formt1t2.created);
}

// The status is that of the chart the window's own Session holds, whatever
// another program left in natal$.txt meanwhile: another person's chart
// computed in the same folder, a damaged file, values far out of range, or
// no file at all.  The natal command still writes the file for others.
TEST_F(StatusDialog, TheStatusIsOfTheSessionsOwnChartWhateverTheFileHolds) {
    run_command(s, "NATAL");
    run_command(s, "direct1t2");
    set("Text11", "24");
    set("Check10", "1");
    set("Option3", "1");
    ok();
    // The streamed text is evaluated only if the assertion fails, so messages[0] is not read from
    // an empty list.
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    // A copy is needed, since every later OK replaces the table in the window.
    const StatusTable own = status_part(s).formt1t2.sstatus;
    const std::string own_file = read_file(dir / kStatusFileName);
    ASSERT_EQ(own.size(), 25u);

    Session other;
    start_test_session(other, dir);
    other.dialogs = &dialogs;
    set_birth_1963(other.fields);
    other.fields.Text2 = "1980";
    ASSERT_TRUE(run_command(other, "NATAL"));
    const std::string other_chart = read_file(dir / kNatalFileName);
    // Guards the test itself: if both charts gave the same text, the first case below would prove
    // nothing.
    ASSERT_NE(other_chart, natal_file_text(s.st));

    auto repeated = [](const std::string& line, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += line;
        return text;
    };
    const std::optional<std::string> files[] = {
        other_chart,
        "garbage\r\n",
        repeated("nan\r\n", 13),
        repeated("1e308\r\n", 13),
        repeated(" 1\r\n", 12) + "-9e15\r\n",
        other_chart.substr(0, other_chart.size() / 2),
        std::nullopt,  // no file
    };
    for (const auto& file : files) {
        // Removing the file first makes the nullopt case a truly missing file. In the other cases
        // the temporary stream closes at the end of its statement, so the content is on disk
        // before OK is pressed.
        std::filesystem::remove(dir / kNatalFileName);
        if (file) std::ofstream(dir / kNatalFileName, std::ios::binary) << *file;
        dialogs.messages.clear();
        ok();
        const std::string label = file ? file->substr(0, 12) : "no file";
        EXPECT_TRUE(dialogs.messages.empty()) << label << ": " << dialogs.messages[0];
        EXPECT_EQ(status_part(s).formt1t2.sstatus, own) << label;
        EXPECT_EQ(read_file(dir / kStatusFileName), own_file) << label;
    }
    // The last case left no file, so this also shows that the command creates it anew from the
    // Session's chart.
    run_command(s, "NATAL");
    EXPECT_EQ(read_file(dir / kNatalFileName), natal_file_text(s.st));
}

TEST_F(StatusDialog, OkWritesBothFilesAndASecondOkRecomputes) {
    run_command(s, "NATAL");
    // Kept to show that computing the status leaves the Session's current chart untouched.
    const ChartState before = s.st;
    run_command(s, "direct1t2");
    set("Text11", "12");
    set("Check10", "1");
    ok();
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
    EXPECT_TRUE(status_part(s).Dialogt1t2.hide_request);
    EXPECT_TRUE(status_part(s).formt1t2.created && status_part(s).formt1t2.visible);
    EXPECT_EQ(count_lines(read_file(dir / kStatusFileName)), 13);
    const auto params = read_status_params(read_file(dir / kStatusParamsFileName));
    ASSERT_TRUE(params);
    // Local 09:05 with zone -2 is 07:05 Universal Time; delta_t is added in hours, for the year of
    // each end separately.
    EXPECT_NEAR(params->mjdt1, date_mjd(15, 12, 2026, 9 + 5 / 60.0 - 2 + delta_t(2026)), 1e-9);
    EXPECT_NEAR(params->mjdt2, date_mjd(15, 12, 2027, 9 + 5 / 60.0 - 2 + delta_t(2027)), 1e-9);
    EXPECT_EQ(params->knum, 12);
    EXPECT_EQ(params->izbor[3], 1);
    ASSERT_EQ(status_part(s).formt1t2.chart.series.size(), 1u);
    EXPECT_EQ(status_part(s).formt1t2.chart.series[0].name, "Марс");
    EXPECT_EQ(s.st.lg_current, before.lg_current);
    EXPECT_EQ(s.st.house_current, before.house_current);
    EXPECT_EQ(s.st.sb_chart, before.sb_chart);

    // The window is still open: a second OK with new choices replaces its chart.
    run_command(s, "direct1t2");
    set("Text11", "24");
    set("Check4", "1");
    ok();
    EXPECT_EQ(status_part(s).formt1t2.runs, 2);
    EXPECT_EQ(status_part(s).formt1t2.chart.labels.size(), 25u);
    // The first tick was kept by the dialog, so the new one adds a second series. The Sun comes
    // after Mars because point 9 follows point 3.
    ASSERT_EQ(status_part(s).formt1t2.chart.series.size(), 2u);
    EXPECT_EQ(status_part(s).formt1t2.chart.series[1].name, "Слънце");
    // 25 lines and not 13 + 25 = 38: the file is replaced, not appended to.
    EXPECT_EQ(count_lines(read_file(dir / kStatusFileName)), 25);
}

// The dialog's zone starts from the main window's zone field; the chart's
// time axis reads the local time of that zone (the typed start and end),
// while the file keeps its labels; the chart's heading names who, when, how.
TEST_F(StatusDialog, ZoneFromTheFieldsAndTheAxisInItsLocalTime) {
    struct Case {
        const char* field_zone;
        const char* dialog_zone;
        const char* option;
        const char* technique;
    } cases[] = {{"-2", "-2", "Option2", "Транзити"},
                 {"-3", "-3", "Option1", "Дирекции"},
                 {" 0", "0", "Option3", "Дирекции+Транзити"},
                 {"5", "5", "Option2", "Транзити"}};
    for (const Case& c : cases) {
        // The dialog is filled only once per Session, so each zone needs a fresh one.
        Session t;
        start_test_session(t, dir);
        t.dialogs = &dialogs;
        set_birth_1963(t.fields);
        t.fields.Text11 = " Иван Петров ";
        t.fields.Text6 = c.field_zone;
        ASSERT_TRUE(run_command(t, "NATAL"));
        run_command(t, "direct1t2");
        EXPECT_EQ(status_part(t).Dialogt1t2.Text12, c.dialog_zone);
        // The first element spells out std::pair so that the type of the whole list can be
        // deduced; the braces after it could not supply it.
        for (auto [control, value] : {std::pair{"Text11", "4"}, {"Check4", "1"}, {c.option, "1"}})
            ASSERT_EQ(set_control(t, std::string("Dialogt1t2.") + control, value), "");
        dialogs.messages.clear();
        ASSERT_EQ(click_control(t, "Dialogt1t2.Command1"), "");
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0];
        const StatusChart& chart = status_part(t).formt1t2.chart;
        ASSERT_EQ(chart.axis_labels.size(), 5u);
        // The typed moments, and a quarter of the year later on the same clock.
        EXPECT_EQ(chart.axis_labels.front(), "15-12-2026 09:05") << c.field_zone;
        // A quarter of 365 days is 91 days and 6 hours, so this label reads 16-03-2027 15:05.
        EXPECT_EQ(chart.axis_labels[1], status_time_label(date_mjd(15, 12, 2026, 9 + 5 / 60.0) + 365 / 4.0));
        EXPECT_EQ(chart.axis_labels.back(), "15-12-2027 09:05");
        EXPECT_EQ(read_file(dir / kStatusFileName).substr(0, 16), chart.labels.front());
        // This must hold for zone 0 too, where delta T alone separates the two labels.
        EXPECT_NE(chart.labels.front(), chart.axis_labels.front()) << "the file keeps the dynamical scale";
        // Only a positive zone gets a sign added: 5 becomes +5, while -2 and 0 stay as they are.
        // The spaces typed around the name must be gone.
        EXPECT_EQ(chart.heading, std::string("Иван Петров · 15-12-2026 09:05 – 15-12-2027 09:05 (зона ") +
                                     (c.dialog_zone[0] == '-' || c.dialog_zone[0] == '0' ? "" : "+") +
                                     c.dialog_zone + ") · " + c.technique);
        int headings = 0;
        for (const Primitive& p : draw_status_chart(chart).items) headings += p.text == chart.heading;
        EXPECT_EQ(headings, 1) << "the picture carries the heading";
    }
}
