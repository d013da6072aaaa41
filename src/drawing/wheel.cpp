#include "drawing/wheel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

void polar_xy(double& x, double& y, double ang, double r) {
    x = r * std::cos(ang);
    y = r * std::sin(ang);
}

namespace {

// The picture box as the wheel sees it: a drawing state (colour, width,
// style, font, current position) that each primitive takes at the moment it
// is drawn, so the order of settings matters exactly as on a real surface.
class Surface {
public:
    explicit Surface(DisplayList& out) : out_(out) {}

    void scale(double left, double top, double right, double bottom) {
        out_.left = left;
        out_.top = top;
        out_.right = right;
        out_.bottom = bottom;
    }
    void clear() {
        out_.items.clear();
        out_.background = Rgb{255, 255, 255};
    }
    void fore_color(Rgb c) { fore_ = c; }
    void draw_width(int w) { width_ = w; }
    void draw_style(int s) { style_ = s; }
    void font(const char* name, double size) {
        font_ = name;
        size_ = size;
    }
    void move_to(double x, double y) {
        cx_ = x;
        cy_ = y;
    }

    void circle(double x, double y, double r) {
        Primitive p = stamped(Primitive::Kind::Circle);
        p.x1 = x;
        p.y1 = y;
        p.r = r;
        out_.items.push_back(p);
        move_to(x, y);
    }
    void line(double x1, double y1, double x2, double y2) { line(x1, y1, x2, y2, fore_); }
    void line(double x1, double y1, double x2, double y2, Rgb color) {
        Primitive p = stamped(Primitive::Kind::Line);
        p.x1 = x1;
        p.y1 = y1;
        p.x2 = x2;
        p.y2 = y2;
        p.color = color;
        out_.items.push_back(p);
        move_to(x2, y2);
    }
    // Text with its top-left corner at the current position.
    void print(const std::string& text) {
        Primitive p = stamped(Primitive::Kind::Text);
        p.x1 = cx_;
        p.y1 = cy_;
        p.font = font_;
        p.size = size_;
        p.text = text;
        out_.items.push_back(p);
    }
    // A point's glyph, marked with its ring and longitude.
    void print_point(const std::string& text, int ring, double lg_deg) {
        print(text);
        out_.items.back().ring = ring;
        out_.items.back().lg_deg = lg_deg;
    }

private:
    Primitive stamped(Primitive::Kind kind) const {
        Primitive p;
        p.kind = kind;
        p.color = fore_;
        p.width = width_;
        p.style = style_;
        return p;
    }

    DisplayList& out_;
    Rgb fore_{0, 0, 0};
    int width_ = 1;
    int style_ = 0;
    std::string font_;
    double size_ = 0;
    double cx_ = 0, cy_ = 0;
};

constexpr const char* kWheelFont = "Astro-Semibold";
constexpr const char* kSignGlyphs = "ABCDEFGHIJKL";
constexpr const char* kPointGlyphs = "STUVWXYZQRab";
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};

// Longitude in degrees to the wheel angle; pi is 3.1416 here, as on the
// wheel the charts have always been drawn with.
double wheel_angle(double lg) { return (180 - lg) / 180 * 3.1416; }

// Character p (1-based) of `letters`, empty past the end.
std::string nth_letter(const char* letters, int p) {
    const std::string s(letters);
    if (p < 1 || p > static_cast<int>(s.size())) return {};
    return s.substr(static_cast<std::size_t>(p - 1), 1);
}

// An integer in print form: sign position (blank or minus), digits, blank.
std::string print_form(int v) { return (v < 0 ? "-" : " ") + std::to_string(std::abs(v)) + " "; }

struct AspectRow {
    // The row's first angle is tested with its orb inclusive, the others of
    // its group strictly.
    double angles[4];
    int n_angles;
    Rgb color;
    int width;  // 0: leave as it is
    int style;  // -1: leave as it is
    const char* mark;

