// Preloaded into the window program by a test (LD_PRELOAD): once the main
// window is up it triggers the menu command named by ZK_HOOK_ACTION; once a
// window of the class ZK_HOOK_WAIT_FOR shows (or after ZK_HOOK_SECONDS) it
// lists the visible windows and whether there is a shared OpenGL context on
// standard error ("hook: ...") and ends the program.
#include <QAction>
#include <QApplication>
#include <QOpenGLContext>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

void hook() {
    QTimer::singleShot(500, [] {
        std::fprintf(stderr, "hook: shared context at start: %s\n",
                     QOpenGLContext::globalShareContext() ? "yes" : "no");
        const QByteArray name = qgetenv("ZK_HOOK_ACTION");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* a = w->findChild<QAction*>(QString::fromUtf8(name))) {
                a->trigger();
                break;
            }
    });
    // Ends when a window of the class ZK_HOOK_WAIT_FOR shows, or at the time.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [] {
        static int ticks = 0;
        const QByteArray wanted = qgetenv("ZK_HOOK_WAIT_FOR");
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown = shown || (w->isVisible() && wanted == w->metaObject()->className());
        if (!shown && ++ticks * 100 < 1000 * qEnvironmentVariableIntValue("ZK_HOOK_SECONDS")) return;
        std::fprintf(stderr, "hook: shared context: %s\n", QOpenGLContext::globalShareContext() ? "yes" : "no");
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) std::fprintf(stderr, "hook: visible %s\n", w->metaObject()->className());
        std::fflush(stderr);
        std::_Exit(0);
    });
    poll->start(100);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(hook)
