// The coordinate listing and the table of angular distances shown in the
// main window's panes, in the letters of the "Horary" glyph font.
#pragma once
#include <string>

#include "core/types.h"

struct Session;

// Fixed-obliquity (23.44 degrees) ecliptic to equatorial conversion, degrees.
void to_ekvator(double beta, double lambda, double& alpha, double& delta);

std::string koor_text(const PointArray& lg, const PointArray& sb, const CuspArray& cusps, int flag);
std::string aspect_table(const PointArray& rows, const PointArray& cols, const PointArray& sb, int flag);

// The heading over the two listings (Label4): which chart each pane lists and
// in which coordinates.
std::string listing_heading(const Session& s);

// Natal listing into Text1, aspects into Text10.
void printr_koor(Session& s, const PointArray& lg, const PointArray& sb, const CuspArray& shouse);
// Second-chart listing (of lg_current) into Text9, natal-to-second aspects into Text10.
void print_koor(Session& s, const PointArray& lg, const PointArray& sb, const CuspArray& shouse);

// A listing as the window shows it: each body's line of a retrograde body
// (motion below zero in `speed`) ends in the retrograde mark U+211E.  The
// listing itself, as printed and copied, stays as built.
std::string with_retrograde_marks(const std::string& listing, const PointArray& speed);

// Glyph letters of the listings.
inline constexpr const char* kBodyGlyph[11] = {"", "б", "в ", "г", "д", "е", "ж", "з", "и", "а", "й"};
std::string sign_glyph(double index);
