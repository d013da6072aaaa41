// Every window the program opens, as a person sees it: each caption is in
// Bulgarian, and each caption the control table names is the one shown.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <optional>

#include "help_app.h"
#include "session/windows.h"
#include "support/english_words.h"
#include "support/test_session.h"
#include "ui/main_window.h"
#include "ui/translations.h"

namespace {

// The texts a person reads on a window: its title, its buttons, frames,
// labels, menus and tool bars (not the data in its boxes and grids).
QStringList captions_on(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (auto* b : window->findChildren<QAbstractButton*>()) texts << b->text();
    for (auto* g : window->findChildren<QGroupBox*>()) texts << g->title();
    for (auto* l : window->findChildren<QLabel*>()) texts << l->text();
    for (auto* a : window->findChildren<QAction*>()) texts << a->text();
    for (auto* m : window->findChildren<QMenu*>()) texts << m->title();
    for (auto* t : window->findChildren<QToolBar*>()) texts << t->windowTitle();
    for (auto* e : window->findChildren<QLineEdit*>()) texts << e->placeholderText();
    return texts;
}

// The caption an object shows, or null when it shows none.
std::optional<QString> shown_caption(QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    return std::nullopt;
}

class WindowCaptions : public ::testing::Test {
protected:
    void SetUp() override {
        install_toolkit_translation(help_app());
        ASSERT_TRUE(dir.isValid());
        w = std::make_unique<glava>();
        w->session().workdir = dir.path().toStdString();
        w->session().clock = [] { return kTestClock; };
        set_birth_1963(w->session().fields);
        w->show();
        w->run("NATAL");
        w->run("DTransit");  // the midpoint aspects need a second chart
    }

    // Looks at every window shown now.
    void look() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible()) continue;
            const QString name = top->objectName().isEmpty() ? top->metaObject()->className() : top->objectName();
            seen << name;
            for (const QString& text : captions_on(top)) {
                const std::vector<std::string> english = english_words(text.toStdString());
                EXPECT_TRUE(english.empty()) << name.toStdString() << ": \"" << text.toStdString() << "\"";
            }
            if (const WindowDef* def = find_window(top->objectName().toStdString())) same_as_table(top, *def);
            save_screenshot(top, name.toUtf8().constData());
        }
    }

    // The window shows the captions its control table gives.
    void same_as_table(QWidget* top, const WindowDef& def) {
        const std::string title = window_caption(w->session(), def.name);
        if (!title.empty()) {
            EXPECT_EQ(top->windowTitle().toStdString(), title) << def.name;
        }
        for (const Control& c : def.controls) {
            if (c.caption.empty()) continue;
            int shown = 0;
            for (QObject* o : top->findChildren<QObject*>(QString::fromStdString(c.name))) {
                const std::optional<QString> text = shown_caption(o);
                if (!text) continue;
                ++shown;
                EXPECT_EQ(text->toStdString(), c.caption) << def.name << "." << c.name;
            }
            // The system information's copy button is there once it is open.
            if (c.name != "cmdCopy") {
                EXPECT_GT(shown, 0) << def.name << "." << c.name << " is not shown";
            }
        }
    }

    // Runs a command that opens a modal window, looks at it and closes it.
    void look_at_modal(const QString& command, std::function<void(QWidget*)> close) {
        QTimer::singleShot(0, [this, close] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            look();
            close(modal);
        });
        w->run(command);
    }

    QTemporaryDir dir;
    std::unique_ptr<glava> w;
    QStringList seen;
};

void reject(QWidget* modal) {
    if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
}

}  // namespace

TEST_F(WindowCaptions, EveryWindowSpeaksBulgarianAndShowsItsTableCaptions) {
    for (const char* command : {"midpp", "PPtoRadix", "tab_midpoints", "CombinInfluence", "yden_trans", "efemerm",
                                "HELP_ABOUT", "Brouser"})
        w->run(command);
    w->click("Aboutbox.cmdSysInfo");
    w->run("direct1t2");
    w->set_value("Dialogt1t2.Text11", "10");
    w->set_value("Dialogt1t2.Check4", "1");
    w->click("Dialogt1t2.Command1");
    w->run("direct1t2");
    look();
    // Modal windows: the database, the orbs, a file dialog, an input box and
    // the exit question (both answered with Cancel).
    look_at_modal("load", [this](QWidget*) { w->click("frmigrachi.cmdClose"); });
    for (const char* command : {"Set_asp", "in_txtfile", "dharmon", "FILE_EXIT"}) look_at_modal(command, reject);
    for (const char* window : {"glava", "Form1", "Form11", "midpoints", "danni", "tablemidpoints", "Forse_point",
                               "Dialogt1t2", "formt1t2", "frmigrachi", "Aboutbox", "sysinfo", "frmBrowser",
                               "Set_asp_dialog", "QFileDialog", "QInputDialog", "QMessageBox"})
        EXPECT_TRUE(seen.contains(window)) << window << " was not looked at";
}
