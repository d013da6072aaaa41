// Paint devices that bring libraries of their own: the SVG writer (Qt Svg)
// and the printer (Qt Print Support).  They live in a module,
// libzodikon_devices.so, loaded the first time a picture is saved as SVG or
// a window is printed, so that the window program starts without them.
#pragma once
#include <QSize>
#include <QString>

#include <functional>

class QIODevice;
class QPainter;

// Draws an SVG picture of `size_px` into `out`; false when it could not,
// with the reason in `why` when the module is missing.
bool draw_svg(QSize size_px, const std::function<void(QPainter&)>& draw, QIODevice& out, QString& why);

enum class PrintResult { Printed, NoPrinter, NotStarted, NoModule, Cancelled };
// Whether any printer is installed.
// Without the module (`why` then says why it could not be loaded), none.
bool printer_installed(QString* why = nullptr);
// Asks for the printer in its dialog, then prints one portrait page.
PrintResult print_with_dialog(void* parent, const QString& title, const std::function<void(QPainter&)>& draw,
                              QString& why);
// Prints one page on the default printer, across the page when `landscape`.
PrintResult print_on_default_printer(bool landscape, const std::function<void(QPainter&)>& draw, QString& why);
