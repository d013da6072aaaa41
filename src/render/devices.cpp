#include "render/devices.h"

#include <string>

#include "core/module_loader.h"

namespace {

template <class Fn>
Fn entry(const char* symbol, QString& why) {
    std::string reason;
    auto fn = reinterpret_cast<Fn>(module_symbol(kDevicesModuleName, symbol, reason));
    if (!fn) why = QString::fromStdString(reason);
    return fn;
}

}  // namespace

bool draw_svg(QSize size_px, const std::function<void(QPainter&)>& draw, QIODevice& out, QString& why) {
    static const DrawSvgFn fn = entry<DrawSvgFn>(kDrawSvgSymbol, why);
    return fn && fn(size_px, &draw, &out);
}

PrintResult print_on_default_printer(bool landscape, const std::function<void(QPainter&)>& draw, QString& why) {
    static const PrintFn fn = entry<PrintFn>(kPrintSymbol, why);
    if (!fn) return PrintResult::NoModule;
    switch (fn(landscape, &draw)) {
    case 1: return PrintResult::Printed;
    case 0: return PrintResult::NoPrinter;
    default: return PrintResult::NotStarted;
    }
}
