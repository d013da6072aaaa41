// The graph window as a user meets it: opened by a graph command, reused by
// the next, a tooltip on every bar, Print in its menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>

#include "render/paint.h"
#include "support/qt_app.h"
#include "ui/graph_window.h"
#include "ui/main_window.h"
#include "graphs/transit_graphs.h"

TEST(GraphWindowView, OpensReusedWithTooltipsOnBars) {
    test_app();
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
    auto* view = w.findChild<GraphWindowView*>("Form1");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_NE(view->menuBar()->findChild<QAction*>("Print"), nullptr);

    // Screenshots of each graph for a look by eye: ZK_GRAPH_SHOT names a folder.
    const QString shots = qEnvironmentVariable("ZK_GRAPH_SHOT");
    if (!shots.isEmpty()) {
        view->grab().save(shots + "/year.png");
        w.run("ymon_trns");
        view->grab().save(shots + "/month.png");
    }
    w.run("yden_trans");
    EXPECT_EQ(w.findChildren<GraphWindowView*>("Form1"), QList<GraphWindowView*>{view});
    if (!shots.isEmpty()) view->grab().save(shots + "/day.png");
    EXPECT_TRUE(view->windowTitle().contains("UT"));

        GraphPictureWidget* pic = view->picture();
    const DisplayList shown = graph_picture(graphs_part(s).Form1);
    ASSERT_FALSE(graphs_part(s).Form1.bars.empty());
    for (const GraphBar* b : {&graphs_part(s).Form1.bars.front(), &graphs_part(s).Form1.bars.back()}) {
        const QPointF at((b->x - shown.left) / (shown.right - shown.left) * pic->width(),
                         (b->y1 + 0.5 - shown.top) / (shown.bottom - shown.top) * pic->height());
        const QString tip = pic->tooltip_at(at);
        EXPECT_TRUE(tip.contains(QString::fromStdString(b->label) + " UT")) << tip.toStdString();
    }
    EXPECT_TRUE(pic->tooltip_at(QPointF(2, 2)).isEmpty());

    // Print, as the main window's: with no printer it offers a PDF.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        QString asked;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text();
            box->button(QMessageBox::No)->click();
        });
        view->menuBar()->findChild<QAction*>("Print")->trigger();
        EXPECT_TRUE(asked.contains("PDF")) << asked.toStdString();

        // Yes and a file: the printout carries the person's name and birth data.
        const QString file = dir.filePath("graph.pdf");
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                files->findChild<QLineEdit*>("fileNameEdit")->setText(file);
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->button(QMessageBox::Yes)->click();
            }
        });
        answer.start(50);
        view->menuBar()->findChild<QAction*>("Print")->trigger();
        answer.stop();
        QProcess text;
        text.start("pdftotext", {"-raw", file, "-"});
        ASSERT_TRUE(text.waitForFinished(10000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(printed.contains(qstr(w.session().radix_label.name))) << printed.left(300).toStdString();
        EXPECT_TRUE(printed.contains("17.03.1963 05:00")) << printed.left(300).toStdString();
    }
}
