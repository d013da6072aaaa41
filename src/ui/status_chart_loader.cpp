// The status window's chart brings Qt Charts (and with it Qt's OpenGL
// libraries); it lives in a module that is loaded the first time a status
// window opens, so that starting the program does not pay for it.
#include "core/module_loader.h"
#include "ui/status_view.h"

namespace {

StatusChartModule load(QString& why) {
    std::string reason;
    // It stays loaded: its charts live on.
    const LoadedModule m = load_module(kStatusChartModuleName, kStatusChartModuleAbi, reason);
    StatusChartModule module;
    module.make = reinterpret_cast<decltype(module.make)>(module_entry(m, kMakeStatusChartSymbol, reason));
    module.draw = reinterpret_cast<decltype(module.draw)>(module_entry(m, kDrawStatusChartSymbol, reason));
    if (module.make && module.draw) return module;
    why = QString::fromStdString(reason);
    return {};
}

}  // namespace

const StatusChartModule* load_status_chart_module(QString& why) {
    static StatusChartModule module;
    if (!module.make) module = load(why);
    return module.make ? &module : nullptr;
}
