// Glyph letters and the Unicode astrological symbols shown in their place.
// The listings hold the letters of the glyph fonts; the views map them here.
#pragma once
#include <string>
#include <string_view>

// Pane and table text in the "Horary" glyph font: Cyrillic letters to symbols.
std::string horary_to_unicode(std::string_view text);
// Wheel text in the "Astro-Semibold" glyph font: Latin letters and marks to symbols.
std::string astro_to_unicode(std::string_view text);
// Whether text in this font is written in glyph letters ("Horary",
// "Astro-Semibold", any letter case).
bool is_glyph_font(std::string_view font);
// Chooses the mapping by font name; other fonts keep their letters.
std::string glyphs_to_unicode(std::string_view text, std::string_view font);
