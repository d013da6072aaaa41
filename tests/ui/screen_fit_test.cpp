// Every window inside a small screen, at every zoom the screen takes, and
// the keys every dialog and window answers: Enter and Escape.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTableView>
#include <QHeaderView>
#include <QTimer>

#include <map>

#include <functional>
#include <memory>

#include "records/records.h"
#include "support/natal_window.h"
#include "support/qt_app.h"
#include "ui/main_window.h"
#include "ui/zoom.h"
#include "status/status.h"

namespace {

QScreen* test_screen(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name) return s;
    return nullptr;
}

QWidget* shown_window(const char* name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible()) return top;
    return nullptr;
}

// The window with the frame the window manager will put round it.
QRect outer_rect(const QWidget* top) {
    const QSize extra = frame_extra_of(top);
    return QRect(top->frameGeometry().topLeft(), top->size() + extra);
}

// The main window with the reference chart and a transit, on `screen`.
std::unique_ptr<glava> window_on(QScreen* screen, int percent, const QTemporaryDir& dir) {
    QSettings().clear();
    QSettings().setValue("view/zoom_percent", percent);
    auto w = std::make_unique<glava>();
    w->setScreen(screen);
    w->move(screen->availableGeometry().topLeft());
    compute_reference_natal(*w, dir);
    w->show();
    w->session().fields.Text2 = "1964";
    w->run("DTransit");
    QApplication::processEvents();
    return w;
}

void press(QWidget* on, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(on, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(on, &up);
}

struct Opening {
    const char* window;
    std::function<void(glava&)> open;
};

// The windows an astrologer opens in a session, each by its command.
std::vector<Opening> openings() {
    std::vector<Opening> all;
    for (const char* graph : {"year_trans", "ymon_trns", "yden_trans"})
        all.push_back({"Form1", [graph](glava& w) { w.run(graph); }});
    for (const char* table : {"efemerm", "efemeryear", "trans_year"})
        all.push_back({"Form11", [table](glava& w) { w.run(table); }});
    for (auto [command, window] : {std::pair{"midpp", "midpoints"}, std::pair{"PPtoRadix", "danni"},
                                   std::pair{"tab_midpoints", "tablemidpoints"},
                                   std::pair{"CombinInfluence", "Forse_point"}, std::pair{"direct1t2", "Dialogt1t2"},
                                   std::pair{"place", "frmPlace"}, std::pair{"HELP_ABOUT", "Aboutbox"}})
        all.push_back({window, [command = command](glava& w) { w.run(command); }});
    all.push_back({"formt1t2", [](glava& w) {
                       w.run("direct1t2");
                       w.set_value("Dialogt1t2.Check10", "1");
                       w.click("Dialogt1t2.Command1");
                   }});
    return all;
}

}  // namespace

// On a 1366 x 768 screen, plain and at a 144-dpi font setting, at 100 % and
// 150 % (which the main window takes as far as it fits): every window opens
// whole inside the screen with its title bar, the status dialog's OK and
// Отказ included, and the natal pane is not covered by the aspect pane.
TEST(ScreenFit, EveryWindowInsideA1366x768Screen) {
    test_app();
    QScreen* small = test_screen("small");
    QScreen* laptop = test_screen("laptop");
    if (!small || !laptop) GTEST_SKIP() << "the test screens are not configured";
    for (auto [screen, percent] : {std::pair{small, 100}, std::pair{small, 150}, std::pair{laptop, 150}}) {
        SCOPED_TRACE(screen->name().toStdString() + " " + std::to_string(percent) + " %");
        QTemporaryDir dir;
        auto w = window_on(screen, percent, dir);
        const QRect room = screen->availableGeometry();
        EXPECT_GE(w->zoom_percent(), 100);
        EXPECT_TRUE(room.contains(outer_rect(w.get()))) << "glava at " << w->zoom_percent() << " %";
        const QWidget* natal = w->findChild<QWidget*>("Text1");
        const QWidget* aspects = w->findChild<QWidget*>("Text10");
        EXPECT_LE(natal->geometry().bottom(), aspects->geometry().top()) << "the natal pane's last line is covered";
        for (const char* over : {"Command1", "Command2", "Text10"})
            EXPECT_FALSE(w->findChild<QWidget*>(over)->geometry().intersects(natal->geometry()))
                << over << " covers the natal pane";
        for (const Opening& o : openings()) {
            o.open(*w);
            QApplication::processEvents();
            QWidget* top = shown_window(o.window);
            ASSERT_NE(top, nullptr) << o.window;
            EXPECT_EQ(top->screen(), screen) << o.window;
            EXPECT_TRUE(room.contains(outer_rect(top)))
                << o.window << " " << top->width() << "x" << top->height() << " at " << top->x() << "," << top->y();
            if (std::string_view(o.window) == "Dialogt1t2")
                for (const char* name : {"Command1", "CancelButton"}) {
                    auto* b = top->findChild<QPushButton*>(name);
                    const QRect on_screen(b->mapToGlobal(QPoint(0, 0)), b->size());
                    EXPECT_TRUE(b->isVisible() && room.contains(on_screen)) << name;
                }
            top->hide();
        }
        w->hide();
    }
}

