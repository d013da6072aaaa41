// The graph window as a user meets it: opened by a graph command, reused by
// the next, a tooltip on every bar, Print in its menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>

#include "ui/graph_window.h"
#include "ui/main_window.h"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

}  // namespace

TEST(GraphWindowView, OpensReusedWithTooltipsOnBars) {
    app();
    QTemporaryDir dir;
    glava w;
    Session& s = w.session();
    s.workdir = dir.path().toStdString();
    for (auto [field, value] : {std::pair{&Fields::Text2, "1963"}, {&Fields::Text3, "03"}, {&Fields::Text4, "17"},
                                {&Fields::Text5, "05.00"}})
        s.fields.*field = value;
    w.run("NATAL");
    s.fields.Text2 = "2024";
    w.run("year_trans");
    auto* view = dynamic_cast<GraphWindowView*>(w.view("Form1"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_NE(view->menuBar()->findChild<QAction*>("Print"), nullptr);

    w.run("yden_trans");
    EXPECT_EQ(w.view("Form1"), view);
    EXPECT_TRUE(view->windowTitle().contains("UT"));

    // The widget shows the graph over its top 505 of 551 units of height.
    GraphPictureWidget* pic = view->picture();
    const DisplayList shown = graph_picture(s.Form1);
    ASSERT_FALSE(s.Form1.bars.empty());
    for (const GraphBar* b : {&s.Form1.bars.front(), &s.Form1.bars.back()}) {
        const QPointF at((b->x - shown.left) / (shown.right - shown.left) * pic->width(),
                         (b->y1 + 0.5 - shown.top) / (shown.bottom - shown.top) * pic->height());
        const QString tip = pic->tooltip_at(at);
        EXPECT_TRUE(tip.contains(QString::fromStdString(b->label) + " UT")) << tip.toStdString();
    }
    EXPECT_TRUE(pic->tooltip_at(QPointF(2, 2)).isEmpty());
    if (qEnvironmentVariableIsSet("ZK_GRAPH_SHOT")) pic->window()->grab().save(qEnvironmentVariable("ZK_GRAPH_SHOT"));
}
