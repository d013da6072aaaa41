// The coordinate listing and the table of angular distances shown in the
// main window's panes, in the letters of the "Horary" glyph font.
#pragma once
#include <string>

#include "core/types.h"

// Fixed-obliquity (23.44 degrees) ecliptic to equatorial conversion, degrees.
void to_ekvator(double beta, double lambda, double& alpha, double& delta);

std::string koor_text(const PointArray& lg, const PointArray& sb, const CuspArray& cusps, int flag);
std::string aspect_table(const PointArray& rows, const PointArray& cols, const PointArray& sb, int flag);

// A listing as the window shows it: each body's line of a retrograde body
// (motion below zero in `speed`) ends in the retrograde mark U+211E.  The
// listing itself, as printed and copied, stays as built.
std::string with_retrograde_marks(const std::string& listing, const PointArray& speed);

// Glyph letters of the listings.
inline constexpr const char* kBodyGlyph[11] = {"", "б", "в ", "г", "д", "е", "ж", "з", "и", "а", "й"};
std::string sign_glyph(double index);
