// zodikon: the desktop program.
#include <QApplication>

#include <clocale>
#include <csignal>

#include "browser/frm_browser.h"
#include "ui/help_windows.h"
#include "ui/main_window.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
    // A write past the file-size limit fails with EFBIG and is reported; the
    // signal would end the program with the user's work.
    std::signal(SIGXFSZ, SIG_IGN);
    // The help browser's web view shares its graphics context with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The toolkit takes the desktop's locale; C numbers keep the ephemeris
    // library's text files read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // Settings live in ~/.config/Zodikon/Zodikon.conf.
    QApplication::setOrganizationName("Zodikon");
    QApplication::setApplicationName("Zodikon");
    QApplication::setApplicationVersion(ZODIKON_VERSION);
    QApplication::setWindowIcon(program_icon());
    register_browser();
    install_toolkit_translation(app);
    glava w;
    w.show();
    return QApplication::exec();
}
