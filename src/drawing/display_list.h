// A drawing as data: what the wheel and the graphs draw, in drawing order, so
// that one paint routine serves screen, clipboard, files and printer, and the
// geometry can be checked without a window.
#pragma once
#include <string>
#include <vector>

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Texts with symbols are painted at this part of their size: the symbol
// font's symbols fill nearly its whole height, where a glyph font's symbol is
// about as tall as a capital letter.  Layouts that measure symbols use it too.
inline constexpr double kSymbolScale = 0.8;

struct Primitive {
    enum class Kind { Line, Circle, Text };
    Kind kind = Kind::Line;
    // Line: (x1, y1) to (x2, y2).  Circle: centre (x1, y1), radius r.
    // Text: top-left anchor (x1, y1).  All in user units.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    Rgb color;
    int width = 1;
    int style = 0;  // 0 solid, 1 dashed, 2 dotted
    std::string font;
    double size = 0;   // points
    std::string text;  // as given to the surface (glyph letters)
    // A text the wheel moves about once drawn: a point's glyph of the inner
    // chart (1) or the outer one (2), or a house number (3; see
    // kHouseNumberRing in wheel.h); 0 anything else.  `lg_deg` is then the
    // point's longitude, or the number's cusp.  Lets a view move the glyphs
    // along their ring without knowing how the wheel was built.
    int ring = 0;
    double lg_deg = 0;

    // What a primitive of the wheel stands for, so that a reader of the list
    // finds its parts without knowing the wheel's letters and radii.  Not
    // part of the picture: the dump and the painting leave it out, and the
    // other drawings leave it at None.
    enum class Role {
        None,
        Circle,        // one of the wheel's three circles
        SignBoundary,  // a line of the zodiac ring between two signs
        SignGlyph,     // a sign's glyph in the zodiac ring
        CuspLine,
        HouseNumber,
        Tick,          // a point's mark on the zodiac ring
        AspectLine,
        AspectMark,    // the aspect's symbol, drawn right after its line
        PointGlyph,
    };
    Role role = Role::None;
    // Tick and PointGlyph: the point's index (1..12), 0 for any other role;
    // whether it belongs to the outer chart, and whether the point's glyph
    // carries the retrograde mark.
    int point = 0;
    bool outer = false;
    bool retrograde = false;
    // A point's glyph as drawn: the place on its ray it stands for, before
    // the text's corner was moved off it.  Spreading moves the text only.
    double ref_x = 0, ref_y = 0;
};

struct DisplayList {
    // User scale: left, top, right, bottom.
    double left = -1, top = -1, right = 1, bottom = 1;
    Rgb background{255, 255, 255};
    // The picture's size in pixels at which line widths and font sizes are as
    // given, and so its shape; 0 for the main window's square picture box.
    double width_px = 0, height_px = 0;
    std::vector<Primitive> items;
    void clear() { items.clear(); }
};

// A line or a text appended to a list, for the drawings that build one.
inline Primitive& add_line(DisplayList& list, double x1, double y1, double x2, double y2, Rgb color, int width = 1,
                           int style = 0) {
    Primitive p;
    p.kind = Primitive::Kind::Line;
    p.x1 = x1;
    p.y1 = y1;
    p.x2 = x2;
    p.y2 = y2;
    p.color = color;
    p.width = width;
    p.style = style;
    list.items.push_back(std::move(p));
    return list.items.back();
}
// A text with its top-left corner at (x, y).
inline Primitive& add_text(DisplayList& list, double x, double y, std::string font, double size, std::string text,
                           Rgb color = Rgb{}) {
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.x1 = x;
    p.y1 = y;
    p.font = std::move(font);
    p.size = size;
    p.text = std::move(text);
    p.color = color;
    list.items.push_back(std::move(p));
    return list.items.back();
}
