#include "drawing/wheel.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

void polar_xy(double& x, double& y, double ang, double r) {
    x = r * std::cos(ang);
    y = r * std::sin(ang);
}

int aspect_row_angle(int r, double d, double orb) {
    const AspectRowAngles& row = kAspectRowAngles[r];
    for (int i = 0; i < row.count; ++i) {
        const double off = std::abs(row.angles[i] - d);
        if (i == 0 ? off <= orb : off < orb) return i;
    }
    return -1;
}

AspectMatch first_aspect(double a_deg, double b_deg, const AspectOrbs& orbs) {
    double d = std::abs(a_deg - b_deg);
    if (d > 180) d = 360 - d;
    for (int r = 0; r < kAspectRowCount; ++r)
        if (const int i = aspect_row_angle(r, d, orbs[static_cast<std::size_t>(r)]); i >= 0)
            return {r, i, std::abs(kAspectRowAngles[r].angles[i] - d)};
    return {};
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
    // A text the wheel moves later, marked with its ring and longitude.
    void print_point(const std::string& text, int ring, double lg_deg) {
        print(text);
        out_.items.back().ring = ring;
        out_.items.back().lg_deg = lg_deg;
    }
    // What the primitive drawn last stands for.
    Primitive& mark(Primitive::Role role, int point = 0, bool outer = false) {
        Primitive& p = out_.items.back();
        p.role = role;
        p.point = point;
        p.outer = outer;
        return p;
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

// How the wheel draws each row (its angles are kAspectRowAngles).
struct AspectRow {
    Rgb color;
    int width;  // 0: leave as it is
    int style;  // -1: leave as it is
    const char* mark;
};

// In the order tested; each row's orb is the setting of the same row.
constexpr AspectRow kAspectRows[kAspectRowCount] = {
    {kBlack, 1, -1, "\""}, {kBlue, 1, -1, "#"},  {kRed, 1, -1, "$"},  {kRed, 1, -1, "'"},
    {kBlue, 1, 1, "("},    {kBlue, 1, 1, ")"},   {kRed, 0, -1, "%"},  {kRed, 1, 2, "&"},
    {kGreen, 1, 0, "&"},   {kBlack, 1, 0, "&"},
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

constexpr double kR = kZodiacOuter;

std::string point_text(const PointArray& speed, int j) {
    const std::string glyph = nth_letter(kPointGlyphs, j);
    return speed[j] < 0 ? "N" + glyph : glyph;
}

// Point j's glyph, its text's corner at `dx`, `dy` from its place (x, y).
void print_glyph(Surface& pic, const PointArray& lg, const PointArray& speed, int j, bool outer, double x, double y,
                 double dx, double dy) {
    pic.move_to(x + dx, y + dy);
    pic.print_point(point_text(speed, j), outer ? kOuterGlyphRing : kInnerGlyphRing, lg[j]);
    Primitive& g = pic.mark(Primitive::Role::PointGlyph, j, outer);
    g.retrograde = speed[j] < 0;
    g.ref_x = x;
    g.ref_y = y;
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

    for (double r : {R, kZodiacInner, kAspectCircle}) {
        pic.circle(0, 0, r);
        pic.mark(Primitive::Role::Circle);
    }

    // The bound and step are not exact multiples of each other; the running
    // sum decides the pass count (13: the last one repeats the 0-degree
    // boundary with an empty text).
    int p = 0;
    for (double i = -3.1415926; i >= -9.4247778; i += -3.141592 / 6) {
        ++p;
        polar_xy(x1, y1, i, R);
        polar_xy(x2, y2, i, kZodiacInner);
        pic.line(x1, y1, x2, y2);
        pic.mark(Primitive::Role::SignBoundary);
        polar_xy(x1, y1, i - 0.25, 0.9 * R);
        pic.font(kWheelFont, 14);
        pic.move_to(x1, y1);
        pic.print(nth_letter(kSignGlyphs, p));
        pic.mark(Primitive::Role::SignGlyph);
    }

    for (int j = 0; j <= 11; ++j) {
        pic.draw_width(1);
        const double a = wheel_angle(shouse[j]);
        polar_xy(x1, y1, a, kZodiacInner);
        polar_xy(x2, y2, a, kAspectCircle);
        pic.line(x1, y1, x2, y2);
        pic.mark(Primitive::Role::CuspLine);
        polar_xy(x1, y1, (180 - shouse[j] - 15) / 180 * 3.1416, R / 1.75);
        pic.font(kWheelFont, 12);
        pic.move_to(x1 - R / 18, y1 - R / 35);
        pic.print_point(print_form(j < 3 ? j + 10 : j - 2), kHouseNumberRing, shouse[j]);
        pic.mark(Primitive::Role::HouseNumber);
    }

    pic.font(kWheelFont, 10);
    for (int j = 1; j <= 11; ++j) {
        for (int k = j + 1; k <= 12; ++k) {
            double d = std::abs(lg[j] - lg[k]);
            if (d > 180) d = 360 - d;
            for (int r = 0; r < kAspectRowCount; ++r) {
                const AspectRow& row = kAspectRows[r];
                if (aspect_row_angle(r, d, orbs[r]) < 0) continue;
                if (row.width > 0) pic.draw_width(row.width);
                if (row.style >= 0) pic.draw_style(row.style);
                polar_xy(x1, y1, wheel_angle(lg[j]), kAspectCircle);
                polar_xy(x2, y2, wheel_angle(lg[k]), kAspectCircle);
                pic.line(x1, y1, x2, y2, row.color);
                pic.mark(Primitive::Role::AspectLine);
                pic.move_to((x1 + x2) / 2, (y1 + y2) / 2);
                pic.print(row.mark);
                pic.mark(Primitive::Role::AspectMark);
            }
            pic.draw_style(0);
            pic.draw_width(1);
        }
    }

    pic.fore_color(kBlack);
    for (int j = 1; j <= 12; ++j) {
        polar_xy(x1, y1, wheel_angle(lg[j]), kInnerTicks.from);
        polar_xy(x2, y2, wheel_angle(lg[j]), kInnerTicks.to);
        pic.line(x1, y1, x2, y2);
        pic.mark(Primitive::Role::Tick, j, false);
        if (cur_flag != 0) {
            polar_xy(x1, y1, wheel_angle(sg[j]), kOuterTicks.from);
            polar_xy(x2, y2, wheel_angle(sg[j]), kOuterTicks.to);
            pic.line(x1, y1, x2, y2);
            pic.mark(Primitive::Role::Tick, j, true);
        }
        const int n = crowding(lg, j);
        const int e = crowding(sg, j);

        polar_xy(x1, y1, wheel_angle(lg[j]), 0.73 * R * (1 - 0.1 * n));
        pic.font(kWheelFont, 14);
        print_glyph(pic, lg, vlg, j, false, x1, y1, -0.03, -0.02);

        if (cur_flag != 0) {
            polar_xy(x1, y1, wheel_angle(sg[j]), (R / 0.8) * (1 - 0.07 * e));
            print_glyph(pic, sg, vsg, j, true, x1, y1, -0.01, -0.01);
        }
    }
}

double glyph_width_units(const Primitive& p) {
    // Symbols are drawn at kSymbolScale of their size; there a point's symbol
    // is about an em wide, a sign's a little more, "AC" and "MC" (the letters
    // "a" and "b") nearly two (measured on the fonts at hand, with a little
    // to spare).  An em of `size` points in the picture box of 369 pixels at
    // 96 dots per inch, in wheel units (2 across the box).
    double ems = 0;
    for (char c : p.text) ems += c == 'a' || c == 'b' ? 1.9 : c >= 'A' && c <= 'L' ? 1.12 : 1.0;
    return ems * kSymbolScale * p.size * 96.0 / 72.0 * 2.0 / 369.0;
}

namespace {

// A text's extent on the wheel, estimated from its size (wheel units).
struct Box {
    double left, top, right, bottom;
    bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    // Distance from the centre to the box's nearest and farthest points.
    double nearest() const {
        const double dx = left > 0 ? left : right < 0 ? -right : 0;
        const double dy = top > 0 ? top : bottom < 0 ? -bottom : 0;
        return std::hypot(dx, dy);
    }
    double farthest() const {
        return std::hypot(std::max(std::abs(left), std::abs(right)), std::max(std::abs(top), std::abs(bottom)));
    }
};

double em_units(const Primitive& p) { return p.size * 96.0 / 72.0 * 2.0 / 369.0; }

// Symbols are drawn at kSymbolScale of their size; their ink reaches 1.15 of that below the top.
double glyph_height_units(const Primitive& p) { return 1.2 * kSymbolScale * em_units(p); }

Box glyph_box(const Primitive& p) {
    return {p.x1, p.y1, p.x1 + glyph_width_units(p), p.y1 + glyph_height_units(p)};
}

bool is_number(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Box number_box(const Primitive& p) {
    // " 12 ": the digits' ink begins at the anchor (the blanks take no
    // room as painted), 0.64 em each; from 0.1 to 1.05 em below the top.
    std::size_t digits = 0;
    for (char c : p.text) digits += c >= '0' && c <= '9';
    const double em = em_units(p);
    return {p.x1 - 0.02 * em, p.y1 + 0.1 * em, p.x1 + (0.12 + 0.64 * static_cast<double>(digits)) * em,
            p.y1 + 1.05 * em};
}

constexpr double kTickInner = kInnerTicks.to;  // the points' ticks reach in to here
constexpr double kAir = 0.012;                // room left beside a line

// A straight line of the drawing that texts keep clear of.
struct Segment {
    double x1, y1, x2, y2;
    // Whether the segment passes through the box (Liang-Barsky clipping).
    bool crosses(const Box& b) const {
        double t0 = 0, t1 = 1;
        const double dx = x2 - x1, dy = y2 - y1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x1 - b.left, b.right - x1, y1 - b.top, b.bottom - y1};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0) return false;
                continue;
            }
            const double r = q[i] / p[i];
            if (p[i] < 0) t0 = std::max(t0, r);
            else t1 = std::min(t1, r);
            if (t0 > t1) return false;
        }
        return true;
    }
};

bool free_place(const Box& b, const std::vector<Box>& taken, const std::vector<Segment>& lines) {
    return std::none_of(taken.begin(), taken.end(), [&](const Box& t) { return t.meets(b); }) &&
           std::none_of(lines.begin(), lines.end(), [&](const Segment& s) { return s.crosses(b); });
}

double normalized_deg(double a) { return std::fmod(std::fmod(a, 360) + 360, 360); }

// A place for a house number where nothing of `taken` or `lines` is: in its
// own house, in the lane between the aspect circle and the glyphs (or past
// them where they leave room), as near as it can to 15 degrees past its
// cusp; smaller where its house has no room.
constexpr double kNumberPt = 10;
std::optional<Primitive> number_place(const Primitive& p, double house_deg, const std::vector<Box>& taken,
                                      const std::vector<Segment>& lines) {
    const double first = std::min(1.0, house_deg / 2), last = std::max(house_deg - 1, house_deg / 2);
    std::vector<double> past;  // nearest the described 15 degrees first
    for (double d = 0; 15 + d <= last || 15 - d >= first; d += 0.5)
        for (double a : {15 + d, 15 - d})
            if (a >= first && a <= last && (d > 0 || a == 15)) past.push_back(a);
    if (past.empty()) past.push_back(house_deg / 2);
    for (double size : {kNumberPt, kNumberPt * 0.85, kNumberPt * 0.7}) {
        for (double a : past) {
            for (double r = kAspectCircle + kAir / 2; r < kTickInner; r += 0.004) {
                Primitive moved = p;
                moved.size = size;
                double x, y;
                polar_xy(x, y, (180 - p.lg_deg - a) / 180 * 3.1416, r);
                // The digits' ink centred on the point.
                const Box ink = number_box(moved);
                moved.x1 += x - (ink.left + ink.right) / 2;
                moved.y1 += y - (ink.top + ink.bottom) / 2;
                const Box b = number_box(moved);
                if (b.nearest() < kAspectCircle + kAir / 2) continue;
                if (b.farthest() > kTickInner - kAir / 2) break;
                if (free_place(b, taken, lines)) return moved;
            }
        }
    }
    return std::nullopt;
}

// AC and MC stand on their axes: spreading moves the other glyphs around them.
bool pinned(const Primitive& p) { return p.text == "a" || p.text == "b" || p.text == "Na" || p.text == "Nb"; }

// Least angle between two neighbouring glyphs of a ring whose midpoint is at
// longitude `mid_deg`: their boxes stand side by side along the ring's
// tangent, so the tangent's slant decides whether their widths or their
// heights must clear (a little air added), and never less than their widths.
double least_gap_deg(const Primitive& a, const Primitive& b, double mid_deg, double radius) {
    const double w = (glyph_width_units(a) + glyph_width_units(b)) / 2;
    const double h = (glyph_height_units(a) + glyph_height_units(b)) / 2;
    const double t = wheel_angle(mid_deg) + 3.14159265358979 / 2;
    const double c = std::abs(std::cos(t)), s = std::abs(std::sin(t));
    const double along = std::min(c > 1e-9 ? w / c : 1e9, s > 1e-9 ? h / s : 1e9);
    return std::max(w * 1.1, along * 1.08) / radius * 180 / 3.14159265358979;
}

// Angles of one ring's glyphs moved apart along the ring, as little as it
// takes, each crowded pair pushing both apart by what it lacks (a pinned
// glyph does not move; the other takes the whole push).  `glyphs` come back
// sorted by longitude, the angles in the same order.
// `room[i]` widens the gap after glyph i.
// With `hold` false even AC and MC give way: the glyphs between them do not
// fit otherwise.
std::vector<double> spread_angles(const std::vector<Primitive*>& glyphs, double radius,
                                  const std::vector<double>& room, bool hold) {
    const std::size_t n = glyphs.size();
    std::vector<double> at(n);
    for (std::size_t i = 0; i < n; ++i) at[i] = normalized_deg(glyphs[i]->lg_deg);
    if (n < 2) return at;
    // More glyphs than the ring holds: they share it.
    double needed = 0;
    for (std::size_t i = 0; i < n; ++i)
        needed += room[i] * least_gap_deg(*glyphs[i], *glyphs[(i + 1) % n], at[i], radius);
    const double fit = needed > 360 ? 360 / needed : 1;
    for (int pass = 0; pass < 4000; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = (i + 1) % n;
            const double apart = k == 0 ? at[0] + 360 - at[i] : at[k] - at[i];
            const double lack =
                fit * room[i] * least_gap_deg(*glyphs[i], *glyphs[k], at[i] + apart / 2, radius) - apart;
            if (lack <= 1e-9) continue;
            const bool fix_i = hold && pinned(*glyphs[i]), fix_k = hold && pinned(*glyphs[k]);
            if (fix_i && fix_k) continue;
            const double push = lack + 2e-9;
            if (fix_i) at[k] += push;
            else if (fix_k) at[i] -= push;
            else {
                at[i] -= push / 2;
                at[k] += push / 2;
            }
            moved = true;
        }
        if (!moved) break;
    }
    return at;
}

