// The group chart: sums of unit vectors, the member count and the merge.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "cli/script.h"
#include "group/group.h"
#include "session/commands.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"

namespace {

// Circular distance in degrees.
double arc(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180 ? 360 - d : d;
}

class Group : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_group_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        start_test_session(s, dir);
        s.dialogs = &dialogs;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void add(const char* year, const char* month, const char* day, const char* time) {
        s.fields.Text2 = year;
        s.fields.Text3 = month;
        s.fields.Text4 = day;
        s.fields.Text5 = time;
        run_command(s, "input_natal");
    }
    // One member's point `i` at `lon_deg` in the sums, as an add puts it.
    void add_to_sums(int i, double lon_deg) {
        const double a = lon_deg * 3.141592654 / 180;
        s.st.egr_sin_lg[i] += std::sin(a);
        s.st.egr_cos_lg[i] += std::cos(a);
    }

    std::filesystem::path dir;
    Session s;
    ListDialogs dialogs;
};

}  // namespace

TEST(GroupText, AtanDegAndCountMessage) {
    EXPECT_DOUBLE_EQ(atan_deg(0, 1), 0);
    EXPECT_NEAR(atan_deg(1, 0), 90, 1e-6);
    EXPECT_NEAR(atan_deg(0, -1), 180, 1e-6);  // (-180, 180]
    EXPECT_NEAR(atan_deg(-1, -1), -135, 1e-6);
    EXPECT_EQ(group_count_message(2), "Досега са въведени  2 хороскопа!");
    EXPECT_EQ(group_count_message(12), "Досега са въведени  12 хороскопа!");
}

TEST_F(Group, OneMemberReproducesItsChart) {
    add("1963", "03", "17", "05.00");
    const ChartState member = s.st;
    run_command(s, "compose_all");
    for (int i = 1; i <= 12; ++i) {
        EXPECT_LT(arc(s.st.lg_radix[i], member.lg_radix[i]), 1e-6) << "point " << i;
        EXPECT_LT(arc(s.st.house_radix[i - 1], member.house_radix[i - 1]), 1e-6) << "cusp slot " << i - 1;
        EXPECT_EQ(s.st.speed_radix[i], 0.1);
    }
    // The natal scalars stay those of the last member; the listing shows the group.
    EXPECT_EQ(s.st.mjd_radix, member.mjd_radix);
    EXPECT_EQ(s.st.yy_radix, 1963);
    EXPECT_FALSE(s.Text1.empty());
    EXPECT_FALSE(s.wheel.items.empty());
    // The fields: now (the test clock) and the default place.
    EXPECT_EQ(s.fields.Text2, " 2026");
    EXPECT_EQ(s.fields.Text5, "09.05");
    EXPECT_EQ(s.fields.Text7, "-24.45");
    EXPECT_EQ(s.fields.Text8, "42.09");
    EXPECT_EQ(dialogs.messages.size(), 1u);  // the count only: nothing cancels
}

TEST_F(Group, MeanOfTwoMembersIsTheirBisector) {
    // Suns about 350 and 10 degrees: the group Sun lies between them, across 0.
    add("1990", "03", "11", "12.00");
    const double sun_a = s.st.lg_radix[kSun];
    add("1990", "03", "31", "12.00");
    const double sun_b = s.st.lg_radix[kSun];
    ASSERT_GT(sun_a, 345);
    ASSERT_LT(sun_b, 15);
    const double natal_written_mjd = s.st.mjd_radix;
    std::filesystem::remove(dir / "natal$.txt");
    run_command(s, "compose_all");
    const double expected = std::fmod((sun_a + sun_b + 360) / 2, 360.0);
    EXPECT_LT(arc(s.st.lg_radix[kSun], expected), 1e-6);
    EXPECT_EQ(s.st.mjd_radix, natal_written_mjd);
    EXPECT_FALSE(std::filesystem::exists(dir / "natal$.txt"));  // the merge writes no file
    // The cusps' right ascensions use the obliquity of MJD 0 (1900), not the members' dates.
    const double eps_1900 = 23.452294 * M_PI / 180;
    for (int j = 0; j <= 11; ++j) {
        const double h = s.st.house_radix[j] * M_PI / 180;
        const double ra = std::atan2(std::sin(h) * std::cos(eps_1900), std::cos(h)) * 180 / M_PI;
        EXPECT_LT(arc(s.st.ra_house[j], ra), 1e-4) << "cusp slot " << j;
    }
}

TEST_F(Group, MeansAcrossZeroAndBetweenQuadrants) {
    struct Case {
        double a, b, mean;
    } cases[] = {{350, 10, 0}, {80, 100, 90}, {170, 200, 185}, {300, 330, 315}};
    for (const Case& c : cases) {
        run_command(s, "zero_input");
        add_to_sums(kSun, c.a);
        add_to_sums(kSun, c.b);
        s.st.egr_count[13] = 2;
        run_command(s, "compose_all");
        EXPECT_LT(arc(s.st.lg_radix[kSun], c.mean), 1e-6) << c.a << " and " << c.b;
        EXPECT_GE(s.st.lg_radix[kSun], 0);
        EXPECT_LT(s.st.lg_radix[kSun], 360);
    }
}

