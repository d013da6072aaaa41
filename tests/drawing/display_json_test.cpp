// Texts as JSON strings: whatever bytes a name holds, the JSON is valid UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "drawing/display_json.h"

TEST(JsonString, EscapesMarksAndStandsU_FFFDForBytesThatAreNotUtf8) {
    struct Case {
        std::string text;
        const char* json;
    };
    const Case cases[] = {
        {"Иван \xF0\x9F\x9C\x81", "\"Иван \xF0\x9F\x9C\x81\""},  // UTF-8 passes, four-byte forms too
        {"a\"b\\c\td", "\"a\\\"b\\\\c\\u0009d\""},
        {std::string("x\0y", 3), "\"x\\u0000y\""},
        {"\xFF", "\"\\ufffd\""},
        {"\x80z", "\"\\ufffdz\""},                    // a continuation byte alone
        {"a\xD0", "\"a\\ufffd\""},                    // cut short at the end
        {"\xD0z", "\"\\ufffdz\""},                    // cut short by a letter
        {"\xC0\x80", "\"\\ufffd\\ufffd\""},           // overlong NUL
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
        {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // past U+10FFFF
        {"Б\xE0н", "\"Б\\ufffdн\""},                  // Windows-1251 in UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.json;
}