    bool holds(double d, double orb) const {
        if (std::abs(angles[0] - d) <= orb) return true;
        for (int i = 1; i < n_angles; ++i)
            if (std::abs(angles[i] - d) < orb) return true;
        return false;
    }
};

// In the order tested; each row's orb is the setting of the same row.
constexpr AspectRow kAspectRows[kAspectRowCount] = {
    {{180}, 1, kBlack, 1, -1, "\""},
    {{90}, 1, kBlue, 1, -1, "#"},
    {{120}, 1, kRed, 1, -1, "$"},
    {{60}, 1, kRed, 1, -1, "'"},
    {{45}, 1, kBlue, 1, 1, "("},
    {{135}, 1, kBlue, 1, 1, ")"},
    {{30}, 1, kRed, 0, -1, "%"},
    {{150, 30}, 2, kRed, 1, 2, "&"},
    {{144, 72, 36, 108}, 4, kGreen, 1, 0, "&"},
    {{140, 40, 80, 100}, 4, kBlack, 1, 0, "&"},
};

// Points within 6 degrees of point j among points 1..j (j itself included).
int crowding(const PointArray& a, int j) {
    int n = 0;
    for (int k = 1; k <= j; ++k) {
        const double diff = std::abs(a[k] - a[j]);
        if (diff < 6 || diff > 354) ++n;
    }
    return n;
}

// Where a ring's glyphs go: the radius of a glyph with no lower-numbered
// neighbour, and the offset of its top-left corner.
struct GlyphRing {
    double radius, dx, dy;
};
constexpr double kR = 0.8;
constexpr GlyphRing kInnerRing{0.73 * kR * (1 - 0.1), -0.03, -0.02};
constexpr GlyphRing kOuterRing{(kR / 0.8) * (1 - 0.07), -0.01, -0.01};
// Marks the house numbers among the texts, with their cusp as `lg_deg`.
constexpr int kHouseNumberRing = 3;

std::string point_text(const PointArray& speed, int j) {
    const std::string glyph = nth_letter(kPointGlyphs, j);
    return speed[j] < 0 ? "N" + glyph : glyph;
}

}  // namespace

