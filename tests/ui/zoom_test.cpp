// The zoom of every window, the screen's limit, and the main window's
// keyboard and close button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <map>
#include <memory>
#include <set>

#include "support/natal_window.h"
#include "support/qt_app.h"
#include "ui/main_window.h"

namespace {

QAction* action_of(QWidget* w, const char* name) {
    for (QAction* a : w->findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

QWidget* shown_window(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible()) return top;
    return nullptr;
}

std::unique_ptr<glava> natal_window(const QTemporaryDir& dir) {
    auto w = std::make_unique<glava>();
    compute_reference_natal(*w, dir);
    return w;
}

void expect_scaled(QSize at_zoom, QSize at_100, double zoom, const char* what) {
    EXPECT_NEAR(at_zoom.width(), at_100.width() * zoom, 3) << what;
    EXPECT_NEAR(at_zoom.height(), at_100.height() * zoom, 3) << what;
}

}  // namespace

// A window open while the zoom changes follows it; one opened after the
// change opens zoomed; the menus, dialogs and tooltips take the zoomed font.
TEST(Zoom, EveryWindowMenusAndTooltipsFollow) {
    test_app();
    QSettings().clear();
    QTemporaryDir dir;
    QSize table_at_100;
    {
        auto w = natal_window(dir);
        w->set_zoom(100);
        w->run("tab_midpoints");
        QWidget* table = shown_window("tablemidpoints");
        ASSERT_NE(table, nullptr);
        table_at_100 = table->size();
    }
    auto w = natal_window(dir);
    w->set_zoom(100);
    const double app_points = QApplication::font().pointSizeF();
    const double menu_points = QApplication::font("QMenu").pointSizeF();
    const double tip_points = QToolTip::font().pointSizeF();
    w->run("CombinInfluence");
    QWidget* forse = shown_window("Forse_point");
    ASSERT_NE(forse, nullptr);
    const QSize forse_at_100 = forse->size();
    auto* result = forse->findChild<QLineEdit*>("Text3");
    ASSERT_NE(result, nullptr);
    const QRect result_at_100 = result->geometry();
    const double result_points = result->font().pointSizeF();

    w->set_zoom(150);
    ASSERT_EQ(w->zoom_percent(), 150);
    expect_scaled(forse->size(), forse_at_100, 1.5, "Forse_point, open while zooming");
    EXPECT_NEAR(result->geometry().left(), result_at_100.left() * 1.5, 1);
    EXPECT_NEAR(result->geometry().width(), result_at_100.width() * 1.5, 1);
    EXPECT_DOUBLE_EQ(result->font().pointSizeF(), result_points * 1.5);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), app_points * 1.5) << "dialogs";
    EXPECT_DOUBLE_EQ(QApplication::font("QMenu").pointSizeF(), menu_points * 1.5) << "menus";
    EXPECT_DOUBLE_EQ(QToolTip::font().pointSizeF(), tip_points * 1.5) << "tooltips";

    w->run("tab_midpoints");
    QWidget* table = shown_window("tablemidpoints");
    ASSERT_NE(table, nullptr);
    expect_scaled(table->size(), table_at_100, 1.5, "tablemidpoints, opened after zooming");

    // Boxes of a fixed width in a dialog's layout widen with their text.
    w->run("direct1t2");
    QWidget* dialog = shown_window("Dialogt1t2");
    ASSERT_NE(dialog, nullptr);
    auto* year = dialog->findChild<QLineEdit*>("Text1");
    const int year_at_150 = year->width();
    EXPECT_GE(year_at_150, year->fontMetrics().horizontalAdvance("20260"));

    w->set_zoom(100);
    expect_scaled(forse->size(), forse_at_100, 1, "Forse_point back at 100 %");
    EXPECT_NEAR(year->width() * 1.5, year_at_150, 1);
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), app_points);
}

