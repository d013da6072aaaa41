// zodikon: the desktop program.
#include <QApplication>

#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zodikon");
    QApplication::setApplicationVersion(ZODIKON_VERSION);
    glava w;
    w.show();
    return QApplication::exec();
}