void draw_chart(DisplayList& out, const CuspArray& shouse, const PointArray& lg, const PointArray& vlg,
                const CuspArray& /*shouse2*/, const PointArray& sg, const PointArray& vsg, int cur_flag,
                const AspectOrbs& orbs) {
    Surface pic(out);
    double x1, y1, x2, y2;

    pic.scale(-1, -1, 1, 1);
    const double R = 1 * 0.8;
    pic.clear();
    pic.fore_color(kBlack);

    pic.circle(0, 0, R);
    pic.circle(0, 0, 0.8 * R);
    pic.circle(0, 0, R / 1.9);

    // The bound and step are not exact multiples of each other; the running
    // sum decides the pass count (13: the last one repeats the 0-degree
    // boundary with an empty text).
    int p = 0;
    for (double i = -3.1415926; i >= -9.4247778; i += -3.141592 / 6) {
        ++p;
        polar_xy(x1, y1, i, R);
        polar_xy(x2, y2, i, 0.8 * R);
        pic.line(x1, y1, x2, y2);
        polar_xy(x1, y1, i - 0.25, 0.9 * R);
        pic.font(kWheelFont, 14);
        pic.move_to(x1, y1);
        pic.print(nth_letter(kSignGlyphs, p));
    }

    for (int j = 0; j <= 11; ++j) {
        pic.draw_width(1);
        const double a = wheel_angle(shouse[j]);
        polar_xy(x1, y1, a, 0.8 * R);
        polar_xy(x2, y2, a, R / 1.9);
        pic.line(x1, y1, x2, y2);
        polar_xy(x1, y1, (180 - shouse[j] - 15) / 180 * 3.1416, R / 1.75);
        pic.font(kWheelFont, 12);
        pic.move_to(x1 - R / 18, y1 - R / 35);
        pic.print_point(print_form(j < 3 ? j + 10 : j - 2), kHouseNumberRing, shouse[j]);
    }

    pic.font(kWheelFont, 10);
    for (int j = 1; j <= 11; ++j) {
        for (int k = j + 1; k <= 12; ++k) {
            double d = std::abs(lg[j] - lg[k]);
            if (d > 180) d = 360 - d;
            for (int r = 0; r < kAspectRowCount; ++r) {
                const AspectRow& row = kAspectRows[r];
                if (!row.holds(d, orbs[r])) continue;
                if (row.width > 0) pic.draw_width(row.width);
                if (row.style >= 0) pic.draw_style(row.style);
                polar_xy(x1, y1, wheel_angle(lg[j]), R / 1.9);
                polar_xy(x2, y2, wheel_angle(lg[k]), R / 1.9);
                pic.line(x1, y1, x2, y2, row.color);
                pic.move_to((x1 + x2) / 2, (y1 + y2) / 2);
                pic.print(row.mark);
            }
            pic.draw_style(0);
            pic.draw_width(1);
        }
    }

    pic.fore_color(kBlack);
    for (int j = 1; j <= 12; ++j) {
        polar_xy(x1, y1, wheel_angle(lg[j]), 0.82 * R);
        polar_xy(x2, y2, wheel_angle(lg[j]), 0.77 * R);
        pic.line(x1, y1, x2, y2);
        if (cur_flag != 0) {
            polar_xy(x1, y1, wheel_angle(sg[j]), 1.03 * R);
            polar_xy(x2, y2, wheel_angle(sg[j]), 0.97 * R);
            pic.line(x1, y1, x2, y2);
        }
        const int n = crowding(lg, j);
        const int e = crowding(sg, j);

        polar_xy(x1, y1, wheel_angle(lg[j]), 0.73 * R * (1 - 0.1 * n));
        pic.font(kWheelFont, 14);
        pic.move_to(x1 - 0.03, y1 - 0.02);
        pic.print_point(point_text(vlg, j), 1, lg[j]);

        if (cur_flag != 0) {
            polar_xy(x1, y1, wheel_angle(sg[j]), (R / 0.8) * (1 - 0.07 * e));
            pic.move_to(x1 - 0.01, y1 - 0.01);
            pic.print_point(point_text(vsg, j), 2, sg[j]);
        }
    }
}

double glyph_width_units(const Primitive& p) {
    // A symbol is about one em wide; "AC", "MC" and the retrograde mark
    // make two.  An em of `size` points in the picture box of 369 pixels
    // at 96 dots per inch, in wheel units (2 across the box).
    const std::size_t symbols = p.text.size() >= 2 ? 2 : 1;
    const bool two_letters = p.text == "a" || p.text == "b" || p.text == "Na" || p.text == "Nb";
    return static_cast<double>(two_letters ? 2 : symbols) * p.size * 96.0 / 72.0 * 2.0 / 369.0;
}

