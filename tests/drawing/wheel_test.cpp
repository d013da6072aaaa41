/*
 * Checks the display list that draw_chart fills for a chart wheel, and what spread_glyphs then
 * does to it, by reading primitives back instead of painting them. Most tests draw through
 * wheel(), then find what they want either by fixed index or by role, with glyphs_of, aspects_of
 * and aspects_between. The order of the list is therefore part of what is checked: circles, sign
 * passes, cusps, aspect lines with their marks, then points. Positions are compared with angles
 * worked out here by wheel_angle. The finders return pointers into the list, so it has to outlive
 * them and must not grow or shrink while they are in use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawing/wheel.h"

namespace {

// Tight enough for places worked out with the same constants on both sides. The sign ring needs
// 1e-5 instead, because its glyph angles are stated with a longer pi: half a turn is 3.1416 in one
// and 3.1415926 in the other, about 7e-6 apart.
constexpr double kTol = 1e-9;

// The wheel's own conversion (pi as 3.1416), restated so that a change of
// constant in the drawing shows up here.
double wheel_angle(double lg) { return (180 - lg) / 180 * 3.1416; }

// Signed distance of (x, y) from the centre along the direction of `angle`,
// and the distance off that ray.
double along(double x, double y, double angle) { return x * std::cos(angle) + y * std::sin(angle); }
// Zero here means the point lies on the line through the centre, on either side of it; the sign of
// along() tells which side. At angle 0 the two give back plain x and y.
double across(double x, double y, double angle) { return -x * std::sin(angle) + y * std::cos(angle); }

// Glyph texts of point j in drawing order: the inner one, then the outer one.
std::vector<const Primitive*> glyphs_of(const DisplayList& list, int j) {
    // Borrowed pointers: the vector may be a temporary, but the list may not. One entry is
    // expected without the outer chart and two with it.
    std::vector<const Primitive*> found;
    for (const Primitive& p : list.items)
        if (p.role == Primitive::Role::PointGlyph && p.point == j) found.push_back(&p);
    return found;
}

// Both pointers refer to neighbouring items of the same list, which owns them.
struct Aspect {
    const Primitive* line;
    const Primitive* mark;
};

// Aspect lines with the text drawn after each.
std::vector<Aspect> aspects_of(const DisplayList& list) {
    std::vector<Aspect> found;
    // Written as i + 1 < size so that items[i + 1] exists and an empty list gives no passes;
    // size() - 1 would wrap round to a huge number there. The mark is taken by position alone, so
    // its role is left for the caller to check.
    for (std::size_t i = 0; i + 1 < list.items.size(); ++i) {
        const Primitive& p = list.items[i];
        if (p.role == Primitive::Role::AspectLine) found.push_back({&p, &list.items[i + 1]});
    }
    return found;
}

// Aspect lines between the positions of two longitudes, in drawing order.
std::vector<Aspect> aspects_between(const DisplayList& list, double a, double b) {
    std::vector<Aspect> found;
    // The ends are recomputed from the longitudes, since lines are matched here by place and not
    // by point number. Two pairs of points standing at the same two longitudes would both match,
    // so the charts below keep other points away from the pair under test.
    const double xa = kAspectCircle * std::cos(wheel_angle(a)), ya = kAspectCircle * std::sin(wheel_angle(a));
    const double xb = kAspectCircle * std::cos(wheel_angle(b)), yb = kAspectCircle * std::sin(wheel_angle(b));
    for (const Aspect& as : aspects_of(list)) {
        const Primitive& l = *as.line;
        // The start must match a and the end b, so asking with the longitudes swapped finds
        // nothing. Callers give the lower-numbered point first.
        if (std::abs(l.x1 - xa) < kTol && std::abs(l.y1 - ya) < kTol && std::abs(l.x2 - xb) < kTol &&
            std::abs(l.y2 - yb) < kTol)
            found.push_back(as);
    }
    return found;
}

// The one set of cusps serves both the inner and the outer chart. Tests that don't look at houses
// leave it at all zeros.
DisplayList wheel(const PointArray& lg, const PointArray& speed, const PointArray& sg, const PointArray& vsg,
                  int cur_flag, const CuspArray& cusps = CuspArray{}) {
    DisplayList out;
    // If draw_chart appended without clearing, this entry would sit at index 0 and push every
    // fixed position read below along by one.
    out.items.push_back(Primitive{});  // left over from an earlier drawing
    draw_chart(out, cusps, lg, speed, cusps, sg, vsg, cur_flag);
    return out;
}

// Longitudes run 3, 32.5, 62 and so on to 327.5, which leaves 35.5 degrees across 0, so no glyph
// crowds another. Points are numbered from 1; slot 0 stays zero.
PointArray spread_chart() {
    PointArray lg{};
    for (int j = 1; j <= 12; ++j) lg[j] = 3 + 29.5 * (j - 1);
    return lg;
}

}  // namespace

TEST(Wheel, FrameAndSignRing) {
    const PointArray lg = spread_chart(), speed{};
    const DisplayList w = wheel(lg, speed, lg, speed, 0);
    // The drawing spans -1 to 1 both ways, so the radii below are fractions of half its width.
    EXPECT_EQ(w.left, -1);
    EXPECT_EQ(w.top, -1);
    EXPECT_EQ(w.right, 1);
    EXPECT_EQ(w.bottom, 1);
    EXPECT_EQ(w.background, (Rgb{255, 255, 255}));

    // Cleared first: the three circles open the list.
    const double radii[] = {0.8, 0.64, 0.8 / 1.9};
    // Two separate checks: the numbers above catch a changed constant in the header, and the exact
    // comparison with the constant catches a circle drawn with a radius of its own.
    const double published[] = {kZodiacOuter, kZodiacInner, kAspectCircle};
    for (int c = 0; c < 3; ++c) {
        const Primitive& p = w.items[static_cast<std::size_t>(c)];
        ASSERT_EQ(p.kind, Primitive::Kind::Circle);
        EXPECT_NEAR(p.r, radii[c], kTol);
        EXPECT_EQ(p.r, published[c]) << "the radius the wheel's readers go by";
        EXPECT_EQ(p.role, Primitive::Role::Circle);
        EXPECT_EQ(p.x1, 0);
        EXPECT_EQ(p.y1, 0);
        EXPECT_EQ(p.color, (Rgb{0, 0, 0}));
    }

    // Thirteen passes of boundary and glyph; the last repeats the 0-degree
    // boundary with an empty text.
    const std::string signs[13] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", ""};
    // Each pass adds two items after the three circles, so pass p has its line at 3 + 2p and its
    // text at 4 + 2p. The last pair is at 27 and 28, and the cusps start at 29.
    for (int p = 0; p < 13; ++p) {
        const Primitive& line = w.items[static_cast<std::size_t>(3 + 2 * p)];
        const Primitive& text = w.items[static_cast<std::size_t>(4 + 2 * p)];
        // The remainder brings the thirteenth pass, p = 12, back to 0 degrees. The glyph's angle
        // further down needs no such folding, as sine and cosine repeat with each turn.
        const double boundary = wheel_angle(30.0 * (p % 12));
        ASSERT_EQ(line.kind, Primitive::Kind::Line) << "pass " << p + 1;
        EXPECT_EQ(line.role, Primitive::Role::SignBoundary) << "pass " << p + 1;
        EXPECT_EQ(text.role, Primitive::Role::SignGlyph) << "pass " << p + 1;
        EXPECT_NEAR(along(line.x1, line.y1, boundary), 0.8, 1e-5) << "pass " << p + 1;
        EXPECT_NEAR(along(line.x2, line.y2, boundary), 0.64, 1e-5) << "pass " << p + 1;
        EXPECT_NEAR(across(line.x1, line.y1, boundary), 0, 1e-5) << "pass " << p + 1;
        ASSERT_EQ(text.kind, Primitive::Kind::Text);
        EXPECT_EQ(text.text, signs[p]);
        EXPECT_EQ(text.font, "Astro-Semibold");
        EXPECT_EQ(text.size, 14);
        // 0.72 is halfway between the ring's edges at 0.64 and 0.8.
        EXPECT_NEAR(std::hypot(text.x1, text.y1), 0.72, kTol);
        // 0.25 radian past the boundary in the zodiac's direction.
        const double a = -3.1415926 + p * (-3.141592 / 6) - 0.25;
        // 0.25 radian is about 14.3 degrees, a little short of the middle of a 30-degree sign.
        // This is the text's anchor as drawn, before any spreading.
        EXPECT_NEAR(text.x1, 0.72 * std::cos(a), 1e-5);
        EXPECT_NEAR(text.y1, 0.72 * std::sin(a), 1e-5);
    }
    // 0 degrees Aries at nine o'clock, Aries below it (y grows downward).
    EXPECT_NEAR(w.items[3].x1, -0.8, 1e-6);
    // The first glyph's angle is about -3.39, whose sine is near 0.25, so y comes out near 0.18.
    EXPECT_GT(w.items[4].y1, 0);
}

TEST(Wheel, HouseCuspsAndNumbers) {
    CuspArray cusps{};
    // fmod keeps the longitudes below 360: cusp 4 is 250 + 124 = 374, stored as 14. Eleven steps
    // of 31 make 341 degrees, so the last house is the odd one, with 19.
    for (int j = 0; j <= 11; ++j) cusps[j] = std::fmod(250 + 31.0 * j, 360);  // houses of unequal size
    const PointArray lg = spread_chart(), speed{};
    const DisplayList w = wheel(lg, speed, lg, speed, 0, cusps);
    struct Case {
        int j;
        const char* label;
        const char* source;
    };
    const Case cases[] = {
        {0, " 10 ", "cusp 0 is the MC"},       {1, " 11 ", "j + 10 below 3"},
        {2, " 12 ", "j + 10 below 3"},         {3, " 1 ", "cusp 3 is the Ascendant"},
        {4, " 2 ", "j - 2 from 3 on"},         {11, " 9 ", "last cusp"},
    };
    for (const Case& c : cases) {
        // Skips 3 circles and 26 sign items, then two items per cusp: cusp 0 is at 29 and cusp 11
        // at 51.
        const std::size_t at = 3 + 26 + 2 * static_cast<std::size_t>(c.j);
        const Primitive& line = w.items[at];
        const Primitive& text = w.items[at + 1];
        const double a = wheel_angle(cusps[c.j]);
        ASSERT_EQ(line.kind, Primitive::Kind::Line) << c.source;
        EXPECT_EQ(line.role, Primitive::Role::CuspLine) << c.source;
        EXPECT_EQ(text.role, Primitive::Role::HouseNumber) << c.source;
        EXPECT_EQ(text.ring, kHouseNumberRing) << c.source;
        EXPECT_EQ(text.lg_deg, cusps[c.j]) << c.source;
        EXPECT_NEAR(along(line.x1, line.y1, a), 0.64, kTol) << c.source;
        EXPECT_NEAR(along(line.x2, line.y2, a), kAspectCircle, kTol) << c.source;
        EXPECT_EQ(line.width, 1);
        EXPECT_EQ(line.style, 0);
        EXPECT_EQ(text.text, c.label) << c.source;
        EXPECT_EQ(text.font, "Astro-Semibold");
        EXPECT_EQ(text.size, 12);
        // 15 degrees past the cusp, then moved up and left by R/18, R/35.
        const double la = wheel_angle(cusps[c.j] + 15);
        // The shift is added back first, so that what is left can be measured along the ray 15
        // degrees past the cusp. 0.8 / 1.75 is about 0.457, just outside the aspect circle at
        // about 0.421.
        EXPECT_NEAR(along(text.x1 + 0.8 / 18, text.y1 + 0.8 / 35, la), 0.8 / 1.75, kTol) << c.source;
        EXPECT_NEAR(across(text.x1 + 0.8 / 18, text.y1 + 0.8 / 35, la), 0, kTol) << c.source;
    }
}

TEST(Wheel, AspectRows) {
    // One expected line and the text after it. Style 0 is solid, 1 dashed and 2 dotted.
    struct Drawn {
        Rgb color;
        int style;
        const char* mark;
    };
    const Rgb black{0, 0, 0}, blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0};
    struct Case {
        double a, b;
        std::vector<Drawn> drawn;
        const char* source;
    };
    // One pair can satisfy several rows, and each row that matches draws its own line and mark
    // over the same two ends. The expected entries therefore stand in drawing order: at d = 142
    // the green line comes before the black one.
    const std::vector<Case> cases = {
        {10, 180, {{black, 0, "\""}}, "d = 170: opposition orb inclusive"},
        {5, 195, {{black, 0, "\""}}, "d = 190 folds to 170"},
        {10, 179.5, {}, "d = 169.5: below the opposition orb"},
        {10, 100, {{blue, 0, "#"}}, "square"},
        {10, 130, {{red, 0, "$"}}, "trine"},
        {10, 70, {{red, 0, "'"}}, "sextile"},
        {10, 55, {{blue, 1, "("}}, "semi-square dashed"},
        {10, 148, {{blue, 1, ")"}, {black, 0, "&"}}, "d = 138: sesquiquadrate and 140 group"},
        {10, 152, {{green, 0, "&"}, {black, 0, "&"}}, "d = 142: 144 group then 140 group"},
        {10, 41, {{red, 0, "%"}, {red, 2, "&"}}, "d = 31: semi-sextile then dotted 150 group"},
        {10, 42, {{red, 0, "%"}}, "d = 32: semi-sextile only (strict extra term)"},
        {10, 84, {}, "d = 74: strict 72 term draws nothing"},
        {10, 156, {{green, 0, "&"}}, "d = 146: 144 group inclusive"},
        {10, 160, {{red, 2, "&"}}, "d = 150: 150 group"},
        {10, 46, {{green, 0, "&"}}, "d = 36: 144 group"},
        {10, 108.5, {{black, 0, "&"}}, "d = 98.5: 140 group by the 100 term"},
        {10, 37.9, {}, "d = 27.9: no conjunction or wide semi-sextile"},
        {10, 10, {}, "d = 0: no conjunction row"},
    };
    for (const Case& c : cases) {
        PointArray lg{}, speed{};
        lg[1] = c.a;
        lg[2] = c.b;
        // Standing together, these ten draw nothing among themselves, as d = 0 has no row. They
        // may still form aspects with points 1 and 2, but those lines end at 263.7 and
        // aspects_between passes over them.
        for (int j = 3; j <= 12; ++j) lg[j] = 263.7;  // one place, far from both
        const DisplayList w = wheel(lg, speed, lg, speed, 0);
        const std::vector<Aspect> got = aspects_between(w, c.a, c.b);
        // Must stop the test on a mismatch, because the loop below uses indexes of got to read
        // c.drawn.
        ASSERT_EQ(got.size(), c.drawn.size()) << c.source;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Primitive& line = *got[i].line;
            const Primitive& mark = *got[i].mark;
            EXPECT_EQ(line.color, c.drawn[i].color) << c.source;
            EXPECT_EQ(line.width, 1) << c.source;
            EXPECT_EQ(line.style, c.drawn[i].style) << c.source;
            ASSERT_EQ(mark.kind, Primitive::Kind::Text) << c.source;
            EXPECT_EQ(mark.role, Primitive::Role::AspectMark) << c.source;
            EXPECT_EQ(mark.text, c.drawn[i].mark) << c.source;
            EXPECT_EQ(mark.font, "Astro-Semibold");
            EXPECT_EQ(mark.size, 10);
            EXPECT_EQ(mark.color, black) << "marks take the foreground colour";
            // The text's anchor is the midpoint of the chord itself, so for a near opposition it
            // falls close to the centre.
            EXPECT_NEAR(mark.x1, (line.x1 + line.x2) / 2, kTol);
            EXPECT_NEAR(mark.y1, (line.y1 + line.y2) / 2, kTol);
        }
    }
}

// Pairs are taken in the order (1, 2), then (1, 3), so a style left set by the dashed line would
// show up in the next pair's first line.
TEST(Wheel, LineStyleResetsAfterEachPair) {
    PointArray lg{}, speed{};
    lg[1] = 0;
    lg[2] = 45;   // (1, 2): dashed semi-square
    lg[3] = 330;  // (1, 3): semi-sextile, which sets no style of its own
    for (int j = 4; j <= 12; ++j) lg[j] = 200;
    const DisplayList w = wheel(lg, speed, lg, speed, 0);
    const std::vector<Aspect> first = aspects_between(w, 0, 45);
    const std::vector<Aspect> next = aspects_between(w, 0, 330);
    ASSERT_EQ(first.size(), 1u);
    // 330 folds to d = 30, which meets both the semi-sextile and the dotted 150 group, hence two
    // lines.
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(first[0].line->style, 1);
    EXPECT_EQ(next[0].mark->text, "%");
    EXPECT_EQ(next[0].line->style, 0);
    EXPECT_EQ(next[1].line->style, 2);
    // Aspect, tick and glyph lines after the dotted one are solid again.
    bool after = false;
    // Iterating by reference matters: the address of p is compared with a pointer into this same
    // list, and a copy would never match.
    for (const Primitive& p : w.items) {
        if (&p == next[1].line) {
            after = true;
        } else if (after && p.kind == Primitive::Kind::Line) {
            EXPECT_EQ(p.style, 0);
        }
    }
}

TEST(Wheel, GlyphRingsAndCrowding) {
    // inner_radius is signed. The cases fit 0.5256 less 0.0584 for each lower-numbered point that
    // crowds this one: with all at 0, the tenth has nine before it and 0.5256 - 9 * 0.0584 = 0,
    // and later ones go negative, across the centre.
    struct Case {
        PointArray lg;
        int point;
        double inner_radius;
        const char* source;
    };
    PointArray same = spread_chart();
    same[5] = same[2];  // Saturn on Venus
    PointArray wrap = spread_chart();
    wrap[1] = 359;
    wrap[12] = 2;  // MC 3 degrees past Mercury across 0
    const PointArray zero{};
    const std::vector<Case> cases = {
        {spread_chart(), 1, 0.5256, "all apart: first ring"},
        {spread_chart(), 12, 0.5256, "all apart: first ring"},
        {same, 2, 0.5256, "lower-numbered of two stays out"},
        {same, 5, 0.4672, "higher-numbered of two moves in"},
        {wrap, 1, 0.5256, "359 stays out"},
        {wrap, 12, 0.4672, "2 is crowded by 359 (difference 357)"},
        {zero, 10, 0, "all at 0: the tenth at the centre"},
        {zero, 11, -0.0584, "all at 0: the eleventh past the centre"},
        {zero, 12, -0.1168, "all at 0: the twelfth past the centre"},
    };
    for (const Case& c : cases) {
        const PointArray speed{};
        const DisplayList w = wheel(c.lg, speed, c.lg, speed, 0);
        const std::vector<const Primitive*> g = glyphs_of(w, c.point);
        ASSERT_EQ(g.size(), 1u) << c.source;
        const double a = wheel_angle(c.lg[c.point]);
        // ref_x and ref_y hold the glyph's place on its ring, while x1 and y1 are the corner of
        // its text. A signed distance is needed, since a plain radius could not tell -0.0584 from
        // 0.0584.
        EXPECT_NEAR(along(g[0]->ref_x, g[0]->ref_y, a), c.inner_radius, kTol) << c.source;
        EXPECT_NEAR(across(g[0]->ref_x, g[0]->ref_y, a), 0, kTol) << c.source;
        EXPECT_FALSE(g[0]->outer) << c.source;
        EXPECT_EQ(g[0]->size, 14);
    }

    // The outer ring counts crowding over the outer chart alone.
    PointArray outer = spread_chart();
    // Point 3 is at 62, so point 7 goes to 64 and moves in from 0.93 to 0.86. Point 5 sits on
    // point 2 in the inner chart only and is expected at 0.93, which shows that the inner chart's
    // crowding is not counted here.
    outer[7] = outer[3] + 2;
    const PointArray speed{};
    const DisplayList w = wheel(same, speed, outer, speed, 1);
    for (int j = 1; j <= 12; ++j) {
        const std::vector<const Primitive*> g = glyphs_of(w, j);
        ASSERT_EQ(g.size(), 2u) << "point " << j;
        EXPECT_FALSE(g[0]->outer) << "point " << j;
        EXPECT_TRUE(g[1]->outer) << "point " << j;
        const double a = wheel_angle(outer[j]);
        const double expected = j == 7 ? 0.86 : 0.93;
        EXPECT_NEAR(along(g[1]->ref_x, g[1]->ref_y, a), expected, kTol) << "point " << j;
        EXPECT_NEAR(across(g[1]->ref_x, g[1]->ref_y, a), 0, kTol) << "point " << j;
    }
    // Each ring's texts stand with their top-left corner one same step up
    // and left of their places, whatever the radius.
    for (const bool ring_outer : {false, true}) {
        // NAN marks the step as not yet known; the first point sets it and the others are held to
        // it. The test has to be isnan, because NAN compares unequal even to itself.
        double dx = NAN, dy = NAN;
        for (int j = 1; j <= 12; ++j) {
            // The vector is gone after this statement, but the reference is to the primitive in w,
            // so it stays valid.
            const Primitive& g = *glyphs_of(w, j)[ring_outer ? 1 : 0];
            if (std::isnan(dx)) {
                dx = g.ref_x - g.x1;
                dy = g.ref_y - g.y1;
                EXPECT_GT(dx, 0) << "outer " << ring_outer;
                EXPECT_GT(dy, 0) << "outer " << ring_outer;
            }
            EXPECT_NEAR(g.ref_x - g.x1, dx, kTol) << "outer " << ring_outer << ", point " << j;
            EXPECT_NEAR(g.ref_y - g.y1, dy, kTol) << "outer " << ring_outer << ", point " << j;
        }
    }
}

TEST(Wheel, RetrogradeMarks) {
    struct Case {
        double speed;
        const char* inner;
        const char* source;
    };
    const Case cases[] = {
        {-0.5, "NU", "negative motion is retrograde"},
        {-1e-12, "NU", "any negative motion"},
        {0.0, "U", "stationary: no mark"},
        {0.7, "U", "direct"},
    };
    for (const Case& c : cases) {
        const PointArray lg = spread_chart();
        // Opposite speeds in the two rings show that each glyph takes its mark from its own chart.
        // For 0.0 the outer speed becomes -0.0, which is not below zero, so neither ring gets a
        // mark.
        PointArray speed{}, outer_speed{};
        speed[3] = c.speed;          // Mars inside
        outer_speed[3] = -c.speed;   // and the opposite outside
        const DisplayList w = wheel(lg, speed, lg, outer_speed, 1);
        const std::vector<const Primitive*> g = glyphs_of(w, 3);
        ASSERT_EQ(g.size(), 2u);
        EXPECT_EQ(g[0]->text, c.inner) << c.source;
        EXPECT_EQ(g[1]->text, -c.speed < 0 ? "NU" : "U") << c.source;
        EXPECT_EQ(g[0]->retrograde, c.speed < 0) << c.source;
        EXPECT_EQ(g[1]->retrograde, -c.speed < 0) << c.source;
    }
}

TEST(Wheel, OuterChartOnlyWithCurFlag) {
    const PointArray lg = spread_chart(), speed{};
    PointArray sg{};
    // The highest value is 327.5 + 10 = 337.5, so no longitude passes 360.
    for (int j = 1; j <= 12; ++j) sg[j] = lg[j] + 10;
    // A chart's ticks, each across its span of the zodiac ring.
    auto count_ticks = [](const DisplayList& w, bool outer) {
        const WheelSpan span = outer ? kOuterTicks : kInnerTicks;
        int n = 0;
        for (const Primitive& p : w.items)
            if (p.role == Primitive::Role::Tick && p.outer == outer) {
                EXPECT_NEAR(std::hypot(p.x1, p.y1), span.from, kTol);
                EXPECT_NEAR(std::hypot(p.x2, p.y2), span.to, kTol);
                ++n;
            }
        return n;
    };
    struct Case {
        int cur_flag;
        int outer;
    };
    // Any nonzero flag turns the outer chart on; -1 is here to catch a test for 1 or for greater
    // than zero.
    for (const Case c : {Case{0, 0}, Case{1, 12}, Case{-1, 12}}) {
        const DisplayList w = wheel(lg, speed, sg, speed, c.cur_flag);
        EXPECT_EQ(count_ticks(w, false), 12) << "cur_flag " << c.cur_flag;
        EXPECT_EQ(count_ticks(w, true), c.outer) << "cur_flag " << c.cur_flag;
        int glyphs = 0;
        for (int j = 1; j <= 12; ++j) glyphs += static_cast<int>(glyphs_of(w, j).size());
        EXPECT_EQ(glyphs, 12 + c.outer) << "cur_flag " << c.cur_flag;
        // The points come last: three circles, 13 sign passes, 12 cusps, the
        // aspects (line and mark each), then tick and glyph per point and ring.
        const std::size_t aspects = aspects_of(w).size();
        // Comes to 77 items plus two per aspect, and 24 more with the outer chart. The total also
        // catches stray items that the counts by role would miss.
        EXPECT_EQ(w.items.size(), 3 + 26 + 24 + 2 * aspects + 24 + 2 * static_cast<std::size_t>(c.outer));
    }
}

TEST(Wheel, PolarXy) {
    double x = 0, y = 0;
    // 3.1416 / 2 is slightly more than a right angle, so x comes out near -2e-6 and needs the
    // wider tolerance; y is barely affected.
    polar_xy(x, y, 3.1416 / 2, 0.5);
    EXPECT_NEAR(x, 0, 1e-5);
    EXPECT_NEAR(y, 0.5, 1e-9);
    // A negative radius lands on the far side of the centre, which crowded glyphs rely on. At
    // angle 0 the cosine and sine are exactly 1 and 0, so exact comparison holds.
    polar_xy(x, y, 0, -0.25);
    EXPECT_EQ(x, -0.25);
    EXPECT_EQ(y, 0);
}

// Spreading moves only texts, never a line: the points' glyphs apart along
// their rings, each box centred on its direction, AC and MC on their axes,
// the inner ring clear of the zodiac ring and of the house numbers' lane, the
// outer ring outside the zodiac ring; the signs centred in their signs.
TEST(Wheel, SpreadGlyphsApartAlongTheRing) {
    PointArray lg{}, sg{}, speed{}, outer_speed{};
    // A stellium: points 1..6 within 4 degrees, 5 of them across 0 Aries,
    // with the MC among them; the rest well apart.
    const double crowded[] = {358.0, 358.5, 359.2, 0.1, 0.8, 2.0};
    for (int j = 1; j <= 6; ++j) lg[j] = crowded[j - 1];
    for (int j = 7; j <= 11; ++j) lg[j] = 40.0 * (j - 5);
    lg[12] = 359.5;
    // Points 1 to 4 stand at 200.5 to 202, and point 10 lands at 200 beside them, so the outer
    // ring has a crowd of five in another place than the inner one.
    for (int j = 1; j <= 12; ++j) sg[j] = j <= 4 ? 200 + 0.5 * j : 20.0 * j;
    speed[2] = -0.1;  // "N" before Venus: a wider glyph
    outer_speed[3] = -0.1;
    CuspArray cusps{};
    for (int j = 0; j <= 11; ++j) cusps[j] = 30.0 * j;
    DisplayList drawn;
    draw_chart(drawn, cusps, lg, speed, cusps, sg, outer_speed, 1);
    // spread_glyphs works in place, so the drawing is copied first and the two lists can be
    // compared item by item.
    DisplayList spread = drawn;
    spread_glyphs(spread);
    ASSERT_EQ(spread.items.size(), drawn.items.size());

    // Measures the middle of the text's box, since x1 and y1 are only its corner and lie off the
    // direction by half the text's size.
    auto centre_angle = [](const Primitive& p) {
        const WheelTextBox b = wheel_text_extent(p);
        return std::atan2((b.top + b.bottom) / 2, (b.left + b.right) / 2);
    };
    // remainder folds differences of about a full turn to nearly zero. Near 0 Aries one angle can
    // be close to +pi and the other close to -pi although they point the same way.
    auto same_direction = [](double a, double b) { return std::abs(std::remainder(a - b, 2 * 3.14159265)) < 1e-3; };
    // Distance from the centre to the closest part of the box. An axis the box straddles adds
    // nothing: left 0.3, right 0.4, top -0.02 and bottom 0.05 give 0.3.
    auto nearest = [](const WheelTextBox& b) {
        const double dx = b.left > 0 ? b.left : b.right < 0 ? -b.right : 0;
        const double dy = b.top > 0 ? b.top : b.bottom < 0 ? -b.bottom : 0;
        return std::hypot(dx, dy);
    };
    // The farthest part of a box is one of its corners, found by taking the larger reach on each
    // axis.
    auto farthest = [](const WheelTextBox& b) {
        return std::hypot(std::max(std::abs(b.left), std::abs(b.right)), std::max(std::abs(b.top), std::abs(b.bottom)));
    };
    for (std::size_t i = 0; i < spread.items.size(); ++i)
        if (spread.items[i].kind != Primitive::Kind::Text) {
            EXPECT_EQ(spread.items[i].x1, drawn.items[i].x1) << "item " << i << " stays";
            EXPECT_EQ(spread.items[i].y2, drawn.items[i].y2) << "item " << i << " stays";
        }
    for (const int ring : {kInnerGlyphRing, kOuterGlyphRing}) {
        std::vector<const Primitive*> glyphs;
        for (const Primitive& p : spread.items)
            if (p.ring == ring) glyphs.push_back(&p);
        ASSERT_EQ(glyphs.size(), 12u);
        for (std::size_t a = 0; a < glyphs.size(); ++a) {
            const WheelTextBox ba = wheel_text_extent(*glyphs[a]);
            if (ring == kInnerGlyphRing) {
                // The lower limit needs the box's nearest point and the upper limit its farthest
                // corner; checking the middle alone would let an edge stick out.
                EXPECT_GE(nearest(ba), kInnerGlyphsLowest) << glyphs[a]->text << ": clear of the numbers' lane";
                EXPECT_LE(farthest(ba), kZodiacInner) << glyphs[a]->text << ": inside the zodiac ring";
            } else {
                EXPECT_GE(nearest(ba), kZodiacOuter) << glyphs[a]->text << ": outside the zodiac ring";
            }
            for (std::size_t b = a + 1; b < glyphs.size(); ++b) {
                const WheelTextBox bb = wheel_text_extent(*glyphs[b]);
                // Two boxes overlap when they do so on both axes. The comparisons are strict, so
                // boxes that merely touch pass.
                EXPECT_FALSE(ba.left < bb.right && bb.left < ba.right && ba.top < bb.bottom && bb.top < ba.bottom)
                    << "ring " << ring << ": " << glyphs[a]->text << " and " << glyphs[b]->text;
            }
        }
    }
    // AC and MC stay on their axes, lone points on their directions.
    for (int j : {8, 10, 11, 12}) {
        // Index 0 is the inner glyph. Point 12 is in the thick of the stellium at 359.5 and still
        // has to keep its direction, so its neighbours must give way.
        const Primitive* p = glyphs_of(spread, j)[0];
        EXPECT_TRUE(same_direction(centre_angle(*p), wheel_angle(lg[j]))) << j;
    }
    // The signs in the middle of their signs.
    for (const Primitive& p : spread.items)
        if (p.role == Primitive::Role::SignGlyph && !p.text.empty()) {
            // A letter's distance from 'A' gives its sign: 'A' is centred at 15 degrees and 'L' at
            // 330 + 15 = 345. The thirteenth pass has an empty text and no sign to be centred in,
            // so it is skipped above.
            EXPECT_TRUE(same_direction(centre_angle(p), wheel_angle(30.0 * (p.text[0] - 'A') + 15))) << p.text;
        }
}

// Aspect marks that would cover one another are left out; their lines stay.
TEST(Wheel, SpreadLeavesOutCoveredAspectMarks) {
    PointArray lg{}, speed{};
    // Three points close together opposite three others: nine oppositions
    // whose marks all fall near the centre.
    const double at[] = {10, 11, 12, 190, 191, 192, 70, 100, 130, 250, 280, 310};
    // The widest of the nine pairs, such as 10 and 192, are still 178 degrees apart, well inside
    // the opposition orb.
    for (int j = 1; j <= 12; ++j) lg[j] = at[j - 1];
    DisplayList drawn;
    draw_chart(drawn, CuspArray{}, lg, speed, CuspArray{}, lg, speed, 0);
    DisplayList spread = drawn;
    spread_glyphs(spread);
    const std::vector<Aspect> before = aspects_of(drawn), after = aspects_of(spread);
    ASSERT_EQ(after.size(), before.size());
    std::vector<const Primitive*> marks;
    // A mark left out keeps its item and only loses its text. Erasing the item would break the
    // rule that each aspect line is followed by its mark, on which aspects_of depends.
    for (const Aspect& a : after)
        if (!a.mark->text.empty()) marks.push_back(a.mark);
    EXPECT_LT(marks.size(), before.size()) << "some marks are left out";
    EXPECT_GT(marks.size(), 0u);
    for (std::size_t a = 0; a < marks.size(); ++a)
        for (std::size_t b = a + 1; b < marks.size(); ++b) {
            const WheelTextBox x = wheel_text_extent(*marks[a]), y = wheel_text_extent(*marks[b]);
            EXPECT_FALSE(x.left < y.right && y.left < x.right && x.top < y.bottom && y.top < x.bottom);
        }
}

// The orbs are a setting: a separation 8.5 degrees from a trine is a trine
// only with an orb of at least 8.5; the grouped rows widen all their terms.
TEST(Wheel, OrbsAreASetting) {
    // row is the index into AspectOrbs: 1 is the square, 2 the trine and 8 the 144 group. lines
    // counts what every row draws for the pair, so each separation has to stay clear of the rows
    // not being tested.
    struct Case {
        double b;  // with a at 10
        int row;
        double orb;
        std::size_t lines;
        const char* source;
    };
    // For the grouped row, 72 + 6 = 78 takes in 77.5, while 72 + 2 = 74 does not.
    const Case cases[] = {
        {138.5, 2, 8, 0, "d = 128.5: outside the default trine orb"},
        {138.5, 2, 9, 1, "d = 128.5: a trine with an orb of 9"},
        {130, 2, 0, 1, "d = 120 exactly: orb 0 still draws"},
        {101, 1, 0, 0, "d = 91: no square with orb 0"},
        {87.5, 8, 6, 1, "d = 77.5: the 144 group's strict 72 term with an orb of 6"},
        {87.5, 8, 2, 0, "d = 77.5: not with the default orb of 2"},
    };
    for (const Case& c : cases) {
        PointArray lg{}, speed{};
        lg[1] = 10;
        lg[2] = c.b;
        for (int j = 3; j <= 12; ++j) lg[j] = 263.7;
        // Starts from the defaults and changes one row, so a difference in the count comes from
        // that orb alone.
        AspectOrbs orbs = kDefaultOrbs;
        orbs[static_cast<std::size_t>(c.row)] = c.orb;
        DisplayList out;
        draw_chart(out, CuspArray{}, lg, speed, CuspArray{}, lg, speed, 0, orbs);
        EXPECT_EQ(aspects_between(out, 10, c.b).size(), c.lines) << c.source;
    }
}
