// The transit graph painted: the legend's swatches appear under the graph in
// the exported picture, the bars in it, each in its colour.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "session/fields.h"
#include "graphs/transit_graphs.h"
#include "render/paint.h"

namespace {

// Colours found in a band of rows of the image.
std::set<QRgb> colours(const QImage& image, int top, int bottom) {
    std::set<QRgb> found;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x) found.insert(image.pixel(x, y) & 0xffffff);
    return found;
}

}  // namespace

TEST(GraphPaint, LegendUnderTheGraphAndBarsInTheirColours) {
    ASSERT_TRUE(ensure_gui_application());
    PointArray lg{};
    for (int i = 1; i <= 12; ++i) lg[i] = 29.0 * i + 1.5;
    FieldData d;
    d.yy = 2024;
    d.zone = -2;
    GraphWindow w;
    build_transit_graph(w, GraphKind::Year, d, lg, -2, 5, 42.15, -1.65);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zk_graph_" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(export_wheel(graph_picture(w), file.string(), 1462), "");
    QImage image(QString::fromStdString(file.string()));
    std::filesystem::remove(file);
    ASSERT_EQ(image.size(), QSize(1462, 1226));

    // The header's band is 20.25 pixels high at the picture's own size.
    const int graph_bottom = 2 * (20 + 505);
    const std::set<QRgb> strip = colours(image, graph_bottom, image.height());
    const std::set<QRgb> graph = colours(image, 0, graph_bottom);
    std::set<int> bar_rows;
    for (const GraphBar& b : w.bars) bar_rows.insert(b.aspect);
    for (int row = 0; row < kGraphAspectCount; ++row) {
        const Rgb c = graph_aspects()[row].color;
        const QRgb q = qRgb(c.r, c.g, c.b) & 0xffffff;
        EXPECT_TRUE(strip.count(q)) << "legend swatch of " << graph_aspects()[row].angle;
        if (bar_rows.count(row)) {
            EXPECT_TRUE(graph.count(q)) << "bars of " << graph_aspects()[row].angle;
        }
    }
    EXPECT_GE(bar_rows.size(), 5u);
}

// At the window's own size (100 %), as the fonts at hand draw them: the
// symbols of the header and under the columns at least 9 pixels high, the
// header's in its column above the grid, the columns' under the grid and
// apart from one another; each label within the rows up to the next and
// within its strip.
TEST(GraphPaint, SymbolsAndLabelsLegibleWithoutOverlap) {
    ASSERT_TRUE(ensure_gui_application());
    PointArray lg{};
    const struct {
        GraphKind kind;
        int mm;
    } cases[] = {{GraphKind::Day, 3}, {GraphKind::Month, 1}, {GraphKind::Month, 2}, {GraphKind::Year, 1}};
    for (const auto& c : cases) {
        FieldData d;
        d.yy = 2024;
        d.mm = c.mm;
        d.dd = 15;
        d.zone = -2;
        GraphWindow w;
        build_transit_graph(w, c.kind, d, lg, -2, 5, 42.15, -1.65);
        const DisplayList pic = graph_picture(w);
        const QRectF target(0, 0, pic.width_px, pic.height_px);
        const double H = w.picture.bottom;
        const int stride = graph_label_fit(c.kind, static_cast<int>(graph_samples(c.kind, d).size())).stride;
        auto px_x = [&](double x) { return (x - pic.left) / (pic.right - pic.left) * target.width(); };
        auto px_y = [&](double y) { return (y - pic.top) / (pic.bottom - pic.top) * target.height(); };
        std::vector<QRectF> body, left_labels;
        for (const Primitive& p : w.picture.items) {
            if (p.kind != Primitive::Kind::Text) continue;
            const QRectF ink = painted_text_ink(pic, p, target);
            const std::string what = std::to_string(static_cast<int>(c.kind)) + " " + p.text;
            if (p.font == "Arial") {
                const bool left = p.x1 < 60;
                EXPECT_LE(ink.right(), px_x(left ? 60 : 842)) << what;
                EXPECT_GE(ink.top(), px_y(p.y1)) << what;
                if (p.y1 < H) {
                    EXPECT_LE(ink.bottom(), px_y(p.y1 + stride)) << what;
                }
                if (left) left_labels.push_back(ink);
                continue;
            }
            EXPECT_GE(ink.height(), 9) << what;
            if (p.y1 < 1) {
                const int column = static_cast<int>((p.x1 + 20) / 60);
                EXPECT_GE(ink.left(), px_x(60.0 * column)) << what;
                EXPECT_LE(ink.right(), px_x(60.0 * column + 60)) << what;
                EXPECT_LE(ink.bottom(), px_y(1)) << what << ": above the grid";
                EXPECT_GE(ink.top(), 0) << what;
            } else {
                EXPECT_GE(ink.top(), px_y(H)) << what << ": under the grid";
                body.push_back(ink);
            }
        }
        ASSERT_EQ(body.size(), 120u);
        for (std::size_t i = 0; i < body.size(); ++i)
            for (std::size_t k = i + 1; k < body.size(); ++k)
                EXPECT_FALSE(body[i].intersects(body[k])) << "column symbols " << i << " and " << k;
        for (std::size_t k = 1; k < left_labels.size(); ++k)
            EXPECT_LE(left_labels[k - 1].bottom(), left_labels[k].top()) << "labels " << k - 1 << " and " << k;
    }
}
