// "Запиши като картина..." and "Копирай" in the graph window, the status
// window and (for the wheel) the main window; graphs printed across the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/report.h"
#include "graphs/transit_graphs.h"
#include "render/paint.h"
#include "support/qt_app.h"
#include "support/test_session.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "ui/picture_actions.h"
#include "ui/print.h"
#include "ui/status_view.h"
#include "session/panes.h"

namespace {

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QAction* action_in(QWidget* w, const char* name) {
    for (QAction* a : w->findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

// Each picture in each format starts as its format does; an unknown ending
// is refused and writes nothing.
void expect_saved_in_every_format(const PictureSource& picture, const QTemporaryDir& dir, const char* what) {
    const struct {
        const char* file;
        const char* starts;
    } formats[] = {{"p.png", "\x89PNG"}, {"p.svg", "<?xml"}, {"p.pdf", "%PDF"}};
    for (const auto& f : formats) {
        const QString path = dir.filePath(QString(what) + f.file);
        EXPECT_EQ(save_picture(picture, path), "") << what << " " << f.file;
        EXPECT_TRUE(read_file(path).startsWith(f.starts)) << what << " " << f.file;
    }
    const QString bad = dir.filePath(QString(what) + ".bmp");
    EXPECT_FALSE(save_picture(picture, bad).isEmpty());
    EXPECT_FALSE(QFile::exists(bad));
}

}  // namespace

TEST(PictureActions, GraphStatusAndWheelSaveAndCopy) {
    test_app();
    QTemporaryDir dir;
    glava w;
    Session& s = w.session();
    s.workdir = dir.path().toStdString();
    s.clock = [] { return kTestClock; };
    set_birth_1963(s.fields);
    w.run("NATAL");
    s.fields.Text2 = "2024";
    w.run("year_trans");
    auto* graph = w.findChild<GraphWindowView*>("Form1");
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(action_in(graph, "SavePicture"), nullptr);
    const PictureSource graph_source{[&] { return graph_picture(graphs_part(s).Form1); }, graph->picture()};
    expect_saved_in_every_format(graph_source, dir, "graph");
    QGuiApplication::clipboard()->clear();
    action_in(graph, "CopyPicture")->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.width(), std::max(graph->picture()->width(), 731));
    // With the person's name and birth data in a strip above the graph.
    EXPECT_EQ(copied.height(), picture_height(captioned_picture(graph_picture(graphs_part(s).Form1), s), copied.width()));
    EXPECT_GT(copied.height(), picture_height(graph_picture(graphs_part(s).Form1), copied.width()));

    // Printed across the page: a graph is wider than high.
    const QString pdf = dir.filePath("print.pdf");
    ASSERT_EQ(write_pdf(graph->picture(), pdf), "");
    const QRegularExpressionMatch box =
        QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(QString::fromLatin1(read_file(pdf)));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble()) << "landscape";

    expect_saved_in_every_format(w.wheel_picture(), dir, "wheel");

    w.run("direct1t2");
    w.set_value("Dialogt1t2.Text11", "50");
    w.set_value("Dialogt1t2.Check10", "1");
    w.click("Dialogt1t2.Command1");
    auto* status = w.findChild<Formt1t2View*>("formt1t2");
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(status->isVisible());
    ASSERT_NE(action_in(status, "SavePicture"), nullptr);
    expect_saved_in_every_format({{}, status->chart_view()}, dir, "status");
}
