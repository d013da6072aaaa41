// The status dialog and window as a user meets them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QLegendMarker>
#include <QLabel>
#include <QLineEdit>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "report/report.h"
#include "support/qt_app.h"
#include "support/natal_window.h"
#include "ui/main_window.h"
#include "ui/print.h"
#include "ui/status_view.h"
#include "ui/zoom.h"

TEST(StatusWindow, DialogOkDrawsTheTickedPointsInPointOrder) {
    test_app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    glava w;
    compute_reference_natal(w, dir);
    w.run("direct1t2");
    auto* dialog = w.findChild<Dialogt1t2View*>("Dialogt1t2");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Статус t1-t2: избор"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Text1")->text(), "2026");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Text6")->text(), "2027");
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("Option2")->isChecked());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("Check1")->isChecked());

    // Each heading of the date frames stands over its own box.
    for (int first : {1, 6}) {
        const char* headings[] = {"Година", "Месец", "Ден", "Час", "Минута"};
        for (int i = 0; i < 5; ++i) {
            QWidget* box = dialog->findChild<QLineEdit*>(QString("Text%1").arg(first + i));
            QLabel* over = nullptr;
            for (QLabel* l : box->parentWidget()->findChildren<QLabel*>())
                if (l->text() == QString::fromUtf8(headings[i])) over = l;
            ASSERT_TRUE(over) << headings[i];
            const QRect b = box->geometry(), l = over->geometry();
            EXPECT_LE(l.bottom(), b.top()) << headings[i];
            EXPECT_TRUE(l.left() < b.right() && b.left() < l.right()) << headings[i] << " stands over its box";
        }
    }

    const QByteArray shots = qgetenv("ZK_STATUS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) dialog->grab().save(shots + "/dialog.png");
    QLineEdit* steps = dialog->findChild<QLineEdit*>("Text11");
    steps->setText("365");
    emit steps->textEdited("365");
    for (const char* tick : {"Check5", "Check4", "Check10"})  // Moon, Sun, Mars
        dialog->findChild<QCheckBox*>(tick)->click();
    dialog->findChild<QPushButton*>("Command1")->click();

    EXPECT_FALSE(dialog->isVisible());
    auto* window = w.findChild<Formt1t2View*>("formt1t2");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Статус t1-t2"));
    QChart* chart = window->chart_view()->chart();
    QStringList names;
    for (QAbstractSeries* series : chart->series())
        if (chart->legend()->markers(series).value(0)->isVisible()) names << series->name();
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("Марс"), QString::fromUtf8("Слънце"), QString::fromUtf8("Луна")}));
    for (QAbstractSeries* series : chart->series())
        EXPECT_EQ(static_cast<QLineSeries*>(series)->count(), series->name() == "0" ? 2 : 365);
    auto* time_axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    ASSERT_TRUE(time_axis);
    EXPECT_LE(time_axis->count(), 6);
    // The axis in the local time the dialog was typed in; the title names who, when and how.
    EXPECT_EQ(time_axis->categoriesLabels().value(0), "15-12-2026<br>09:05");
    EXPECT_TRUE(chart->title().startsWith(QString::fromUtf8("Тук и Сега!!! · 15-12-2026 09:05 – 15-12-2027 09:05")))
        << chart->title().toStdString();

    // The chart follows the window.
    window->resize(900, 700);
    EXPECT_EQ(window->chart_view()->height(), 700 - 40);

    // Copy to ClipBoard puts the chart's picture there, under a strip with
    // the person and the birth data.
    QGuiApplication::clipboard()->clear();
    for (QAction* a : window->findChildren<QAction*>())
        if (a->objectName() == "CopyCLB") a->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.width(), window->chart_view()->width());
    const int strip = copied.height() - window->chart_view()->height();
    EXPECT_GT(strip, 10) << "a caption strip above the chart";
    int ink = 0;
    for (int y = 0; y < strip; ++y)
        for (int x = 0; x < copied.width(); ++x) ink += qGray(copied.pixel(x, y)) < 128;
    EXPECT_GT(ink, 50) << "the caption is written in it";
    // The printout is headed with them too (as a PDF, with no printer here).
    const QString pdf = dir.filePath("status.pdf");
    ASSERT_EQ(write_pdf(window, pdf, QString::fromStdString(chart_caption(w.session()))), QString());
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QString::fromUtf8("Тук и Сега!!!"))) << printed.toStdString();

    if (!shots.isEmpty()) window->grab().save(shots + "/window.png");

    // The menu is in the program's font, not the typewriter font.
    for (QWidget* menu : {static_cast<QWidget*>(window->menuBar()), window->findChild<QWidget*>("Print")}) {
        ASSERT_TRUE(menu);
        EXPECT_NE(menu->font().family(), "Courier New");
        EXPECT_EQ(menu->font().family(), QApplication::font(menu).family());
    }
}

