// zodikon: the desktop program.
#include <QApplication>
#include <QTimer>

#include <clocale>
#include <csignal>

#include "ui/deferred_icons.h"
#include "ui/fonts.h"
#include "ui/help_windows.h"
#include "ui/main_window.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
    // A write past the file-size limit fails with EFBIG and is reported; the
    // signal would end the program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    // The OpenGL context the help browser's web engine shares with the windows
    // is made when the browser first opens, not here (see browser_loader.cpp).
    QApplication app(argc, argv);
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
