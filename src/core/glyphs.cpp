/*
 * Replaces the letters of two glyph fonts with Unicode symbols, or with AC and MC. The font name,
 * compared without regard to case, picks a table, and one shared routine walks the text against
 * it. Text in other fonts comes back as it was. A further font needs a table and an entry in both
 * is_glyph_font and glyphs_to_unicode.
 */
#include "core/glyphs.h"

#include <cctype>
#include <string>

namespace {

// Letter case matters in the tables: in kAstro "A" is Aries but "a" is the Ascendant.
struct Mapping {
    std::string_view letter;  // UTF-8
    std::string_view symbol;  // UTF-8
};

// One table for each glyph font.
constexpr Mapping kHorary[] = {
    {"б", "☿"}, {"в", "♀"}, {"г", "♂"}, {"д", "♃"}, {"е", "♄"}, {"ж", "♅"},
    {"з", "♆"}, {"и", "♇"}, {"а", "☉"}, {"й", "☽"}, {"Т", "AC"}, {"У", "MC"},
    {"о", "AC"}, {"н", "MC"},  // the Ascendant and MC of the midpoint tables
    {"А", "♈"}, {"Б", "♉"}, {"В", "♊"}, {"Г", "♋"}, {"Д", "♌"}, {"Е", "♍"},
    {"Ж", "♎"}, {"З", "♏"}, {"И", "♐"}, {"Й", "♑"}, {"К", "♒"}, {"Л", "♓"},
};

constexpr Mapping kAstro[] = {
    {"A", "♈"}, {"B", "♉"}, {"C", "♊"}, {"D", "♋"}, {"E", "♌"}, {"F", "♍"},
    {"G", "♎"}, {"H", "♏"}, {"I", "♐"}, {"J", "♑"}, {"K", "♒"}, {"L", "♓"},
    {"S", "☿"}, {"T", "♀"}, {"U", "♂"}, {"V", "♃"}, {"W", "♄"}, {"X", "♅"},
    {"Y", "♆"}, {"Z", "♇"}, {"Q", "☉"}, {"R", "☽"}, {"a", "AC"}, {"b", "MC"},
    {"N", "℞"},
    {"\"", "☍"}, {"#", "□"}, {"$", "△"}, {"'", "⚹"}, {"(", "∠"}, {")", "⚼"},
    {"%", "⚺"}, {"&", "⚻"},
};

template <std::size_t N>
std::string map_text(std::string_view text, const Mapping (&table)[N]) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t i = 0;
    while (i < text.size()) {
        bool hit = false;
        for (const Mapping& m : table) {
            // Matching goes by the letter's byte length, since the Cyrillic letters take two bytes
            // in UTF-8.
            if (text.substr(i, m.letter.size()) == m.letter) {
                out += m.symbol;
                i += m.letter.size();
                hit = true;
                break;
            }
        }
        // An unknown character is copied byte by byte and stays whole, as no table letter starts
        // with a UTF-8 continuation byte.
        if (!hit) out += text[i++];
    }
    return out;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char casts.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string horary_to_unicode(std::string_view text) { return map_text(text, kHorary); }

std::string astro_to_unicode(std::string_view text) { return map_text(text, kAstro); }

bool is_glyph_font(std::string_view font) { return same_name(font, "Horary") || same_name(font, "Astro-Semibold"); }

std::string glyphs_to_unicode(std::string_view text, std::string_view font) {
    if (same_name(font, "Horary")) return horary_to_unicode(text);
    if (same_name(font, "Astro-Semibold")) return astro_to_unicode(text);
    return std::string(text);
}