namespace {

// The time axis's labels as drawn in the chart's view: the first and the
// last, with where they stand in the view's pixels (null when not shown).
struct AxisEnds {
    QGraphicsTextItem* first = nullptr;
    QGraphicsTextItem* last = nullptr;
};
AxisEnds axis_ends(QChartView* view) {
    auto* axis = qobject_cast<QCategoryAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
    const QStringList labels = axis ? axis->categoriesLabels() : QStringList();
    AxisEnds ends;
    if (labels.isEmpty()) return ends;
    const QString first = labels.first().section("<br>", 0, 0), last = labels.last().section("<br>", 0, 0);
    for (QGraphicsItem* item : view->scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text) continue;
        if (text->toPlainText().startsWith(first)) ends.first = text;
        if (text->toPlainText().startsWith(last)) ends.last = text;
    }
    return ends;
}

}  // namespace

// The first and last time labels are shown whole, on screen and in the saved
// picture (the view's own image), from the window's own width to a desktop
// screen's, at 100 % and 150 %, and whatever the values' range.
TEST(StatusWindow, FirstAndLastTimeLabelsShownWhole) {
    test_app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray shots = qgetenv("ZK_STATUS_SCREENSHOT_DIR");
    for (double zoom : {1.5, 1.0}) {
        glava w;
        compute_reference_natal(w, dir);
        set_app_zoom(zoom);
        w.run("direct1t2");
        auto* dialog = w.findChild<Dialogt1t2View*>("Dialogt1t2");
        ASSERT_TRUE(dialog);
        // One point at a time: the value axis's labels, and so the room left
        // of the time axis, differ with the range.
        for (const char* tick : {"Check10", "Check5"}) {  // Mars, then the Moon alone
            for (QCheckBox* c : dialog->findChildren<QCheckBox*>())
                if (c->objectName() != "Check1" && c->objectName() != "Check2" && c->isChecked()) c->click();
            dialog->findChild<QCheckBox*>(tick)->click();
            dialog->findChild<QPushButton*>("Command1")->click();
            auto* window = w.findChild<Formt1t2View*>("formt1t2");
            ASSERT_TRUE(window);
            // The window's own width at 100 %, and wider.
            for (int width : {static_cast<int>(729 * zoom), 1000, 1366, 1600}) {
                window->resize(width, 700);
                QApplication::processEvents();
                QChartView* view = window->chart_view();
                const QImage saved = view->grab().toImage();
                const AxisEnds ends = axis_ends(view);
                const std::string what = std::string(tick) + " at " + std::to_string(width) + " px, zoom " +
                                         std::to_string(zoom);
                if (!shots.isEmpty())
                    saved.save(shots + QString("/status_%1_%2_%3.png").arg(tick).arg(width).arg(zoom));
                for (QGraphicsTextItem* label : {ends.first, ends.last}) {
                    ASSERT_TRUE(label) << what;
                    EXPECT_TRUE(label->isVisible()) << what << ": " << label->toPlainText().toStdString();
                    const QRect at = view->mapFromScene(label->sceneBoundingRect()).boundingRect();
                    EXPECT_TRUE(QRect(QPoint(0, 0), saved.size()).contains(at))
                        << what << ": " << label->toPlainText().toStdString() << " at " << at.left() << ".."
                        << at.right() << " of " << saved.width();
                }
            }
            w.run("direct1t2");
        }
    }
    set_app_zoom(1.0);
}

// Opened before any natal chart, the dialog says so once, and opens.
TEST(StatusWindow, DialogSaysAtOpeningThatThereIsNoNatalChart) {
    test_app();
    glava w;
    QStringList told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->text();
            if (const QByteArray shots = qgetenv("ZK_STATUS_SCREENSHOT_DIR"); !shots.isEmpty())
                box->screen()->grabWindow(0).save(shots + "/no_chart.png");
            box->accept();
        }
    });
    answer.start(20);
    w.run("direct1t2");
    QApplication::processEvents();
    answer.stop();
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].contains(QString::fromUtf8("Първо изчислете рождената карта"))) << told[0].toStdString();
    auto* dialog = w.findChild<Dialogt1t2View*>("Dialogt1t2");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
}
