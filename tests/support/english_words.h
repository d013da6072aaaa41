// Finds English left in a text a person reads: runs of two or more Latin
// letters that are not names (the program's, a library's, a file format's)
// or abbreviations a Bulgarian astrologer uses as they are.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

inline const std::vector<std::string>& allowed_latin_words() {
    static const std::vector<std::string> words = {
        "Zodikon", "Qt",  "Swiss", "Ephemeris", "GNU", "Affero", "AGPL", "OK",  "PNG",
        "SVG",     "PDF", "TXT",   "AAF", "CSV", "MC",        "AS",  "ASC",    "UT",   "GMT",
        "deb",  // a Debian version suffix: "2.10.03-deb1"
    };
    return words;
}

// The Latin words of `text` (UTF-8; "&" of a mnemonic dropped) that are not
// allowed.  Single letters (the "P" of "Pождение", "A+B+...+Z") are not words.
inline std::vector<std::string> english_words(std::string_view text) {
    std::vector<std::string> found;
    std::string word;
    auto flush = [&] {
        if (word.size() >= 2 &&
            std::find(allowed_latin_words().begin(), allowed_latin_words().end(), word) == allowed_latin_words().end())
            found.push_back(word);
        word.clear();
    };
    for (char c : text) {
        if (c == '&') continue;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            word += c;
        } else {
            flush();
        }
    }
    flush();
    return found;
}
