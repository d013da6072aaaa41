/*
 * Checks the conversions between numbers and text in both directions. format_mask and append_whole
 * write rounded digits, and plain_number, default_number_text and general_number write unmasked
 * numbers. leading_number takes what it can from the front of a text and falls back to 0, while
 * parse_answer gives a value only if the whole text is a number. The last test switches the
 * locale, which the whole process shares, and puts it back before it judges the results.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/textnum.h"

TEST(TextNumbers, FormatMasks) {
    struct Case { double v; const char* mask; const char* out; };
    // A mask sets the least number of digits, so 1234 under "00" keeps all four. Positive halves
    // go up (2.5 gives 003), and -0.3 rounds to zero and loses its sign.
    const Case cases[] = {
        {5, "00", "05"}, {59.5, "00", "60"}, {59.4999, "00", "59"}, {0.5, "00", "01"},
        {2.5, "000", "003"}, {170.2, "000", "170"}, {1, "#00", "01"}, {123, "#00", "123"},
        {1234, "00", "1234"}, {1.0, " 00.00 ", " 01.00 "}, {365.25, "000.00", "365.25"},
        {90, "    000°     ", "    090°     "}, {19.75, "00.00", "19.75"}, {-5, "00", "-05"},
        {-0.3, "00", "00"}, {2024, "0000", "2024"}, {0.125, "0.00", "0.13"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_mask(c.v, c.mask), c.out) << c.v << " " << c.mask;
}

// The listings' fast path must write exactly what the general mask writes,
// at the halves and at the edges of the digits above all.
TEST(TextNumbers, AppendWholeWritesWhatTheMaskWrites) {
    // 0.49999999999999994 is the largest double below 0.5; adding 0.5 to it gives exactly 1, so
    // rounding by floor(v + 0.5) would write 1 instead of 0.
    const double values[] = {0, 0.5, 0.49999999999999994, 1.5, 2.5, 9.5, 59.5, 99.5, 179.5, 180, 359.99,
                             999.5, 1234.5, -0.3, -0.5, -2.5, -59.5, 1e-300, -0.0, 1e15, -1e16,
                             1e300, std::nan(""), INFINITY};
    for (int digits = 1; digits <= 4; ++digits) {
        const std::string mask(static_cast<std::size_t>(digits), '0');
        for (double v : values) {
            // The "x" shows that the digits are appended and the earlier text is kept.
            std::string out = "x";
            append_whole(out, v, digits);
            EXPECT_EQ(out, "x" + format_mask(v, mask)) << v << " " << mask;
        }
    }
}

TEST(TextNumbers, LeadingNumberAndIntegers) {
    struct Case { const char* text; double v; };
    const Case cases[] = {
        {" 1963", 1963}, {"03", 3}, {"-24.45", -24.45}, {"05.00", 5}, {"abc", 0}, {"", 0},
        {"12abc", 12}, {" - 2", -2}, {"1.2.3", 1.2}, {"+7", 7}, {".5", 0.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(leading_number(c.text), c.v) << c.text;
    // Halves go to the even neighbour here, unlike in format_mask, and values beyond 16 bits stop
    // at the nearest limit.
    EXPECT_EQ(to_integer16(5.5), 6);
    EXPECT_EQ(to_integer16(2.5), 2);
    EXPECT_EQ(to_integer16(-2.5), -2);
    EXPECT_EQ(to_integer16(1e30), 32767);
    EXPECT_EQ(to_integer16(-1e30), -32768);
}

TEST(TextNumbers, AnswersAndPlainNumbers) {
    EXPECT_EQ(parse_answer(" 1.0 "), 1.0);
    EXPECT_EQ(parse_answer("-365,25"), -365.25);
    EXPECT_EQ(parse_answer("5.70397e-05"), 5.70397e-05);
    EXPECT_EQ(parse_answer("1E+3"), 1000.0);
    for (double x : {5.703970315e-05, -1.25e17, 0.0})
        EXPECT_EQ(parse_answer(default_number_text(x)), x) << "a default answer reads back";
    // 1e400 has the form of a number but overflows a double.
    for (const char* bad : {"", "  ", "abc", "1a", "1.2.3", "-", "1e400", "nan", "inf", "e5", "1e", "1e-", "1e5x", ".e5"})
        EXPECT_FALSE(parse_answer(bad).has_value()) << bad;
    // Numbers that are not negative get a blank where the minus would stand.
    EXPECT_EQ(plain_number(343.268707901335), " 343.268707901335");
    EXPECT_EQ(plain_number(-1.5), "-1.5");
    EXPECT_EQ(plain_number(0), " 0");
    EXPECT_EQ(default_number_text(30.5), "30.5");
}

// The desktop's locale may write a decimal comma (Bulgarian does); the fields,
// listings, answers and natal$.txt keep the decimal point all the same.
TEST(TextNumbers, IndependentOfTheProcessLocale) {
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "bg_BG.UTF-8")) GTEST_SKIP() << "no bg_BG.UTF-8 locale on this machine";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string comma = probe;
    const std::string masked = format_mask(342.5, "000.00");
    const double field = leading_number("-24.45");
    const std::optional<double> answer = parse_answer("365.25");
    const std::string plain = plain_number(254.258681762265);
    const std::string general = general_number(0.1, 17);
    std::setlocale(LC_ALL, before.c_str());

    EXPECT_EQ(comma, "1,5") << "the locale writes a decimal comma";
    EXPECT_EQ(masked, "342.50");
    EXPECT_EQ(field, -24.45);
    EXPECT_EQ(answer, 365.25);
    EXPECT_EQ(plain, " 254.258681762265");
    EXPECT_EQ(general, "0.10000000000000001");
}
