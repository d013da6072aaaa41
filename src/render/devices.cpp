#include "render/devices.h"

#include <string>

#include "core/module_loader.h"
#include "devices/devices_door.h"

namespace {

// The module's door, opened once; the reason stays for every later call
// when it cannot be.
struct Door {
    const DevicesDoor* table = nullptr;
    QString why;
};

const Door& door() {
    static const Door d = [] {
        std::string reason;
        Door r;
        r.table = open_door<DevicesDoor>(kDevicesModuleName, kDevicesModuleAbi, kDevicesDoorSymbol, reason);
        if (!r.table) r.why = QString::fromStdString(reason);
        return r;
    }();
    return d;
}

}  // namespace

bool draw_svg(QSize size_px, const std::function<void(QPainter&)>& draw, QIODevice& out, QString& why) {
    const Door& d = door();
    if (!d.table) why = d.why;
    return d.table && d.table->draw_svg(size_px, &draw, &out);
}

PrintResult print_on_default_printer(bool landscape, const std::function<void(QPainter&)>& draw, QString& why) {
    const Door& d = door();
    if (!d.table) {
        why = d.why;
        return PrintResult::NoModule;
    }
    switch (d.table->print(landscape, &draw)) {
    case 1: return PrintResult::Printed;
    case 0: return PrintResult::NoPrinter;
    default: return PrintResult::NotStarted;
    }
}

bool printer_installed(QString* why) {
    const Door& d = door();
    if (!d.table && why) *why = d.why;
    return d.table && d.table->has_printer();
}

PrintResult print_with_dialog(void* parent, const QString& title, const std::function<void(QPainter&)>& draw,
                              QString& why) {
    const Door& d = door();
    if (!d.table) {
        why = d.why;
        return PrintResult::NoModule;
    }
    switch (d.table->print_with_dialog(parent, &title, &draw)) {
    case 1: return PrintResult::Printed;
    case 0: return PrintResult::Cancelled;
    default: return PrintResult::NotStarted;
    }
}
