// The yardstick of the start-up benchmark: a Qt Widgets program that opens
// one window and does nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(800, 600);
    w.show();
    return QApplication::exec();
}
