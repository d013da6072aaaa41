// Midpoints, the distance table, the aspect list, the glyph tables and the
// force centre.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "chart/listing.h"
#include "core/angles.h"
#include "core/textnum.h"
#include "midpoints/midpoints.h"
#include "session/commands.h"
#include "session/windows.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "text does not end with CR LF";
    return lines;
}

// Characters, not bytes: the labels hold two-byte Cyrillic letters.
std::size_t chars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Natal points 0.25, 10.25, ..., 110.25; second chart 200.42, 215.42, ...,
// 350.42 and 5.42 (its pairs with point 12 cross 0 degrees).
PointArray natal_fixture() {
    PointArray lg{};
    for (int i = 1; i <= 12; ++i) lg[i] = 10 * (i - 1) + 0.25;
    return lg;
}
PointArray second_fixture() {
    PointArray sg{};
    for (int i = 1; i <= 11; ++i) sg[i] = 200 + 15 * (i - 1) + 0.42;
    sg[12] = 5.42;
    return sg;
}

}  // namespace

TEST(Midpoint, ShorterArcAndTheHalfCircle) {
    struct Case {
        double a, b, m;
    } cases[] = {
        {10, 50, 30}, {50, 10, 30}, {300, 20, 340}, {20, 300, 340},
        {0, 180, 90}, {180, 0, 90},  // exactly opposite: the plain mean, never 270
        {10, 350, 360}, {123.5, 123.5, 123.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(midpoint(c.a, c.b), c.m) << c.a << " " << c.b;
    EXPECT_DOUBLE_EQ(separation(350, 10), 20);
    EXPECT_DOUBLE_EQ(separation(0, 180), 180);
}

TEST(DistanceTable, GoldenRowsAndLabels) {
    PointArray sb{};
    const std::vector<std::string> lines = lines_of(midpoint_aspects(natal_fixture(), second_fixture(), sb, 0));
    ASSERT_EQ(lines.size(), 79u);
    for (const std::string& l : lines) EXPECT_EQ(chars(l), 474u) << l;
    const std::string& head = lines[0];
    EXPECT_TRUE(head.starts_with(
        "        Ме  Ме/Вe Ме/Ma Ме/Юп Ме/Сa Ме/Ур Ме/Не Ме/Пл Ме/Сл Ме/Лу Ме/As Ме/MC   Вe  Вe/Ma "))
        << head;
    EXPECT_TRUE(head.ends_with("As/MC   MC  ")) << head;
    // "Вe" and "Сa" end in Latin letters, "Ma", "As", "MC" are Latin.
    EXPECT_NE(head.find("\xD0\x92" "e/Ma"), std::string::npos);
    EXPECT_NE(head.find("  \xD0\xA1" "a  "), std::string::npos);
    // Row Me/Ve: natal midpoint 5.25 against every second-chart midpoint.
    EXPECT_EQ(lines[2],
              "Ме/Вe "
              "164.8 157.3 149.8 142.3 134.8 127.3 119.8 112.3 104.8 097.3 089.8 082.3 149.8 142.3 134.8 127.3 "
              "119.8 112.3 104.8 097.3 089.8 082.3 074.8 134.8 127.3 119.8 112.3 104.8 097.3 089.8 082.3 074.8 "
              "067.3 119.8 112.3 104.8 097.3 089.8 082.3 074.8 067.3 059.8 104.8 097.3 089.8 082.3 074.8 067.3 "
              "059.8 052.3 089.8 082.3 074.8 067.3 059.8 052.3 044.8 074.8 067.3 059.8 052.3 044.8 037.3 059.8 "
              "052.3 044.8 037.3 029.8 044.8 037.3 029.8 022.3 029.8 022.3 014.8 014.8 007.3 000.2 ");
    EXPECT_TRUE(lines[78].starts_with("  MC  "));
}

TEST(DistanceTable, EquatorialModeChangesOnlyTheColumns) {
    const PointArray lg = natal_fixture(), sg = second_fixture();
    PointArray sb{}, ra{};
    for (int i = 1; i <= 12; ++i) {
        sb[i] = i % 3 - 1.5;
        double delta;
        to_ekvator(sb[i], sg[i], ra[i], delta);
    }
    const std::string equatorial = midpoint_aspects(lg, sg, sb, 1);
    EXPECT_NE(equatorial, midpoint_aspects(lg, sg, sb, 0));
    // The same as the ecliptic table of the second chart's right ascensions:
    // labels and natal midpoints untouched.
    EXPECT_EQ(equatorial, midpoint_aspects(lg, ra, PointArray{}, 0));
}

TEST(AspectList, RangesMasksAndEmptyLines) {
    // Every second-chart midpoint at 100, so each natal point's separation is
    // the same for all 66 pairs.
    PointArray current{}, radix{};
    current.fill(100);
    const double at[13] = {0, 101, 101.2, 128.9, 279.5, 152.9, 280, 99, 70.5, 75, 0, 0, 0};
    for (int a = 1; a <= 12; ++a) radix[a] = at[a];
    const std::vector<std::string> lines = lines_of(midpoint_aspect_list(radix, current));
    ASSERT_EQ(lines.size(), 12u);
    auto hits = [](const std::string& l) {
        std::size_t n = 0;
        for (std::size_t p = 0; (p = l.find(", ", p)) != std::string::npos; p += 2) ++n;
        return n;
    };
    EXPECT_TRUE(lines[0].starts_with("Me =  1.0  Me/Ве,  1.0  Me/Ма, "));  // 1: conjunction, its own mask
    EXPECT_EQ(hits(lines[0]), 66u);
    EXPECT_TRUE(lines[0].ends_with(" 1.0  Лу/Ас,  1.0  Лу/Мс,  1.0  Ас/Мс, "));
    EXPECT_EQ(lines[1], "Ве = ");                                           // 1.2: nothing
    EXPECT_EQ(lines[2], "Ма = ");                                           // 28.9: nothing
    EXPECT_TRUE(lines[3].starts_with("Юп =  179.5 Me/Ве,  179.5 ")) << lines[3];  // 179.5: opposition
    EXPECT_TRUE(lines[4].starts_with("Са =  52.9 Me/Ве,  52.9 ")) << lines[4];    // 52.9: 51 to 53
    EXPECT_TRUE(lines[5].starts_with("Ур =  180.0 Me/Ве, ")) << lines[5];         // exactly 180
    EXPECT_TRUE(lines[6].starts_with("Не =  1.0  Me/Ве, ")) << lines[6];          // 1 on the other side
    EXPECT_TRUE(lines[7].starts_with("Пл =  29.5 Me/Ве, ")) << lines[7];          // 29 to 31
    EXPECT_EQ(lines[8], "Сл = ");                                                  // 25: nothing
    for (int a = 9; a < 12; ++a) EXPECT_EQ(hits(lines[a]), 0u) << lines[a];
    EXPECT_EQ(lines[11], "Мс = ");
}

TEST(GlyphTable, HeaderRowsAndCarriedMinutes) {
    struct Case {
        double m;
        const char* cell;
    } cells[] = {
        {10 + 59.4 / 60, "10А59  "},
        {10 + 59.5 / 60, "11А00  "},   // minutes carried into the degree
        {29 + 59.5 / 60, "00Б00  "},   // and on into the sign
        {359 + 59.5 / 60, "00А00  "},  // and round the circle
        {360, "00А00  "},               // 10 and 350 meet at 0
        {331.25, "01Л15  "},
        {std::nan(""), "0000  "},  // a chart beyond the ephemeris: no sign, no crash
    };
    for (const Case& c : cells) EXPECT_EQ(midpoint_cell(c.m), c.cell) << c.m;

    PointArray p{};
    for (int i = 1; i <= 12; ++i) p[i] = 30 * (i - 1) + 5;  // 5 degrees into each sign
    const MidpointGlyphTable t = midpoint_glyph_table(p);
    EXPECT_EQ(t.header, "  б     в     г     д     е     ж     з     и     а     й     о     н   ");
    const std::vector<std::string> rows = lines_of(t.rows);
    ASSERT_EQ(rows.size(), 12u);
    for (const std::string& r : rows) EXPECT_EQ(chars(r), 12u * 7);
    // Row 1: Mercury with every point; the diagonal is the point itself.
    EXPECT_EQ(rows[0],
              "05А00  20А00  05Б00  20Б00  05В00  20В00  05Г00  20Й00  05К00  20К00  05Л00  20Л00  ");
    EXPECT_TRUE(rows[11].ends_with("05Л00  ")) << rows[11];
}

TEST(ForceCentre, CasesTheZeroVectorAndReading) {
    struct Case {
        std::vector<const char*> ticked;
        const char* result;
    } cases[] = {
        {{"123.4567"}, "123.4567000"},
        {{"10", "50"}, "030.0000000"},
        {{"350", "30"}, "010.0000000"},
        {{"100", "200"}, "150.0000000"},
        {{"200", "300"}, "250.0000000"},
        {{"300", "350"}, "325.0000000"},
        {{"180"}, "180.0000000"},          // the sine sum is 0 here: still 180, not 0
        {{"90"}, "090.0000000"},           // the cosine sum is 0
        {{"270", "280"}, "275.0000000"},
        {{"370"}, "010.0000000"},          // any number of degrees
        {{"-30"}, "330.0000000"},
        {{" 45.5 "}, "045.5000000"},       // blanks around the number
        {{"1e2"}, "100.0000000"},
        {{"0", "180"}, kNoDirection},      // points that cancel have no direction
        {{"0", "120", "240"}, kNoDirection},
        {{}, kNoDirection},                // nothing ticked
    };
    for (const Case& c : cases) {
        std::array<ForceRow, 15> rows{};
        for (std::size_t k = 0; k < c.ticked.size(); ++k) rows[k] = {true, c.ticked[k]};
        EXPECT_EQ(force_centre_text(force_centre(rows)), c.result) << c.ticked.size() << " " << c.result;
    }
    // Skipped: a row not ticked, whatever its box holds.
    std::array<ForceRow, 15> rows{};
    rows[0] = {true, "10"};
    rows[2] = {false, "90"};
    rows[3] = {false, "abc"};
    rows[14] = {true, "50"};
    EXPECT_EQ(force_centre_text(force_centre(rows)), "030.0000000");
    EXPECT_EQ(unreadable_force_row(rows), -1);
    EXPECT_EQ(force_centre_text(359.99999999999), "000.0000000");
}

// A ticked box that holds no finite number is never read as 0 (or as its
// leading digits): the window refuses it by its row.
TEST(ForceCentre, UnreadableTickedRows) {
    const std::string nines(400, '9');
    for (const char* text : {"nan", "abc", "", "   ", "inf", "1e400", nines.c_str(), "Text1", "  45.5abc", "12..5"}) {
        std::array<ForceRow, 15> rows{};
        rows[0] = {true, "10"};
        rows[13] = {true, text};
        EXPECT_EQ(unreadable_force_row(rows), 13) << "\"" << text << "\"";
        rows[13].ticked = false;
        EXPECT_EQ(unreadable_force_row(rows), -1) << "\"" << text << "\" not ticked";
    }
}

// The force centre in sign and degrees beside its decimal degrees, rounded
// once to the minute and carried into the next sign.
TEST(ForceCentreWindow, ResultInSignAndNoCurrentHalfWithoutACurrentChart) {
    const struct {
        double deg;
        const char* text;
    } cases[] = {{0, "00°00' Овен"}, {123.456, "03°27' Лъв"}, {149.9999, "00°00' Дева"}, {359.995, "00°00' Овен"},
                 {-0.5, "29°30' Риби"}};
    for (const auto& c : cases) EXPECT_EQ(sign_position_text(c.deg), c.text) << c.deg;
    EXPECT_EQ(result_in_sign("123.4560000"), "03°27' Лъв");
    EXPECT_EQ(result_in_sign(""), "");

    const auto dir = std::filesystem::temp_directory_path() / ("zk_force_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ListDialogs dialogs;
    Session s;
    s.dialogs = &dialogs;
    start_test_session(s, dir);
    set_birth_1963(s.fields);
    ASSERT_TRUE(run_command(s, "NATAL"));
    ASSERT_TRUE(run_command(s, "CombinInfluence"));
    const ForsePointWindow& w = midpoints_part(s).Forse_point;
    EXPECT_FALSE(w.current_offered);
    for (int k = 0; k < 15; ++k) {
        EXPECT_FALSE(w.Check2[k]) << k;
        EXPECT_EQ(w.Text2[k], "") << k;
    }
    ASSERT_EQ(click_control(s, "Forse_point.Command1"), "");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].find("текуща карта"), std::string::npos) << dialogs.messages[0];
    EXPECT_EQ(w.Text4, "");
    ASSERT_EQ(click_control(s, "Forse_point.Command3"), "");
    ASSERT_FALSE(w.Text3.empty());
    EXPECT_EQ(result_in_sign(w.Text3), sign_position_text(std::stod(w.Text3)));
    // A current chart computed while the window is open fills its half at
    // the half's button.
    ASSERT_TRUE(run_command(s, "DTransit"));
    dialogs.messages.clear();
    ASSERT_EQ(click_control(s, "Forse_point.Command1"), "");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(w.current_offered);
    EXPECT_TRUE(w.Check2[0]);
    EXPECT_EQ(w.Text2[9], format_mask(s.st.lg_current[10], "000.0000000"));
    EXPECT_FALSE(w.Text4.empty());
    // Reopened, the half is offered at once.
    ASSERT_TRUE(run_command(s, "CombinInfluence"));
    EXPECT_TRUE(w.current_offered);
    EXPECT_TRUE(w.Check2[0]);
    std::filesystem::remove_all(dir);
}
