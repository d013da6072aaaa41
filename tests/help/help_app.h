// One application for the window tests; the web view wants its graphics
// context shared, which must be asked before the application exists.
#pragma once
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWidget>

#include <unistd.h>

#include "browser/browser_linked.h"

inline QApplication& help_app() {
    static int argc = 1;
    static char name[] = "test_help";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        // The web engine refuses to start as root with its sandbox; test runs
        // here are often root, and ctest may not pass the variable on.
        if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        // The browser's settings of a run of its own, not the user's.
        const QString config = QDir::temp().filePath("zk_help_config_" + QString::number(QCoreApplication::applicationPid()));
        QDir().mkpath(config);
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        auto* app = new QApplication(argc, argv);
        register_browser();
        return app;
    }();
    return *a;
}

// With ZK_SCREENSHOT_DIR set, window tests leave a picture of what they
// showed there, for a person to look at.
inline void save_screenshot(QWidget* w, const char* name) {
    const QString dir = qEnvironmentVariable("ZK_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    // Let a web page paint what it has just put on the page.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    w->grab().save(QDir(dir).filePath(QString(name) + ".png"));
}