// On a 1366 x 768 screen at one and a half device pixels to the pixel (a
// 144-dpi font setting) the zoom counts the screen's own pixels: the
// toolkit's scaling is 150 %, the largest that fits, so a kept 200 % is not
// taken, "Увеличи мащаба" is disabled and the scaling is not applied again;
// the user can still step down to 100 %.  On a 1600 x 1200 screen the zoom
// goes to 200 % and the window still fits.
TEST(Zoom, NeverLargerThanTheScreen) {
    test_app();
    QScreen* laptop = nullptr;
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == "laptop") laptop = s;
    if (!laptop) GTEST_SKIP() << "the test screens are not configured";
    ASSERT_DOUBLE_EQ(laptop->devicePixelRatio(), 1.5);
    QSettings().clear();
    QSettings().setValue("view/zoom_percent", 200);
    {
        glava w;
        w.setScreen(laptop);
        w.move(laptop->geometry().topLeft());
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.zoom_percent(), 150);
        const QRect room = laptop->availableGeometry();
        EXPECT_LE(w.frameGeometry().width(), room.width());
        EXPECT_LE(w.frameGeometry().height(), room.height());
        EXPECT_DOUBLE_EQ(w.devicePixelRatioF(), 1.5);
        EXPECT_LE(w.width() * w.devicePixelRatioF(), 1366) << "device pixels: not three times the size";
        EXPECT_DOUBLE_EQ(w.findChild<QWidget*>("Text2")->font().pointSizeF(), 8.25);
        EXPECT_FALSE(action_of(&w, "zoom_in")->isEnabled());
        action_of(&w, "zoom_in")->trigger();
        EXPECT_EQ(w.zoom_percent(), 150);
        const QSize at_150 = w.size();
        for (int percent : {125, 100}) {
            ASSERT_TRUE(action_of(&w, "zoom_out")->isEnabled()) << percent;
            action_of(&w, "zoom_out")->trigger();
            EXPECT_EQ(w.zoom_percent(), percent);
        }
        EXPECT_FALSE(action_of(&w, "zoom_out")->isEnabled());
        EXPECT_NEAR(w.width(), at_150.width() / 1.5, 3) << "100 % is the design size in the screen's own pixels";
        EXPECT_NEAR(w.findChild<QWidget*>("Text2")->font().pointSizeF(), 8.25 / 1.5, 0.01);
        w.hide();
    }
    QSettings().setValue("view/zoom_percent", 100);
    glava w;
    w.show();
    const QRect room = w.screen()->availableGeometry();
    int steps = 0;
    while (action_of(&w, "zoom_in")->isEnabled() && steps++ < 10) {
        action_of(&w, "zoom_in")->trigger();
        EXPECT_LE(w.frameGeometry().height(), room.height()) << w.zoom_percent();
        EXPECT_LE(w.frameGeometry().width(), room.width()) << w.zoom_percent();
    }
    EXPECT_EQ(w.zoom_percent(), 200);
    w.hide();
}

// The title bar's close button asks as "Изход" does; Cancel keeps the window.
TEST(MainWindowKeys, CloseButtonAsksTheExitQuestion) {
    test_app();
    QSettings().clear();
    glava w;
    w.show();
    for (auto [button, closes] : {std::pair{QMessageBox::Cancel, false}, std::pair{QMessageBox::Ok, true}}) {
        QString asked;
        QTimer::singleShot(50, [&, button = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            asked = box->text();
            box->button(button)->click();
        });
        EXPECT_EQ(w.close(), closes);
        EXPECT_EQ(asked, QString::fromUtf8("Сигурни ли сте?"));
        EXPECT_EQ(w.isVisible(), !closes);
    }
}

