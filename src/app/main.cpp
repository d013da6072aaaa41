// zodikon: the desktop program.
#include <QApplication>

#include <clocale>

#include "ui/main_window.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The toolkit takes the desktop's locale; C numbers keep the ephemeris
    // library's text files read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Zodikon");
    QApplication::setApplicationVersion(ZODIKON_VERSION);
    install_toolkit_translation(app);
    glava w;
    w.show();
    return QApplication::exec();
}
