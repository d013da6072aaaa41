// The web engine (with Qt Quick, Qml, Positioning, WebChannel) is the heaviest
// part of the program and only the help browser uses it: the window program
// does not link it, and a process maps it once a browser window is asked for.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "support/qt_app.h"
#include "ui/main_window.h"

namespace {

QList<QWidget*> browsers(const glava& w) { return w.findChildren<QWidget*>("frmBrowser"); }

bool wait_until(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

const char* const kWebEngineLibraries[] = {"libQt6WebEngineCore", "libQt6WebEngineWidgets", "libQt6Quick.",
                                           "libQt6Qml.", "libQt6Positioning", "libQt6WebChannel"};

}  // namespace

TEST(BrowserModule, TheWindowProgramLinksNoWebEngine) {
    const QString needed = window_program_libraries();
    ASSERT_TRUE(needed.contains("libQt6Widgets")) << needed.toStdString();
    for (const char* lib : kWebEngineLibraries) EXPECT_FALSE(needed.contains(lib)) << lib;
}

TEST(BrowserModule, LoadedWhenTheFirstBrowserWindowOpens) {
    test_app();
    glava w;
    w.run("HELP_ABOUT");
    for (const char* lib : kWebEngineLibraries) EXPECT_EQ(mapped_files().find(lib), std::string::npos) << lib;
    EXPECT_EQ(mapped_files().find("libzodikon_browser.so"), std::string::npos);

    w.run("Brouser");
    ASSERT_EQ(browsers(w).size(), 1);
    EXPECT_NE(mapped_files().find("libzodikon_browser.so"), std::string::npos);
    for (const char* lib : kWebEngineLibraries) EXPECT_NE(mapped_files().find(lib), std::string::npos) << lib;
    QWidget* b = browsers(w).first();
    EXPECT_TRUE(b->isVisible());
    // The window opened the bundled guide and shows its title once it is read.
    EXPECT_TRUE(wait_until([&] { return b->windowTitle() != "Working..."; }, 30000));
    auto* address = b->findChild<QComboBox*>("cboAddress");
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->currentText().endsWith("/index.html")) << address->currentText().toStdString();
    EXPECT_FALSE(b->windowTitle().isEmpty());

    w.run("Brouser");
    EXPECT_EQ(browsers(w).size(), 2);
}
