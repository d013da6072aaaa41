/*
 * Paints small hand-built drawings and whole wheels off screen, then checks the pixels and
 * exported files for what a viewer would see. The helpers build a DisplayList, which goes through
 * paint, render_wheel_image or export_wheel; other helpers then count dark pixels, measure ink
 * height or read a file's first bytes. Most expectations are bounds rather than exact pictures,
 * because fonts and smoothing vary between machines. The fixture must start the GUI application
 * before the tests use fonts, and it gives them a scratch directory that is emptied between tests.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/glyphs.h"
#include "drawing/wheel.h"
#include "render/paint.h"

namespace {

class Render : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ensure_gui_application()); }
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("zk_render_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

DisplayList sample_wheel() {
    PointArray lg{}, speed{}, sg{};
    for (int j = 1; j <= 12; ++j) {
        // The last term shifts points by 0 to 3 degrees so the aspects are not exact: points 1, 3,
        // 4 and 5 fall at 4.5, 62, 93 and 124, which puts 57.5, 88.5 and 119.5 degrees between the
        // first and the others.
        lg[j] = 3 + 29.5 * (j - 1) + (j % 3) * 1.5;  // gives squares, trines, sextiles
        sg[j] = lg[j] + 40;
    }
    speed[2] = -0.3;
    CuspArray cusps{};
    for (int j = 0; j <= 11; ++j) cusps[j] = 30.0 * j + 7;
    DisplayList w;
    draw_chart(w, cusps, lg, speed, cusps, sg, speed, 1);
    return w;
}

DisplayList one_text(const std::string& text, double size) {
    DisplayList w;
    Primitive p;
    p.kind = Primitive::Kind::Text;
    // The user scale runs from -1 to 1, so the text is placed halfway between the centre and the
    // edges, with room around it.
    p.x1 = -0.5;
    p.y1 = -0.5;
    p.font = "Astro-Semibold";
    p.size = size;
    p.text = text;
    w.items.push_back(p);
    return w;
}

// qGray weighs the channels, so pure red (87) and pure blue (39) count as dark too: coloured
// aspect lines are ink here, and the white background is not.
bool dark(QRgb c) { return qGray(c) < 128; }

// Rows between the first and the last that hold a dark pixel.
int ink_height(const QImage& img) {
    // -1 marks that no ink has been found yet; a blank image ends with a height of 0.
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (dark(img.pixel(x, y))) {
                if (top < 0) top = y;
                bottom = y;
                // One dark pixel settles the row. Blank rows between inked ones still count: ink
                // in rows 10 and 23 alone gives 14.
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// The test is a plain function pointer, so a lambda passed here cannot capture anything.
int count_pixels(const QImage& img, bool (*test)(QRgb)) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (test(img.pixel(x, y))) ++n;
    return n;
}

// Gives fewer bytes if the file is shorter, and an empty string if it cannot be opened, so a
// missing file fails a comparison with a non-empty signature. Zero bytes inside binary files are
// kept.
std::string head_of(const std::filesystem::path& file, int n) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(n).toStdString();
}

}  // namespace

TEST_F(Render, SymbolFontHasEveryWheelSymbol) {
    const QFont font = display_font("Astro-Semibold");
    // A raw font stands for one physical font, so supportsCharacter answers for that font alone,
    // without the fallback fonts Qt would use when drawing text.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    EXPECT_TRUE(raw.familyName() == "Symbola" || raw.familyName() == "DejaVu Sans") << raw.familyName().toStdString();
    EXPECT_TRUE(QFontDatabase::families().contains("Symbola")) << "the symbol font is not installed";
    EXPECT_TRUE(raw.supportsCharacter(QChar(0x2648))) << "Aries";
    EXPECT_TRUE(raw.supportsCharacter(QChar(0x263F))) << "Mercury";
    // Every letter the wheel writes comes out as a character the font has.
    const std::string letters = "ABCDEFGHIJKLSTUVWXYZQRabN\"#$'()%&";
    for (const char letter : letters) {
        const QString shown = QString::fromStdString(glyphs_to_unicode(std::string(1, letter), "Astro-Semibold"));
        // A letter may turn into several characters, and the font must have them all.
        for (const QChar ch : shown) EXPECT_TRUE(raw.supportsCharacter(ch)) << "letter " << letter;
    }
}

TEST_F(Render, GlyphsAreDrawnAsDistinctSymbols) {
    // Missing glyphs would come out as identical boxes or as nothing.
    const QImage aries = render_wheel_image(one_text("A", 14), 369);
    const QImage taurus = render_wheel_image(one_text("B", 14), 369);
    ASSERT_FALSE(aries.isNull());
    EXPECT_GT(count_pixels(aries, dark), 20);
    EXPECT_GT(count_pixels(taurus, dark), 20);
    EXPECT_NE(aries, taurus);
    // The same text at twice the picture size is twice as tall.
    const int h1 = ink_height(aries);
    const int h2 = ink_height(render_wheel_image(one_text("A", 14), 738));
    // The tolerance absorbs rounding to whole rows: a glyph 14 rows high may come out 26 to 30
    // rows high at double size.
    EXPECT_NEAR(static_cast<double>(h2) / h1, 2.0, 0.2) << h1 << " and " << h2;
}

TEST_F(Render, WheelImageHasTheColouredAspects) {
    const QImage img = render_wheel_image(sample_wheel(), 500);
    ASSERT_EQ(img.size(), QSize(500, 500));
    EXPECT_EQ(img.pixel(2, 2), qRgb(255, 255, 255)) << "white outside the ring";
    EXPECT_GT(count_pixels(img, dark), 2000);
    // Strict limits on the other two channels leave out white, black and the pale smoothed edges
    // of lines, so only the solid core of red lines counts, and of blue ones below.
    EXPECT_GT(count_pixels(img, [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }), 50);
    EXPECT_GT(count_pixels(img, [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }), 50);
}

TEST_F(Render, UserScaleMapsOntoTheTarget) {
    DisplayList w;
    Primitive line;
    line.kind = Primitive::Kind::Line;
    line.x1 = -1;
    line.x2 = 1;  // y = 0: the middle row of the target
    w.items.push_back(line);
    Primitive circle;
    circle.kind = Primitive::Kind::Circle;
    circle.r = 0.5;
    w.items.push_back(circle);
    struct Case {
        int image_px;
        QRectF target;
        int thickness;
        const char* source;
    };
    // Thickness follows the target's size relative to 369 pixels: 1107 / 369 gives 3, while the
    // 200 by 101 target would give less than one pixel and is held at 1.
    const Case cases[] = {
        {369, QRectF(0, 0, 369, 369), 1, "the window's box: one pixel"},
        {1107, QRectF(0, 0, 1107, 1107), 3, "three times the box: three times as thick"},
        {400, QRectF(100, 200, 200, 101), 1, "offset, flat target: never thinner than a pixel"},
    };
    for (const Case& c : cases) {
        QImage img(c.image_px, c.image_px, QImage::Format_ARGB32_Premultiplied);
        // Grey differs from the white that paint lays down, so the checks can tell a painted
        // background from pixels that were left alone.
        img.fill(Qt::gray);
        QPainter p(&img);
        paint(w, p, c.target);
        p.end();
        const QRectF& t = c.target;
        const int cx = static_cast<int>(t.center().x()), cy = static_cast<int>(t.center().y());
        EXPECT_EQ(img.pixel(static_cast<int>(t.left()) + 3, static_cast<int>(t.top()) + 3), qRgb(255, 255, 255))
            << c.source << ": background inside";
        if (t.left() > 0) {
            EXPECT_EQ(img.pixel(2, 2), QColor(Qt::gray).rgb()) << c.source << ": nothing outside";
        }
        // The horizontal line through the centre, measured away from the circle.
        int rows = 0;
        // A tenth of the width is -0.8 in user scale, outside the circle's -0.5 to 0.5, so only
        // the line can darken this column.
        const int x = static_cast<int>(t.left() + t.width() * 0.1);
        for (int y = cy - 5; y <= cy + 5; ++y)
            if (qGray(img.pixel(x, y)) < 160) ++rows;
        EXPECT_EQ(rows, c.thickness) << c.source;
        // The circle meets the axes at a quarter of the target from its edges.
        bool ring = false;
        const int quarter = static_cast<int>(t.height() / 4);
        // Two rows of slack either side allow for rounding: in the offset target cy is 250 and
        // quarter 25, so rows 223 to 227 are searched.
        for (int y = cy - quarter - 2; y <= cy - quarter + 2; ++y)
            ring = ring || qGray(img.pixel(cx, y)) < 160;
        EXPECT_TRUE(ring) << c.source;
        // An eighth of the height from the centre lies between the line and the ring, so white
        // here shows the circle is not filled.
        EXPECT_EQ(img.pixel(cx, cy - static_cast<int>(t.height() / 8)), qRgb(255, 255, 255)) << c.source;
    }
}

TEST_F(Render, ExportWritesEachFormatOrSaysWhy) {
    const DisplayList w = sample_wheel();
    struct Case {
        const char* name;
        int size;
        const char* head;
    };
    const Case cases[] = {{"wheel.png", 300, "\x89PNG"}, {"WHEEL.PNG", 64, "\x89PNG"},
                          {"wheel.svg", 500, "<?xml"},  {"wheel.pdf", 400, "%PDF"}};
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / c.name;
        // An empty result means success; otherwise the string is the error message.
        EXPECT_EQ(export_wheel(w, file.string(), c.size), "") << c.name;
        const std::string head = c.head;
        EXPECT_EQ(head_of(file, static_cast<int>(head.size())), head) << c.name;
    }
    const QImage png(QString::fromStdString((dir / "wheel.png").string()));
    EXPECT_EQ(png.size(), QSize(300, 300));
    EXPECT_GT(count_pixels(png, dark), 1000);
    QFile svg(QString::fromStdString((dir / "wheel.svg").string()));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString svg_text = QString::fromUtf8(svg.readAll());
    EXPECT_TRUE(svg_text.contains("<svg"));
    // Finding the character itself shows the SVG keeps signs as text and not as outlines.
    EXPECT_TRUE(svg_text.contains(QChar(0x2648))) << "signs written as symbols";
    EXPECT_TRUE(svg_text.contains("viewBox=\"0 0 500 500\""));

    // Failures leave nothing behind and name the file.
    const std::string gif = (dir / "wheel.gif").string();
    EXPECT_NE(export_wheel(w, gif, 300).find("wheel.gif"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(gif));
    const std::string nowhere = (dir / "missing" / "wheel.png").string();
    EXPECT_NE(export_wheel(w, nowhere, 300).find(nowhere), std::string::npos);
    // Up to 1 MiB of the good picture is kept, to compare after an export with size 0 has been
    // refused.
    const std::string previous = head_of(dir / "wheel.png", 1 << 20);
    EXPECT_NE(export_wheel(w, (dir / "wheel.png").string(), 0), "");
    EXPECT_EQ(head_of(dir / "wheel.png", 1 << 20), previous) << "a refused export keeps the old file";
    std::size_t leftovers = 0;
    // Any other extension counts as a leftover, including the refused GIF. This relies on the
    // directory being empty when the test began.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() != ".png" && e.path().extension() != ".PNG" && e.path().extension() != ".svg" &&
            e.path().extension() != ".pdf")
            ++leftovers;
    EXPECT_EQ(leftovers, 0u) << "no temporary files left";
}

// Outer-ring glyphs at the rim reach past the user scale's box; the wheel's
// pictures show them whole, where painting the box alone cuts them.
TEST_F(Render, FittedWheelShowsEverythingItDraws) {
    PointArray lg{}, speed{}, sg{};
    for (int j = 1; j <= 12; ++j) {
        lg[j] = 30.0 * j + 5;
        sg[j] = j <= 4 ? 90.0 * j - 2 : 30.0 * j + 17;  // glyphs at the bottom, right, top and left rim
    }
    CuspArray cusps{};
    for (int j = 0; j <= 11; ++j) cusps[j] = 30.0 * j + 7;
    DisplayList w;
    draw_chart(w, cusps, lg, speed, cusps, sg, speed, 1);
    // Looks at the two outermost rows and columns on each side. Corner pixels are counted twice,
    // which does not matter because the result is only compared with 0.
    auto edge_ink = [](const QImage& img) {
        int n = 0;
        for (int i = 0; i < img.width(); ++i)
            for (int y : {0, 1, img.height() - 2, img.height() - 1}) n += dark(img.pixel(i, y)) ? 1 : 0;
        for (int i = 0; i < img.height(); ++i)
            for (int x : {0, 1, img.width() - 2, img.width() - 1}) n += dark(img.pixel(x, i)) ? 1 : 0;
        return n;
    };
    // The image starts with undefined contents; paint covers the whole target with white before
    // drawing, so no fill is needed.
    QImage cut(369, 369, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&cut);
    paint(w, p, QRectF(0, 0, 369, 369));
    p.end();
    EXPECT_GT(edge_ink(cut), 0) << "the glyphs do reach past the box";
    for (int size : {369, 800}) {
        const QImage whole = render_wheel_image(w, size);
        EXPECT_EQ(edge_ink(whole), 0) << size;
        // Fitting shrinks the wheel and so costs some ink; the lower bound catches a picture that
        // avoids the edges by becoming far too small.
        EXPECT_GT(count_pixels(whole, dark), count_pixels(cut, dark) / 2) << "still as large as it fits";
    }
}

// A symbol is about as large as a capital letter of the same size.
TEST_F(Render, SymbolsAreAsLargeAsCapitalLetters) {
    auto capital = one_text("H", 14);
    capital.items[0].font = "Arial";
    const int letter = ink_height(render_wheel_image(capital, 738));
    ASSERT_GT(letter, 0);
    for (const char* glyph : {"A", "E", "Q", "W"}) {  // Aries, Leo, Sun, Saturn
        const int symbol = ink_height(render_wheel_image(one_text(glyph, 14), 738));
        EXPECT_LE(symbol, letter * 1.2) << glyph << ": " << symbol << " against " << letter;
        // With a capital 20 rows high, symbols from 14 to 24 rows pass.
        EXPECT_GE(symbol, letter * 0.7) << glyph << ": " << symbol << " against " << letter;
    }
}

// With the glyphs spread, the house numbers make way: "AC" and "MC" and the
// points crowded round the angles never overprint a number (as the fonts at
// hand draw them), where the wheel as drawn does.
TEST_F(Render, SpreadGlyphsLeaveTheHouseNumbersClear) {
    const struct {
        double asc, mc;
        // The second case crosses 0 degrees: with the Ascendant at 355, bodies at 2, 8 and 14 lie
        // 7, 13 and 19 degrees past it. The third also has a body before the Ascendant, 190
        // against 200.
        double near[3];  // three bodies beside the Ascendant
    } cases[] = {{100, 10, {104, 112, 117}}, {355, 265, {2, 8, 14}}, {200, 110, {190, 206, 213}}};
    for (const auto& c : cases) {
        PointArray lg{}, speed{};
        for (int j = 1; j <= 10; ++j) lg[j] = c.mc + 36.0 * j + 3;
        // Replaces the first three of the evenly spaced bodies with the crowded ones, so this must
        // follow the loop above.
        for (int k = 0; k < 3; ++k) lg[k + 1] = c.near[k];
        lg[11] = c.asc;
        lg[12] = c.mc;
        CuspArray cusps{};
        // Index 3 holds the Ascendant and index 0 the Midheaven, 90 degrees earlier: 100 gives 10.
        // Adding 360 first keeps the result from going negative for an Ascendant below 90, as fmod
        // keeps the sign.
        for (int j = 0; j <= 11; ++j) cusps[j] = std::fmod(c.asc + 30.0 * (j - 3) + 360, 360);
        cusps[0] = c.mc;
        DisplayList drawn;
        draw_chart(drawn, cusps, lg, speed, cusps, lg, speed, 0);
        // spread_glyphs changes the list in place, so it works on a copy and the original stays
        // for comparison.
        DisplayList spread = drawn;
        spread_glyphs(spread);
        const QRectF box(0, 0, 369, 369);
        // Counts overlapping pairs, so a number touched by two glyphs adds 2. Both inks are
        // measured in the same box, which makes their rectangles comparable.
        auto overlaps = [&](const DisplayList& list) {
            int n = 0;
            for (const Primitive& number : list.items) {
                if (number.ring != kHouseNumberRing) continue;
                const QRectF ink = painted_text_ink(list, number, box);
                for (const Primitive& g : list.items)
                    if (g.ring == kInnerGlyphRing && painted_text_ink(list, g, box).intersects(ink)) ++n;
            }
            return n;
        };
        // Proves the case is crowded and that both rings are found; without it, the zero expected
        // after spreading could pass with nothing to compare.
        EXPECT_GT(overlaps(drawn), 0) << c.asc << ": as drawn, glyphs overprint numbers";
        EXPECT_EQ(overlaps(spread), 0) << c.asc;
    }
}
