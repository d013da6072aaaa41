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
        "Zodikon", "Qt",  "Swiss", "Ephemeris", "GNU", "Affero", "AGPL", "PNG",
        "SVG",     "PDF", "TXT",   "AAF", "CSV", "MC",        "AS",  "ASC",    "UT",
        "deb",  // a Debian version suffix: "2.10.03-deb1"
    };
    return words;
}

// The Latin words of `text` (UTF-8; "&" of a mnemonic dropped) that are not
// allowed.  Single letters ("A+B+...+Z") are not words.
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

// The words of `text` (UTF-8) that mix Latin and Cyrillic letters, such as a
// Latin "P" at the start of "Рождение": a Bulgarian keyboard cannot type
// them, a search cannot find them.
inline std::vector<std::string> mixed_script_words(std::string_view text) {
    std::vector<std::string> found;
    std::string word;
    bool latin = false, cyrillic = false;
    auto flush = [&] {
        if (latin && cyrillic) found.push_back(word);
        word.clear();
        latin = cyrillic = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '&') continue;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            latin = true;
            word += static_cast<char>(c);
        } else if ((c == 0xD0 || c == 0xD1) && i + 1 < text.size()) {
            cyrillic = true;
            word += text.substr(i, 2);
            ++i;
        } else {
            flush();
        }
    }
    flush();
    return found;
}