// Puts a glyph's box on its direction `deg`, its nearest corner at `inner`
// and its farthest within `outer`: where the box is too long for that (a
// retrograde mark and its glyph across the ring's direction), first nearer the
// centre, down to `lowest`, then smaller.
void place_on_ray(Primitive& g, double deg, double inner, double outer, double lowest) {
    const double a = wheel_angle(deg);
    const double size = g.size;
    for (double scale : {1.0, 0.9, 0.8, 0.7}) {
        g.size = size * scale;
        const double w = glyph_width_units(g), h = glyph_height_units(g);
        for (double near = inner; near >= lowest - 1e-9; near -= 0.01) {
            for (double r = near; r < 1.2; r += 0.002) {
                g.x1 = r * std::cos(a) - w / 2;
                g.y1 = r * std::sin(a) - h / 2;
                if (glyph_box(g).nearest() >= near) break;
            }
            if (glyph_box(g).farthest() <= outer) return;
        }
    }
}

// The inner ring stands outside the lane of the house numbers, the outer one
// outside the zodiac ring; each glyph centred on its direction.
constexpr double kInnerSpreadRadius = 0.56;
constexpr double kOuterSpreadRadius = 0.9;

// Spreads a ring, then widens the gap between any two neighbours whose
// boxes still meet (boxes stand at different distances from the centre, so
// the ring's tangent is only a guide), a few times over.
void spread_ring(std::vector<Primitive*>& glyphs, double radius, double inner, double outer, double lowest) {
    const std::size_t n = glyphs.size();
    std::sort(glyphs.begin(), glyphs.end(), [](const Primitive* a, const Primitive* b) {
        return normalized_deg(a->lg_deg) < normalized_deg(b->lg_deg);
    });
    std::vector<double> sizes;
    for (const Primitive* g : glyphs) sizes.push_back(g->size);
    // Where the glyphs between AC and MC do not fit, they are drawn smaller
    // first; only then do AC and MC give way.
    struct Attempt {
        double scale;
        bool hold;
    };
    for (const Attempt attempt : {Attempt{1.0, true}, Attempt{0.85, true}, Attempt{0.72, true}, Attempt{0.85, false}}) {
        std::vector<double> room(n, 1.0);
        for (int round = 0; round < 12; ++round) {
            for (std::size_t i = 0; i < n; ++i) glyphs[i]->size = sizes[i] * attempt.scale;
            const std::vector<double> at = spread_angles(glyphs, radius, room, attempt.hold);
            for (std::size_t i = 0; i < n; ++i) place_on_ray(*glyphs[i], at[i], inner, outer, lowest);
            bool met = false;
            for (std::size_t i = 0; n > 1 && i < n; ++i)
                for (std::size_t k : {(i + 1) % n, (i + 2) % n})
                    if (k != i && glyph_box(*glyphs[i]).meets(glyph_box(*glyphs[k]))) {
                        room[i] *= 1.12;
                        met = true;
                    }
            if (!met) return;
        }
    }
}

