/*
 * Runs the second-chart menu items through a test session with scripted answers, then checks what
 * the user was asked, which messages appeared and what the charts and fields hold. A case casts a
 * natal chart and fills in a moment where it needs them, then calls run with the answers in the
 * order the boxes open. Refused input is checked by comparing a Shown snapshot from before the run
 * with one from after it, accepted input by reading the chart state. The last test ends by handing
 * a chart straight to show_second_chart.
 */
#include <cmath>

#include "motion_fixture.h"
#include "motions/motions.h"

namespace {

// The input boxes exactly as the user sees them.
TEST(MotionCommands, InputBoxes) {
    MotionSession m;
    m.natal();
    m.set_moment("2011", "08", "09", "09.40");
    // Years of 365.2422 days, about 48.4 from the birth in March 1963 to this moment; the time
    // harmonic offers this as its default.
    const double age = (m.field_mjd() - m.s.st.mjd_radix) / 365.2422;
    const std::string rate_direction =
        "Въведи стъпка за дирекция          за година- 1, за месец - 12, за профекция -30 и т.н. Въведи знак (-) "
        "пред числото  за обратна дирекция";
    const std::string rate_progression =
        "Въведи стъпка за прогресия          за година-365.25, за месец - 30.4375, за седмица -7.024 и т.н. "
        "Въведи знак (-) пред числото  за обратна прогресия";
    const std::string number = "Въведи число от 1 до 999, може и дробно ";
    const std::string number_title = "Въведи номер на хармониката ";
    const std::string origin = "Въведи номер 1 от ASC  и 2 от МС ";
    const std::string origin_title = "Изчисляване на началото на домовете 1 от ASC  и 2 от МС ";
    struct Case {
        const char* item;
        std::vector<std::optional<std::string>> answers;
        std::vector<InputRequest> expected;
    };
    // The harmonic cases answer 3 and not 1, because harmonic 1 is the transit chart and asks no
    // house question, which would leave one box instead of two.
    const Case cases[] = {
        {"user_direction", {"1"}, {{rate_direction, "Произволна дирекция", "1.0"}}},
        {"user_progression", {"365.25"}, {{rate_progression, "Произволна прогресия", "365.25"}}},
        {"dharmon",
         {"3", "1"},
         {{number, number_title, "1"}, {origin, origin_title, "1", true, 1999, 2999}}},
        {"rharmon", {"3", "1"}, {{number, number_title, "age"}, {origin, origin_title, "1", true, 1999, 2999}}},
    };
    for (const Case& c : cases) {
        m.run(c.item, c.answers);
        // One session serves all the cases, so asked must hold just the boxes of the latest run.
        // The assert also keeps the loop from indexing a box that was not asked.
        ASSERT_EQ(m.dialogs.asked.size(), c.expected.size()) << c.item;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const InputRequest& got = m.dialogs.asked[i];
            const InputRequest& want = c.expected[i];
            EXPECT_EQ(got.prompt, want.prompt) << c.item;
            EXPECT_EQ(got.title, want.title) << c.item;
            // "age" is a marker, not the expected text: the default depends on the moment, so it
            // is read back as a number and compared with a tolerance.
            if (want.default_answer == "age")
                EXPECT_NEAR(std::stod(got.default_answer), age, 1e-9) << c.item << ": the age in years";
            else
                EXPECT_EQ(got.default_answer, want.default_answer) << c.item;
            EXPECT_EQ(got.has_position, want.has_position) << c.item;
            EXPECT_EQ(got.x_twips, want.x_twips) << c.item;
            EXPECT_EQ(got.y_twips, want.y_twips) << c.item;
        }
    }
}

// Cancel, an answer that is no number, or a progression rate of 0 leave the
// charts, panes, wheel and fields as they were.  Cancel says nothing; every
// other refused answer says why.
TEST(MotionCommands, CancelAndBadAnswersChangeNothing) {
    struct Case {
        const char* source;
        const char* item;
        std::vector<std::optional<std::string>> answers;
        std::size_t messages;
    };
    // 1000 lies outside 1 to 999, so the box opens again and takes a second answer; that refusal
    // is the one message, although the run ends in Cancel. 4.9e-324 is the smallest double above
    // 0, so a check for zero alone would let it through and the division would overflow.
    const Case cases[] = {
        {"cancel", "user_direction", {kCancel}, 0},
        {"letters: says it is no number", "user_direction", {"abc"}, 1},
        {"empty answer", "user_direction", {""}, 1},
        {"cancel", "user_progression", {kCancel}, 0},
        {"number with trailing text", "user_progression", {"365.25 дни"}, 1},
        {"rate 0 divides by zero", "user_progression", {"0"}, 1},
        {"rate -0", "user_progression", {"-0"}, 1},
        {"cancel the number", "dharmon", {kCancel}, 0},
        {"cancel after asking again: the range was named", "dharmon", {"1000", kCancel}, 1},
        {"cancel the house origin", "dharmon", {"2", kCancel}, 0},
        {"letters for the house origin", "dharmon", {"2", "x"}, 1},
        {"out of range origin, then cancel", "dharmon", {"2", "3", kCancel}, 1},
        {"letters for the time harmonic", "rharmon", {"сто"}, 1},
        {"cancel the house origin", "rharmon", {"5", kCancel}, 0},
        {"absurd arc: null cusps before", "user_direction", {"-1e300"}, 1},
        {"just over ten turns a year", "user_direction", {"3600.5"}, 1},
        {"absurd span: a chart of nulls before", "user_progression", {"4.9e-324"}, 1},
        {"less than a day of life a day", "user_progression", {"-0.5"}, 1},
    };
    for (const Case& c : cases) {
        MotionSession m;
        m.natal();
        // The second chart is cast for 2001 and the fields then move to 2011, so an item that went
        // ahead would cast for another moment and fail the comparison.
        m.set_moment("2001", "06", "10", "14.30");
        m.run("DTransit");
        m.set_moment("2011", "08", "09", "09.40");
        // A marker that a freshly drawn wheel would not contain. It must go in before the snapshot
        // is taken.
        m.s.wheel.items.push_back(Primitive{.color = {}, .font = {}, .text = "before"});
        m.dialogs.messages.clear();
        const Shown before(m.s);
        m.run(c.item, c.answers);
        EXPECT_TRUE(Shown(m.s) == before) << c.item << ": " << c.source;
        EXPECT_EQ(m.dialogs.messages.size(), c.messages) << c.item << ": " << c.source;
    }
}

