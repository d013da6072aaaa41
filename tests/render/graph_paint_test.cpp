// The transit graph painted: the legend's swatches appear under the graph in
// the exported picture, the bars in it, each in its colour.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <set>
#include <unistd.h>

#include "chart/read_data.h"
#include "drawing/transit_graphs.h"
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
    ASSERT_EQ(image.size(), QSize(1462, 1126));

    const int graph_bottom = 2 * 505;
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
