// The chart wheel as a display list.
#pragma once
#include <array>

#include "core/types.h"
#include "drawing/display_list.h"

// The wheel's aspect rows, in the order they are tested, and their orbs in
// degrees (a setting; these are the defaults).
inline constexpr int kAspectRowCount = 10;
using AspectOrbs = std::array<double, kAspectRowCount>;
inline constexpr AspectOrbs kDefaultOrbs = {10, 7, 8, 6, 3, 3, 2, 2, 2, 2};
struct AspectRowName {
    const char* name;  // UTF-8
    const char* angles;
};
inline constexpr AspectRowName kAspectRowNames[kAspectRowCount] = {
    {"Опозиция", "180°"},        {"Квадратура", "90°"},
    {"Тригон", "120°"},          {"Секстил", "60°"},
    {"Полуквадрат", "45°"},      {"Сескиквадрат", "135°"},
    {"Полусекстил", "30°"},      {"Квинконс", "150° (и 30°)"},
    {"Квинтили", "144°, 72°, 36°, 108°"}, {"Новили", "140°, 40°, 80°, 100°"},
};
inline constexpr double kMaxOrbDeg = 15;

// Each row's angles in degrees: the first is tested with the row's orb
// inclusive, the others strictly (the wheel, the report's grid and the chart
// table all judge aspects by these).
struct AspectRowAngles {
    double angles[4];
    int count;
};
inline constexpr AspectRowAngles kAspectRowAngles[kAspectRowCount] = {
    {{180}, 1}, {{90}, 1}, {{120}, 1}, {{60}, 1}, {{45}, 1}, {{135}, 1}, {{30}, 1},
    {{150, 30}, 2}, {{144, 72, 36, 108}, 4}, {{140, 40, 80, 100}, 4},
};
// Which of row `r`'s angles a separation of `d` degrees (0..180) holds with
// the orb `orb`, or -1.
int aspect_row_angle(int r, double d, double orb);
// The first row, in the order tested, that two longitudes make, with the
// angle matched and how far from it they are; row -1 when none.
struct AspectMatch {
    int row = -1, angle = -1;
    double orb_deg = 0;
};
AspectMatch first_aspect(double a_deg, double b_deg, const AspectOrbs& orbs);

void polar_xy(double& x, double& y, double ang, double r);

// The wheel's radii (the picture box is 2 across).  The zodiac ring lies
// between its outer and inner circles; the cusp lines run from its inner
// circle in to the aspect circle, where the aspect lines end.
inline constexpr double kZodiacOuter = 0.8;
inline constexpr double kZodiacInner = 0.8 * kZodiacOuter;
inline constexpr double kAspectCircle = kZodiacOuter / 1.9;
// A point's tick, from `from` in to `to`: the inner chart's just across the
// zodiac ring's inner circle, the outer chart's across its outer one.
struct WheelSpan {
    double from, to;
};
inline constexpr WheelSpan kInnerTicks{0.82 * kZodiacOuter, 0.77 * kZodiacOuter};
inline constexpr WheelSpan kOuterTicks{1.03 * kZodiacOuter, 0.97 * kZodiacOuter};
// Once spread, the inner chart's glyphs keep outside this radius, clear of
// the house numbers' lane, and inside the zodiac ring; the outer chart's
// outside the zodiac ring.
inline constexpr double kNumberLaneOuter = 0.505;
inline constexpr double kInnerGlyphsLowest = kNumberLaneOuter - 0.025;

// The `ring` of a primitive of the wheel (0 for all not listed here).
inline constexpr int kInnerGlyphRing = 1;
inline constexpr int kOuterGlyphRing = 2;
// The house numbers, with their cusp as `lg_deg`: spreading moves them into
// their houses, clear of the glyphs.
inline constexpr int kHouseNumberRing = 3;

// Inner chart `lg` with its houses `shouse` and aspects; with `cur_flag`
// non-zero the outer chart `sg` around the zodiac ring.  `shouse2` is accepted
// and not used.
void draw_chart(DisplayList& out, const CuspArray& shouse, const PointArray& lg, const PointArray& vlg,
                const CuspArray& shouse2, const PointArray& sg, const PointArray& vsg, int cur_flag,
                const AspectOrbs& orbs = kDefaultOrbs);

// Moves the points' glyphs of each ring apart along the ring so that none
// overlaps another: every glyph goes to its ring's first radius, and crowded
// glyphs spread to both sides of their points, as little as it takes.  The
// rest of the drawing stays as it is.
void spread_glyphs(DisplayList& list);
// The box a text of the wheel covers, estimated from its font size (wheel
// units): what spreading keeps apart.
struct WheelTextBox {
    double left, top, right, bottom;
};
WheelTextBox wheel_text_extent(const Primitive& p);
// How wide a glyph text is on the wheel, in wheel units (an estimate: about an
// em of the drawn symbol per symbol, one and a half for "AC" and "MC").
double glyph_width_units(const Primitive& p);
