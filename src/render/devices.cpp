#include "render/devices.h"

#include <string>

#include "core/module_loader.h"

namespace {

// An entry point of the module, looked up once; the reason stays for every
// later call when it cannot be had.
template <class Fn>
struct Entry {
    Fn fn = nullptr;
    QString why;
};

template <class Fn>
Entry<Fn> look_up(const char* symbol) {
    std::string reason;
    Entry<Fn> e;
    const LoadedModule m = load_module(kDevicesModuleName, kDevicesModuleAbi, reason);
    e.fn = reinterpret_cast<Fn>(module_entry(m, symbol, reason));
    if (!e.fn) e.why = QString::fromStdString(reason);
    return e;
}

}  // namespace

bool draw_svg(QSize size_px, const std::function<void(QPainter&)>& draw, QIODevice& out, QString& why) {
    static const Entry<DrawSvgFn> e = look_up<DrawSvgFn>(kDrawSvgSymbol);
    if (!e.fn) why = e.why;
    return e.fn && e.fn(size_px, &draw, &out);
}

PrintResult print_on_default_printer(bool landscape, const std::function<void(QPainter&)>& draw, QString& why) {
    static const Entry<PrintFn> e = look_up<PrintFn>(kPrintSymbol);
    if (!e.fn) {
        why = e.why;
        return PrintResult::NoModule;
    }
    switch (e.fn(landscape, &draw)) {
    case 1: return PrintResult::Printed;
    case 0: return PrintResult::NoPrinter;
    default: return PrintResult::NotStarted;
    }
}

bool printer_installed(QString* why) {
    static const Entry<HasPrinterFn> e = look_up<HasPrinterFn>(kHasPrinterSymbol);
    if (!e.fn && why) *why = e.why;
    return e.fn && e.fn();
}

PrintResult print_with_dialog(void* parent, const QString& title, const std::function<void(QPainter&)>& draw,
                              QString& why) {
    static const Entry<PrintDialogFn> e = look_up<PrintDialogFn>(kPrintDialogSymbol);
    if (!e.fn) {
        why = e.why;
        return PrintResult::NoModule;
    }
    switch (e.fn(parent, &title, &draw)) {
    case 1: return PrintResult::Printed;
    case 0: return PrintResult::Cancelled;
    default: return PrintResult::NotStarted;
    }
}
