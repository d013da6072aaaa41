// Paint devices that bring libraries of their own: the SVG writer (Qt Svg)
// and the printer (Qt Print Support).  They live in a module,
// libzodikon_devices.so, loaded the first time a picture is saved as SVG or
// a window is printed, so that the window program starts without them.
#pragma once
#include <QSize>
#include <QString>

#include <functional>

#include "core/module_abi.h"

class QIODevice;
class QPainter;

// The module's entry points, looked up by these names.
using DrawSvgFn = bool (*)(QSize size_px, const std::function<void(QPainter&)>* draw, QIODevice* out);
inline constexpr const char* kDrawSvgSymbol = "zk_draw_svg";
// 1 printed, 0 no printer installed, -1 the printer would not start.
using PrintFn = int (*)(bool landscape, const std::function<void(QPainter&)>* draw);
using HasPrinterFn = bool (*)();
inline constexpr const char* kHasPrinterSymbol = "zk_has_printer";
inline constexpr const char* kPrintSymbol = "zk_print";
// Asks with the printer dialog (over `parent`, a QWidget) and prints one
// portrait page: 1 printed, 0 cancelled, -1 the printer would not start.
using PrintDialogFn = int (*)(void* parent, const QString* title, const std::function<void(QPainter&)>* draw);
inline constexpr const char* kPrintDialogSymbol = "zk_print_with_dialog";
inline constexpr const char* kDevicesModuleName = "libzodikon_devices.so";
struct DevicesEntries {
    DrawSvgFn draw_svg;
    PrintFn print;
};
inline constexpr ModuleAbi kDevicesModuleAbi{1, sizeof(DevicesEntries)};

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
