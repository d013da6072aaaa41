// One application object for a window test program, whichever test makes it
// first, and never destroyed: Qt's own globals are gone by the time static
// objects die.  The settings of the run go to a folder of its own, never the
// user's, so no test sees what a desktop chose and none leaves a choice there.
// Off screen, the program sees three screens: 1600 x 1200, a laptop's
// 1366 x 768 at 144 dots per inch, which the toolkit scales by one and a half
// (911 x 512 of its pixels), and a plain 1366 x 768 at 96.
#pragma once
#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

inline QApplication& test_app() {
    static int argc = 1;
    static char name[] = "zodikon_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        // The web engine refuses to start as root with its sandbox; test runs
        // here are often root, and ctest may not pass the variable on.
        if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#ifdef ZK_TEST_DATA
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZK_TEST_DATA "/offscreen_screens.json");
#endif
        auto* app = qApp ? qobject_cast<QApplication*>(qApp) : new QApplication(argc, argv);
        static QTemporaryDir settings_dir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
        return app;
    }();
    return *a;
}

#ifdef ZK_WINDOW_BINARY
// The libraries the window program links, as ldd lists them: what every
// start of it loads.
inline QString window_program_libraries() {
    QProcess ldd;
    ldd.start("ldd", {ZK_WINDOW_BINARY});
    ldd.waitForFinished(30000);
    return QString::fromUtf8(ldd.readAllStandardOutput());
}
#endif

// The files this process has mapped: the libraries it has loaded so far.
inline std::string mapped_files() {
    std::ifstream in("/proc/self/maps");
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}