// The status dialog's choices scroll where the screen is shorter than they
// are; at 1600 x 1200 they are all in view.
TEST(ScreenFit, StatusDialogScrollsOnlyWhereItMust) {
    test_app();
    QScreen* laptop = test_screen("laptop");
    QScreen* wide = test_screen("wide");
    if (!laptop || !wide) GTEST_SKIP() << "the test screens are not configured";
    for (auto [screen, must_scroll] : {std::pair{laptop, true}, std::pair{wide, false}}) {
        QTemporaryDir dir;
        auto w = window_on(screen, 150, dir);
        w->run("direct1t2");
        QApplication::processEvents();
        QWidget* dialog = shown_window("Dialogt1t2");
        ASSERT_NE(dialog, nullptr);
        auto* choices = dialog->findChild<QScrollArea*>("choices");
        ASSERT_NE(choices, nullptr);
        const bool scrolls = choices->widget()->height() > choices->viewport()->height();
        EXPECT_EQ(scrolls, must_scroll) << screen->name().toStdString();
        dialog->hide();
        w->hide();
    }
}

// The zoom scales what the style draws in pixels too: check boxes and the
// database window's row of buttons, which stays whole.
TEST(ScreenFit, ZoomScalesIndicatorsAndButtonRows) {
    test_app();
    QScreen* wide = test_screen("wide");
    if (!wide) GTEST_SKIP() << "the test screens are not configured";
    QTemporaryDir dir;
    auto w = window_on(wide, 100, dir);
    ASSERT_EQ(create_person_store(std::filesystem::path(w->session().workdir) / "Kartica.sqlite"), "");
    w->run("CombinInfluence");
    QWidget* forse = shown_window("Forse_point");
    ASSERT_NE(forse, nullptr);
    auto* check = forse->findChild<QCheckBox*>();
    ASSERT_NE(check, nullptr);
    const int indicator_at_100 = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check);
    w->set_zoom(150);
    ASSERT_EQ(w->zoom_percent(), 150);
    EXPECT_NEAR(check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check), indicator_at_100 * 1.5, 1);
    QStyleOptionButton option;
    option.initFrom(check);
    const QRect indicator = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    EXPECT_GE(indicator.width(), indicator_at_100 * 1.5 - 1) << "the drawn box";

    // The database window at 100 % and at 150 %: its header grows with the
    // zoom, and its row of buttons stays whole.
    std::map<int, int> header_height;
    for (int percent : {100, 150}) {
        w->set_zoom(percent);
        bool looked = false;
        QTimer::singleShot(0, [&, percent] {
            QWidget* grid = QApplication::activeModalWidget();
            ASSERT_NE(grid, nullptr);
            ASSERT_EQ(grid->objectName(), "frmigrachi");
            QApplication::processEvents();
            header_height[percent] = grid->findChild<QTableView*>("grdDataGrid")->horizontalHeader()->height();
            QWidget* bar = grid->findChild<QWidget*>("picButtons");
            for (const char* name : {"cmdAdd", "cmdUpdate", "cmdDelete", "cmdRefresh", "cmdClose", "cmdExchange"}) {
                auto* b = bar->findChild<QPushButton*>(name);
                ASSERT_NE(b, nullptr) << name;
                EXPECT_TRUE(bar->rect().contains(b->geometry())) << name << " cut by the bar at " << percent << " %";
                EXPECT_GE(b->height(), b->fontMetrics().height() + 4) << name << " lower than its caption";
                EXPECT_TRUE(grid->rect().contains(QRect(b->mapTo(grid, QPoint(0, 0)), b->size()))) << name;
            }
            looked = true;
            grid->findChild<QPushButton*>("cmdClose")->click();
        });
        w->run("load");
        EXPECT_TRUE(looked) << percent;
    }
    EXPECT_GE(header_height[150], header_height[100] * 1.4) << "the grid's header";
    w->set_zoom(100);
    w->hide();
}

// Enter in a box of the status dialog presses OK; Escape closes every
// secondary window, dialogs and plain windows alike, and never the main one.
TEST(ScreenFit, EnterPressesTheDefaultEscapeCloses) {
    test_app();
    QScreen* wide = test_screen("wide");
    if (!wide) GTEST_SKIP() << "the test screens are not configured";
    QTemporaryDir dir;
    auto w = window_on(wide, 100, dir);
    w->run("direct1t2");
    QWidget* dialog = shown_window("Dialogt1t2");
    ASSERT_NE(dialog, nullptr);
    w->set_value("Dialogt1t2.Check10", "1");
    const int runs = status_part(w->session()).formt1t2.runs;
    press(dialog->findChild<QLineEdit*>("Text1"), Qt::Key_Return);
    EXPECT_EQ(status_part(w->session()).formt1t2.runs, runs + 1) << "Enter did not press OK";

    for (const Opening& o : openings()) {
        o.open(*w);
        QApplication::processEvents();
        QWidget* top = shown_window(o.window);
        ASSERT_NE(top, nullptr) << o.window;
        QWidget* focus = top->focusWidget() ? top->focusWidget() : top;
        press(focus, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(top->isVisible()) << o.window << " stayed open";
    }
    press(w->findChild<QWidget*>("Text2"), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    w->hide();
}