// A sign's glyph of the zodiac ring: centred in its sign and in the ring, so
// that it stays inside the ring whichever way its box lies.
constexpr double kSignRadius = 0.9 * kR;
void centre_sign(Primitive& p) {
    const double a = wheel_angle(30.0 * (p.text[0] - 'A') + 15);
    p.x1 = kSignRadius * std::cos(a) - glyph_width_units(p) / 2;
    p.y1 = kSignRadius * std::sin(a) - glyph_height_units(p) / 2;
}

}  // namespace

WheelTextBox wheel_text_extent(const Primitive& p) {
    const Box b = is_number(p.text) ? number_box(p) : glyph_box(p);
    return {b.left, b.top, b.right, b.bottom};
}

void spread_glyphs(DisplayList& list) {
    std::vector<Primitive*> inner, outer;
    std::vector<Segment> lines;
    for (Primitive& p : list.items) {
        if (p.kind == Primitive::Kind::Line) {
            // The cusp lines cross the band the house numbers stand in.
            const double r1 = std::hypot(p.x1, p.y1), r2 = std::hypot(p.x2, p.y2);
            if (std::max(r1, r2) > kAspectCircle + 1e-9 && std::min(r1, r2) < kZodiacInner + 1e-9)
                lines.push_back({p.x1, p.y1, p.x2, p.y2});
        }
        if (p.kind != Primitive::Kind::Text || p.text.empty()) continue;
        if (p.ring == kInnerGlyphRing) inner.push_back(&p);
        if (p.ring == kOuterGlyphRing) outer.push_back(&p);
    }
    spread_ring(inner, kInnerSpreadRadius, kNumberLaneOuter, kZodiacInner - kAir / 2, kInnerGlyphsLowest);
    spread_ring(outer, kOuterSpreadRadius, kZodiacOuter + kAir, 1.0, kZodiacOuter + kAir);
    std::vector<Box> taken;
    for (const Primitive* g : inner) taken.push_back(glyph_box(*g));
    for (const Primitive* g : outer) taken.push_back(glyph_box(*g));
    // An aspect mark that would cover another is left out; its line stays.
    std::vector<std::pair<Box, Primitive*>> marks;
    for (Primitive& p : list.items) {
        if (p.kind != Primitive::Kind::Text || p.text.empty() || p.ring != 0) continue;
        if (p.role == Primitive::Role::SignGlyph) centre_sign(p);
        const Box b = glyph_box(p);
        if (p.role != Primitive::Role::AspectMark) {
            taken.push_back(b);  // the signs
            continue;
        }
        if (std::any_of(marks.begin(), marks.end(), [&](const auto& m) { return m.first.meets(b); }) ||
            std::any_of(taken.begin(), taken.end(), [&](const Box& m) { return m.meets(b); })) {
            p.text.clear();
            continue;
        }
        marks.push_back({b, &p});
    }
    // The house numbers give way to all of these, each within its own house;
    // where a house has no room but for its aspect marks, the marks give way.
    // A number with no free place at all keeps its described one: it is
    // shown, not dropped.
    std::vector<double> cusps;
    for (const Primitive& p : list.items)
        if (p.kind == Primitive::Kind::Text && p.ring == kHouseNumberRing) cusps.push_back(normalized_deg(p.lg_deg));
    for (Primitive& p : list.items) {
        if (p.kind != Primitive::Kind::Text || p.ring != kHouseNumberRing) continue;
        const double own = normalized_deg(p.lg_deg);
        double house_deg = 360;
        for (double c : cusps) {
            const double d = normalized_deg(c - own);
            if (d > 1e-9) house_deg = std::min(house_deg, d);
        }
        std::vector<Box> with_marks = taken;
        for (const auto& m : marks)
            if (!m.second->text.empty()) with_marks.push_back(m.first);
        std::optional<Primitive> placed = number_place(p, house_deg, with_marks, lines);
        if (!placed && (placed = number_place(p, house_deg, taken, lines))) {
            const Box b = number_box(*placed);
            for (const auto& m : marks)
                if (m.first.meets(b)) m.second->text.clear();
        }
        if (placed) p = *placed;
        taken.push_back(number_box(p));
    }
}