TEST_F(Group, CountRestartsAfterClearing) {
    add("1963", "03", "17", "05.00");
    EXPECT_EQ(dialogs.messages.back(), "Zodikon: Досега са въведени  1 хороскопа!");  // first add after start-up
    add("1970", "07", "01", "12.00");
    EXPECT_EQ(dialogs.messages.back(), "Zodikon: Досега са въведени  2 хороскопа!");
    run_command(s, "zero_input");
    EXPECT_EQ(dialogs.messages.size(), 2u);  // clearing says nothing
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(s.st.egr_sin_lg[i], 0);
    add("1980", "01", "01", "00.00");
    EXPECT_EQ(dialogs.messages.back(), "Zodikon: Досега са въведени  1 хороскопа!");
    EXPECT_EQ(s.st.egr_count[13], 1);
}

TEST_F(Group, RefusedMemberAddsNothing) {
    add("1963", "03", "17", "05.00");
    add("1970", "07", "01", "12.00");
    struct Case {
        const char *year, *month, *day, *time, *says;
    } cases[] = {
        {"1975", "13", "01", "12.00", "Месец"},  // a field at fault
        {"1975", "02", "30", "12.00", "Ден"},
        {"5000", "01", "01", "12.00", "обхвата"},  // beyond the ephemeris
    };
    for (const Case& c : cases) {
        const ChartState before = s.st;
        dialogs.messages.clear();
        add(c.year, c.month, c.day, c.time);
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.month << ": only the refusal, no count";
        EXPECT_NE(dialogs.messages[0].find(c.says), std::string::npos) << dialogs.messages[0];
        EXPECT_EQ(s.st.egr_sin_lg, before.egr_sin_lg) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(s.st.egr_cos_house, before.egr_cos_house);
        EXPECT_EQ(s.st.egr_n, 2);
        EXPECT_EQ(s.st.egr_count[13], 2);
    }
    add("1980", "01", "01", "00.00");
    EXPECT_EQ(dialogs.messages.back(), "Zodikon: Досега са въведени  3 хороскопа!");
}

TEST_F(Group, EmptyMergeChangesNothing) {
    // At start-up, and again after an add and a clearing.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            add("1963", "03", "17", "05.00");
            run_command(s, "zero_input");
        }
        const ChartState before = s.st;
        const Fields fields = s.fields;
        const std::string text1 = s.Text1;
        dialogs.messages.clear();
        run_command(s, "compose_all");
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0], std::string("Zodikon: ") + kNoMembersMessage);
        EXPECT_EQ(s.st.lg_radix, before.lg_radix);
        EXPECT_EQ(s.st.house_radix, before.house_radix);
        EXPECT_EQ(s.st.ra_radix, before.ra_radix);
        EXPECT_EQ(s.fields.Text2, fields.Text2);
        EXPECT_EQ(s.fields.Text7, fields.Text7);
        EXPECT_EQ(s.Text1, text1);
    }
}

TEST_F(Group, OppositeMembersAreNamedInOneMessage) {
    add("1963", "03", "17", "05.00");
    add("1963", "03", "17", "05.00");
    // Replace the Moon's and Mars's sums by two members opposite each other.
    for (int i : {3, kMoon}) {
        s.st.egr_sin_lg[i] = s.st.egr_cos_lg[i] = 0;
        add_to_sums(i, 100);
        add_to_sums(i, 280);
    }
    dialogs.messages.clear();
    run_command(s, "compose_all");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0],
              "Zodikon: Членовете на групата се уравновесяват и средното положение е неопределено за: Марс, Луна.");
    EXPECT_FALSE(s.Text1.empty());  // the chart is still shown
    EXPECT_GE(s.st.lg_radix[kMoon], 0);
    EXPECT_LT(s.st.lg_radix[kMoon], 360);
}

TEST_F(Group, BatchRunsTheThreeMenusAndReportsOnStandardError) {
    std::istringstream in("set year 1963\nset month 03\nset day 17\nset time 05.00\ninput_natal\ninput_natal\n"
                          "compose_all\nzero_input\ncompose_all\nprint fields\n");
    std::ostringstream out, err;
    s.dialogs = nullptr;
    ASSERT_EQ(run_script(in, s, out, err), 0) << err.str();
    EXPECT_EQ(err.str(),
              "[Zodikon] Досега са въведени  1 хороскопа!\n[Zodikon] Досега са въведени  2 хороскопа!\n"
              "[Zodikon] Няма въведени хороскопи\n");
    // Date and time of now, the zone as "Сега" leaves it, the default place.
    EXPECT_EQ(out.str().rfind("Тук и Сега!!!\r\n 2026\r\n 12\r\n 15\r\n09.05\r\n", 0), 0u) << out.str();
    EXPECT_TRUE(out.str().ends_with("\r\n-24.45\r\n42.09\r\n")) << out.str();
}
