// The status window's chart brings Qt Charts (and with it Qt's OpenGL
// libraries); it lives in a module that is loaded the first time a status
// window opens, so that starting the program does not pay for it.
#include <QFileInfo>
#include <QLibrary>

#include "core/module_loader.h"
#include "ui/status_view.h"

namespace {

StatusChartModule load(QString& why) {
    for (const auto& place : module_candidates(kStatusChartModuleName)) {
        const QString path = QString::fromStdString(place.string());
        if (!QFileInfo::exists(path)) continue;
        QLibrary library(path);
        StatusChartModule module;
        module.make = reinterpret_cast<decltype(module.make)>(library.resolve(kMakeStatusChartSymbol));
        module.draw = reinterpret_cast<decltype(module.draw)>(library.resolve(kDrawStatusChartSymbol));
        if (module.make && module.draw) return module;  // it stays loaded: its charts live on
        why = library.errorString();
    }
    if (why.isEmpty()) why = QString::fromUtf8("файлът %1 не е намерен").arg(kStatusChartModuleName);
    return {};
}

}  // namespace

const StatusChartModule* load_status_chart_module(QString& why) {
    static StatusChartModule module;
    if (!module.make) module = load(why);
    return module.make ? &module : nullptr;
}
