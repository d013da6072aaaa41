// zodikon: the desktop program.
#include <QApplication>
#include <QOpenGLContext>
#include <QTimer>

#include <clocale>
#include <csignal>

#include "program/subsystems.h"
#include "ui/deferred_icons.h"
#include "ui/fonts.h"
#include "ui/help_windows.h"
#include "ui/main_window.h"
#include "ui/translations.h"

// Exported by QtGui, declared only in its private headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

int main(int argc, char** argv) {
    // A write past the file-size limit fails with EFBIG and is reported; the
    // signal would end the program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    install_subsystems();
    // The help browser's web engine draws through OpenGL contexts shared with
    // the windows; the toolkit takes the attribute only before the
    // application object is made.  Told so, it would make the shared context
    // there, loading the GL driver (with software rendering most of the
    // memory of a run and a good part of its start-up), unless one is already
    // set: a stand-in, never created, holds the place while the application
    // object is made, and the browser makes the real one when it first opens
    // (browser_loader.cpp).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* stand_in = new QOpenGLContext;
    qt_gl_set_global_share_context(stand_in);
    QApplication app(argc, argv);
    qt_gl_set_global_share_context(nullptr);
    delete stand_in;
    // The toolkit takes the desktop's locale; C numbers keep the ephemeris
    // library's text files read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // Read while the window is built (and its accessibility bridge waits for
    // the session bus); after the locale is set, which the reading follows.
    read_font_configuration_ahead();
    // Settings live in ~/.config/Zodikon/Zodikon.conf.
    QApplication::setOrganizationName("Zodikon");
    QApplication::setApplicationName("Zodikon");
    QApplication::setApplicationVersion(ZODIKON_VERSION);
    install_toolkit_translation(app);
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
    glava w;
    w.show();
    // The icon is an SVG drawn by a plugin: it follows once the window is up.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(program_icon()); });
    return QApplication::exec();
}
