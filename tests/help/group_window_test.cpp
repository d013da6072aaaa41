// The group chart from the window's menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "help_app.h"
#include "support/list_dialogs.h"
#include "ui/main_window.h"

// Drives the group chart through the main window's menu actions, as a click would. Two births are
// put in the session's fields and added in turn, then merged, and the text shown after merging
// must differ from the last single chart. The dialogs object is set before any action so that
// messages are collected in a list.
TEST(GroupWindow, MenuAddsMergesAndShowsTheGroupChart) {
    help_app();
    QTemporaryDir dir;
    glava w;
    ListDialogs dialogs;
    w.session().dialogs = &dialogs;
    w.session().workdir = dir.path().toStdString();
    auto action = [&w](const char* name) {
        // Actions are matched by object name, not by their visible caption; an unknown name gives
        // null.
        for (QAction* a : w.findChildren<QAction*>())
            if (a->objectName() == name) return a;
        return static_cast<QAction*>(nullptr);
    };
    for (const char* name : {"input_natal", "compose_all", "zero_input"}) {
        ASSERT_NE(action(name), nullptr) << name;
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    }
    Fields& f = w.session().fields;
    f.Text2 = "1963", f.Text3 = "03", f.Text4 = "17", f.Text5 = "05.00";
    action("input_natal")->trigger();
    f.Text2 = "1971", f.Text3 = "09", f.Text4 = "02", f.Text5 = "14.30";
    action("input_natal")->trigger();
    const QString member = w.findChild<QPlainTextEdit*>("Text1")->toPlainText();
    action("compose_all")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // The number in the message is the count of births added, here two.
    EXPECT_EQ(dialogs.messages[1], "Zodikon: Досега са въведени  2 хороскопа!");
    const QString group = w.findChild<QPlainTextEdit*>("Text1")->toPlainText();
    EXPECT_FALSE(group.isEmpty());
    EXPECT_NE(group, member);
    save_screenshot(&w, "group_chart");
}
