// The status window's chart brings Qt Charts (and with it Qt's OpenGL
// libraries); it lives in a module that is loaded the first time a status
// window opens, so that starting the program does not pay for it.
#include "core/module_loader.h"
#include "ui/status_view.h"

const StatusChartModule* load_status_chart_module(QString& why) {
    // It stays loaded: its charts live on.  Tried again after a failure.
    static const StatusChartModule* module = nullptr;
    if (!module) {
        std::string reason;
        module = open_door<StatusChartModule>(kStatusChartModuleName, kStatusChartModuleAbi, kStatusChartDoorSymbol,
                                              reason);
        if (!module) why = QString::fromStdString(reason);
    }
    return module;
}