namespace {

// A text's extent on the wheel, estimated from its size (wheel units).
struct Box {
    double left, top, right, bottom;
    bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

double em_units(const Primitive& p) { return p.size * 96.0 / 72.0 * 2.0 / 369.0; }

Box glyph_box(const Primitive& p) {
    // Symbols are drawn at kSymbolScale of their size; their ink reaches 1.15 of that below the top.
    return {p.x1, p.y1, p.x1 + glyph_width_units(p), p.y1 + 1.2 * kSymbolScale * em_units(p)};
}

Box number_box(const Primitive& p) {
    // " 12 ": digits of 0.64 em after a blank; their ink from 0.15 to 1 em below the top.
    std::size_t digits = 0;
    for (char c : p.text) digits += c >= '0' && c <= '9';
    const double em = em_units(p);
    return {p.x1 + 0.25 * em, p.y1 + 0.1 * em, p.x1 + (0.3 + 0.64 * static_cast<double>(digits)) * em,
            p.y1 + 1.05 * em};
}

// Puts a house number where no glyph is: first at its described place, 15
// degrees past its cusp, else nearer to or farther from the cusp, else a
// little nearer the centre.
void place_house_number(Primitive& p, std::vector<Box>& taken) {
    constexpr double kR = 0.8;
    static constexpr double kPastCuspDeg[] = {15, 11, 19, 7, 23, 4, 26};
    for (double r : {kR / 1.75, kR / 1.75 - 0.03, kR / 1.75 + 0.03}) {
        for (double past : kPastCuspDeg) {
            Primitive moved = p;
            double x, y;
            polar_xy(x, y, (180 - p.lg_deg - past) / 180 * 3.1416, r);
            moved.x1 = x - kR / 18;
            moved.y1 = y - kR / 35;
            const Box b = number_box(moved);
            if (std::none_of(taken.begin(), taken.end(), [&](const Box& t) { return t.meets(b); })) {
                p = moved;
                taken.push_back(b);
                return;
            }
        }
    }
    taken.push_back(number_box(p));
}

// Moves the glyphs of one ring apart along the ring, as little as it takes.
void spread_ring(std::vector<Primitive*>& glyphs, const GlyphRing& ring) {
    const std::size_t n = glyphs.size();
    if (n == 0) return;
    std::sort(glyphs.begin(), glyphs.end(), [](const Primitive* a, const Primitive* b) {
        return std::fmod(std::fmod(a->lg_deg, 360) + 360, 360) < std::fmod(std::fmod(b->lg_deg, 360) + 360, 360);
    });
    std::vector<double> at(n), gap(n);
    for (std::size_t i = 0; i < n; ++i) at[i] = std::fmod(std::fmod(glyphs[i]->lg_deg, 360) + 360, 360);
    // Least angle between glyph i and the next one: half of each width, and
    // a little air.
    for (std::size_t i = 0; i < n; ++i) {
        const double w = (glyph_width_units(*glyphs[i]) + glyph_width_units(*glyphs[(i + 1) % n])) / 2 * 1.1;
        gap[i] = w / ring.radius * 180 / 3.14159265358979;
    }
    double needed = 0;
    for (double g : gap) needed += g;
    const double fit = needed > 360 ? 360 / needed : 1;  // more glyphs than the ring holds: share it
    for (double& g : gap) g *= fit;
    // Each crowded pair pushes both glyphs apart by half of what it lacks,
    // until no pair is too close.
    for (int pass = 0; pass < 2000; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = (i + 1) % n;
            if (n == 1) break;
            const double apart = k == 0 ? at[0] + 360 - at[i] : at[k] - at[i];
            const double lack = gap[i] - apart;
            if (lack <= 1e-9) continue;
            at[i] -= lack / 2 + 1e-9;
            at[k] += lack / 2 + 1e-9;
            moved = true;
        }
        if (!moved) break;
    }
    for (std::size_t i = 0; i < n; ++i) {
        double x, y;
        polar_xy(x, y, wheel_angle(at[i]), ring.radius);
        glyphs[i]->x1 = x + ring.dx;
        glyphs[i]->y1 = y + ring.dy;
    }
}

}  // namespace

void spread_glyphs(DisplayList& list) {
    std::vector<Primitive*> inner, outer;
    for (Primitive& p : list.items) {
        if (p.kind != Primitive::Kind::Text || p.text.empty()) continue;
        if (p.ring == 1) inner.push_back(&p);
        if (p.ring == 2) outer.push_back(&p);
    }
    spread_ring(inner, kInnerRing);
    spread_ring(outer, kOuterRing);
    // The house numbers give way to the spread glyphs ("AC" and "MC" are
    // wide, and stand on the cusps the numbers 1 and 10 follow).
    std::vector<Box> taken;
    for (const Primitive* g : inner) taken.push_back(glyph_box(*g));
    for (Primitive& p : list.items)
        if (p.kind == Primitive::Kind::Text && p.ring == kHouseNumberRing) place_house_number(p, taken);
}
