// Queries as a script may type them: any bytes, valid UTF-8 or not.
// ZK_FUZZ_CASES sets how many random queries run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "atlas/atlas.h"

namespace {

std::string first_line(const std::string& query) {
    const std::vector<Place> found = find_places(query);
    return found.empty() ? std::string("(none)") : place_line(found.front());
}

// A cut-short or stray sequence is no letter: the words around it are found
// as they are without it.
TEST(AtlasQuery, InvalidUtf8IsNoPartOfAWord) {
    const std::string sofia = first_line("sofia");
    ASSERT_NE(sofia.find("Europe/Sofia"), std::string::npos) << sofia;
    const std::string plovdiv = first_line("Плов");
    ASSERT_NE(plovdiv.find("Europe/Sofia"), std::string::npos) << plovdiv;
    struct Case {
        std::string query;
        const std::string& expected;
    };
    // Long enough to live on the heap, where a read past the end goes on into
    // other memory.
    const std::string pad(40, ' ');
    const Case cases[] = {
        {"sofia\xD0", sofia},                 // two-byte sequence cut after its first byte
        {"sofia\xE2\x82", sofia},             // three-byte sequence cut after two
        {"sofia\xF0\x9F\x98", sofia},         // four-byte sequence cut after three
        {pad + "sofia\xF0", sofia},
        {"\xFF" "sofia", sofia},              // never a lead byte
        {"\x80\x80 sofia \xC0\xAF", sofia},   // stray continuations, an overlong '/'
        {"Плов\xD0", plovdiv},                // "Плов" with the first half of a letter
        {pad + "Плов\xD1", plovdiv},
    };
    for (const Case& c : cases) EXPECT_EQ(first_line(c.query), c.expected) << testing::PrintToString(c.query);
    EXPECT_TRUE(find_places("\xD0").empty());
    EXPECT_TRUE(find_places(std::string("\xE2\x82\x00", 3)).empty());
}

// Random bytes, half of them from UTF-8 lead and continuation ranges: every
// answer is within the limit and the sanitizers find no read astray.
TEST(AtlasQuery, RandomBytesAnswerWithinTheLimit) {
    const char* env = std::getenv("ZK_FUZZ_CASES");
    const int cases = env ? std::atoi(env) : 300;
    std::mt19937 rng(20270103);
    std::uniform_int_distribution<int> len(0, 24), byte(0, 255), kind(0, 3);
    for (int i = 0; i < cases; ++i) {
        std::string q;
        for (int n = len(rng); n > 0; --n) {
            switch (kind(rng)) {
            case 0: q += static_cast<char>(0x80 | (byte(rng) & 0x3F)); break;  // continuation
            case 1: q += static_cast<char>(0xC0 | (byte(rng) & 0x3F)); break;  // lead
            case 2: q += static_cast<char>('a' + byte(rng) % 26); break;
            default: q += static_cast<char>(byte(rng)); break;
            }
        }
        const std::size_t limit = 1 + static_cast<std::size_t>(i % 7);
        EXPECT_LE(find_places(q, limit).size(), limit) << "case " << i << ": " << testing::PrintToString(q);
    }
}

}  // namespace
