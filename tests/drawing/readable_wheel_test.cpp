// The wheel as the window shows it, over random charts and their transits:
// every glyph, house number and aspect mark readable, none on another.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "drawing/wheel.h"
#include "session/commands.h"
#include "support/list_dialogs.h"
#include "support/test_session.h"

namespace {

// Casts 500 pseudo-random natal charts, each followed by transits for a second random moment at
// the same place, and looks at the text boxes of every resulting wheel. The test body fills the
// session fields, runs a command, copies the wheel, spreads its glyphs and hands the copy to
// `check`, which compares all pairs of texts. Results gather in one `Overlap` for natal wheels and
// one for transit wheels, so the expectations come after the loop and report the first bad chart
// of each.
bool meets(const WheelTextBox& a, const WheelTextBox& b) {
    // Strict comparisons: boxes that only share an edge do not meet.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Distance from the wheel's centre (0, 0) to the closest point of the box. An axis on which the
// box straddles zero adds nothing; a box with left 3 and top 4 gives hypot(3, 4) = 5.
double nearest(const WheelTextBox& b) {
    const double dx = b.left > 0 ? b.left : b.right < 0 ? -b.right : 0;
    const double dy = b.top > 0 ? b.top : b.bottom < 0 ? -b.bottom : 0;
    return std::hypot(dx, dy);
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void random_moment(Fields& f, std::mt19937& rng) {
    f.Text2 = std::to_string(std::uniform_int_distribution<>(1900, 2099)(rng));
    f.Text3 = std::to_string(std::uniform_int_distribution<>(1, 12)(rng));
    // Stopping at 28 keeps the day valid in every month, February included.
    f.Text4 = std::to_string(std::uniform_int_distribution<>(1, 28)(rng));
    f.Text5 = two(std::uniform_int_distribution<>(0, 23)(rng)) + "." + two(std::uniform_int_distribution<>(0, 59)(rng));
}

struct Overlap {
    int charts = 0, failures = 0;
    std::string first;
};

void check(const DisplayList& shown, Overlap& o, const std::string& what) {
    std::vector<const Primitive*> texts;
    for (const Primitive& p : shown.items)
        if (p.kind == Primitive::Kind::Text && !p.text.empty()) texts.push_back(&p);
    int numbers = 0;
    bool failed = false;
    auto fail = [&](const std::string& why) {
        // Only the first message is kept, while `failed` makes a chart count once however many of
        // its texts collide.
        if (o.first.empty()) o.first = what + ": " + why;
        failed = true;
    };
    for (std::size_t a = 0; a < texts.size(); ++a) {
        const WheelTextBox ba = wheel_text_extent(*texts[a]);
        if (texts[a]->ring == kHouseNumberRing) ++numbers;
        if (texts[a]->ring == kOuterGlyphRing && nearest(ba) < kZodiacOuter) fail("outer glyph " + texts[a]->text + " on the zodiac ring");
        for (std::size_t b = a + 1; b < texts.size(); ++b)
            if (meets(ba, wheel_text_extent(*texts[b])))
                fail("\"" + texts[a]->text + "\" (ring " + std::to_string(texts[a]->ring) + ") meets \"" +
                     texts[b]->text + "\" (ring " + std::to_string(texts[b]->ring) + ")");
    }
    if (numbers != 12) fail("house numbers shown: " + std::to_string(numbers));
    ++o.charts;
    o.failures += failed;
}

}  // namespace

TEST(ReadableWheel, NoTwoTextsMeetOverRandomChartsAndTransits) {
    const auto dir = std::filesystem::temp_directory_path() / ("zk_readable_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ListDialogs dialogs;
    Session s;
    s.dialogs = &dialogs;
    start_test_session(s, dir);
    std::mt19937 rng(20270103);
    Overlap natal, transit;
    for (int i = 0; i < 500; ++i) {
        random_moment(s.fields, rng);
        const double lon = std::uniform_real_distribution<>(-180, 180)(rng);
        const double lat = std::uniform_real_distribution<>(-60, 60)(rng);
        auto dm = [](double deg) {
            // Rounding to whole minutes before splitting lets the carry reach the degrees: 12.9999
            // gives 780 minutes and "13.00", not "12.60". The sign is written apart, so -0.5
            // becomes "-0.30".
            const long m = std::lround(std::fabs(deg) * 60);
            return std::string(deg < 0 ? "-" : "") + std::to_string(m / 60) + "." + two(static_cast<int>(m % 60));
        };
        s.fields.Text6 = std::to_string(static_cast<int>(std::lround(lon / 15)));
        s.fields.Text7 = dm(lon);
        s.fields.Text8 = dm(lat);
        // Taken now, because the transit moment overwrites these date and time fields below.
        const std::string what = s.fields.Text2 + "-" + s.fields.Text3 + "-" + s.fields.Text4 + " " + s.fields.Text5 +
                                 " at " + s.fields.Text7 + ", " + s.fields.Text8;
        ASSERT_TRUE(run_command(s, "NATAL"));
        DisplayList shown = s.wheel;
        spread_glyphs(shown);
        check(shown, natal, what);
        random_moment(s.fields, rng);
        ASSERT_TRUE(run_command(s, "DTransit"));
        shown = s.wheel;
        spread_glyphs(shown);
        check(shown, transit, what + ", transits " + s.fields.Text2);
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(natal.charts, 500);
    EXPECT_EQ(natal.failures, 0) << natal.first;
    EXPECT_EQ(transit.failures, 0) << transit.first;
}