// Before any natal chart every item computes with the zeros of the natal
// state and commits a finite chart (a return search may give up instead).
TEST(MotionCommands, EveryItemBeforeANatalChart) {
    struct Case {
        const char* item;
        std::vector<std::optional<std::string>> answers;
    };
    // Harmonics other than 1 make the house question appear, so houses counted from the MC (2) and
    // from the Ascendant (1) are both tried on the zero state.
    const Case cases[] = {
        {"DDirection", {}},   {"RDirection", {}},      {"DDirhouse", {}},    {"RDirhouse", {}},
        {"ddirec_sun", {}},   {"rdirec_sun", {}},      {"ddirec_moon", {}},  {"rdirec_moon", {}},
        {"user_direction", {"-2.5"}},                  {"DProgression", {}}, {"RProgression", {}},
        {"user_progression", {"7.024"}},               {"DTransit", {}},     {"RTransit", {}},
        {"sun_revol", {}},    {"moon_revol", {}},      {"dharmon", {"3", "2"}}, {"rharmon", {"5", "1"}},
    };
    for (const Case& c : cases) {
        MotionSession m;
        m.s.Text9 = "before";
        m.run(c.item, c.answers);
        // A message means the item gave up: Text9 must still hold the marker, and there is no new
        // chart to check.
        if (!m.dialogs.messages.empty()) {
            EXPECT_EQ(m.s.Text9, "before") << c.item;
            continue;
        }
        EXPECT_NE(m.s.Text9, "before") << c.item;
        for (int i = 1; i <= 12; ++i) EXPECT_TRUE(std::isfinite(m.s.st.lg_current[i])) << c.item << " " << i;
        for (int k = 0; k <= 11; ++k) EXPECT_TRUE(std::isfinite(m.s.st.house_current[k])) << c.item << " " << k;
        EXPECT_TRUE(same_array(m.s.st.lg_radix, PointArray{})) << c.item << " leaves the natal chart alone";
    }
}

}  // namespace

// The rates at their limits still give charts, every value finite and every
// longitude in [0, 360); a chart that is not finite is never committed.
TEST(MotionCommands, RatesAtTheirLimitsAndChartsThatAreNotNumbers) {
    struct Case { const char* item; const char* answer; };
    // -3600 is ten full turns back a year. The progression rate is a divisor, so 1 puts the chart
    // as far from birth as the moment itself, while -1e300 shrinks the span to almost nothing.
    for (const Case& c : {Case{"user_direction", "-3600"}, Case{"user_direction", "1e-300"},
                          Case{"user_progression", "1"}, Case{"user_progression", "-1e300"}}) {
        MotionSession m;
        m.natal();
        m.set_moment("2011", "08", "09", "09.40");
        m.dialogs.messages.clear();
        m.run(c.item, {c.answer});
        EXPECT_TRUE(m.dialogs.messages.empty()) << c.item << " " << c.answer;
        EXPECT_TRUE(chart_is_finite(m.s.st)) << c.item << " " << c.answer;
        // 360 itself fails here, although the direction procedures called directly can leave a
        // body at exactly 360.
        for (int i = 1; i <= 12; ++i) EXPECT_TRUE(m.s.st.lg_current[i] >= 0 && m.s.st.lg_current[i] < 360);
        for (int k = 0; k <= 11; ++k) EXPECT_TRUE(m.s.st.house_current[k] >= 0 && m.s.st.house_current[k] < 360);
    }
    MotionSession m;
    m.natal();
    const ChartState before = m.s.st;
    const std::string text9 = m.s.Text9;
    ChartState bad = before;
    // A single NaN cusp in an otherwise good copy must be enough to have the whole chart refused.
    bad.house_current[4] = std::nan("");
    m.dialogs.messages.clear();
    EXPECT_FALSE(show_second_chart(m.s, bad));
    EXPECT_EQ(m.dialogs.messages.size(), 1u);
    EXPECT_TRUE(m.s.st == before);
    // Text9 lies outside the chart state, so the comparison above would not notice it being
    // rewritten.
    EXPECT_EQ(m.s.Text9, text9);
}