// Enter in a field computes the chart; "Сега", "Рождение" and "Print" have
// keys of their own, no key does two things, and every menu of the bar
// has its own letter.
TEST(MainWindowKeys, EnterShortcutsAndMnemonics) {
    test_app();
    QSettings().clear();
    QTemporaryDir dir;
    glava w;
    w.session().workdir = dir.path().toStdString();
    auto* year = w.findChild<QLineEdit*>("Text2");
    year->setText("1963");
    emit year->textEdited("1963");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(year, &enter);
    EXPECT_FALSE(w.findChild<QPlainTextEdit*>("Text1")->toPlainText().isEmpty()) << "Enter ran the natal command";

    for (const char* name : {"now_date", "NATAL", "FILE_PRINT"})
        EXPECT_FALSE(action_of(&w, name)->shortcuts().isEmpty()) << name;
    EXPECT_TRUE(action_of(&w, "FILE_PRINT")->shortcuts().contains(QKeySequence::Print));
    std::map<QString, QString> owner;
    for (QAction* a : w.findChildren<QAction*>())
        for (const QKeySequence& k : a->shortcuts()) {
            const auto [at, fresh] = owner.emplace(k.toString(), a->objectName());
            EXPECT_TRUE(fresh) << k.toString().toStdString() << ": " << at->second.toStdString() << " and "
                               << a->objectName().toStdString();
        }

    std::set<QString> letters;
    for (QAction* a : w.menuBar()->actions()) {
        const QString text = a->text();
        const qsizetype amp = text.indexOf('&');
        ASSERT_GE(amp, 0) << text.toStdString() << " has no letter";
        const QString letter = text.mid(amp + 1, 1).toLower();
        EXPECT_TRUE(letters.insert(letter).second) << text.toStdString() << ": " << letter.toStdString();
    }
}

// Pictures of every window for a look by eye: ZK_ZOOM_SHOTS names a folder,
// ZK_ZOOM_PERCENT the zoom asked for (the screen may allow less).
TEST(Zoom, ScreenshotsOfEveryWindow) {
    const QString shots = qEnvironmentVariable("ZK_ZOOM_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "ZK_ZOOM_SHOTS not set";
    test_app();
    QSettings().clear();
    QTemporaryDir dir;
    auto w = natal_window(dir);
    w->show();
    if (qEnvironmentVariableIsSet("ZK_ZOOM_PERCENT")) w->set_zoom(qEnvironmentVariableIntValue("ZK_ZOOM_PERCENT"));
    Session& s = w->session();
    s.fields.Text2 = "1964";
    w->run("DTransit");
    QApplication::processEvents();
    auto keep = [&](QWidget* top, const QString& name) {
        if (!top) return;
        QApplication::processEvents();
        top->grab().save(shots + "/" + name + ".png");
        // And where it stands on the screen.
        top->screen()->grabWindow(0).save(shots + "/" + name + "_screen.png");
        if (top != w.get() && name != "Dialogt1t2") top->hide();
    };
    keep(w.get(), "glava");
    for (const char* command : {"year_trans", "ymon_trns", "yden_trans"}) {
        w->run(command);
        keep(shown_window("Form1"), command);
    }
    for (auto [command, window] : {std::pair{"midpp", "midpoints"}, std::pair{"PPtoRadix", "danni"},
                                   std::pair{"tab_midpoints", "tablemidpoints"},
                                   std::pair{"CombinInfluence", "Forse_point"}, std::pair{"direct1t2", "Dialogt1t2"},
                                   std::pair{"efemerm", "Form11"}}) {
        w->run(command);
        keep(shown_window(window), window);
    }
    w->set_value("Dialogt1t2.Check10", "1");
    w->click("Dialogt1t2.Command1");
    keep(shown_window("formt1t2"), "formt1t2");
    w->run("place");
    w->set_value("frmPlace.txtQuery", "пловдив");
    w->select("frmPlace.lstPlaces", 0, false);
    keep(shown_window("frmPlace"), "frmPlace");
    std::printf("zoom %d %%, screen %dx%d, device pixel ratio %.2f, logical dpi %d, main window %dx%d\n",
                w->zoom_percent(), w->screen()->availableGeometry().width(),
                w->screen()->availableGeometry().height(), w->devicePixelRatioF(), w->logicalDpiY(), w->width(),
                w->height());
}
