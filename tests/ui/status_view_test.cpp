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
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "support/qt_app.h"
#include "support/natal_window.h"
#include "ui/main_window.h"
#include "ui/status_view.h"

TEST(StatusWindow, DialogOkDrawsTheTickedPointsInPointOrder) {
    test_app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    glava w;
    compute_reference_natal(w, dir);
    w.run("direct1t2");
    auto* dialog = dynamic_cast<Dialogt1t2View*>(w.view("Dialogt1t2"));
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
    auto* window = dynamic_cast<Formt1t2View*>(w.view("formt1t2"));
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

    // Copy to ClipBoard puts the chart's picture there.
    QGuiApplication::clipboard()->clear();
    for (QAction* a : window->findChildren<QAction*>())
        if (a->objectName() == "CopyCLB") a->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), window->chart_view()->size());

    if (!shots.isEmpty()) window->grab().save(shots + "/window.png");
}
