// The status window's chart brings Qt Charts (and with it Qt's OpenGL
// libraries); it lives in a module that is loaded the first time a status
// window opens, so that starting the program does not pay for it.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include "ui/status_view.h"

namespace {

// Beside the program (the build folder), in the installed module folder
// beside its bin, then where the build put it (test programs run elsewhere).
QStringList module_candidates() {
    const QDir bin(QCoreApplication::applicationDirPath());
    QStringList places{bin.filePath(kStatusChartModuleName)};
#ifdef ZK_STATUS_CHART_MODULE_FROM_BIN
    places << QDir::cleanPath(bin.filePath(ZK_STATUS_CHART_MODULE_FROM_BIN "/") + kStatusChartModuleName);
#endif
#ifdef ZK_STATUS_CHART_MODULE_BUILD_PATH
    places << ZK_STATUS_CHART_MODULE_BUILD_PATH;
#endif
    return places;
}

StatusChartModule load(QString& why) {
    for (const QString& path : module_candidates()) {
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
