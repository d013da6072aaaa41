// The SVG writer and the printer, for the programs to load when first needed
// (see render/devices.h).
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>

#include "devices/devices_door.h"

namespace {

bool draw_svg(QSize size_px, const std::function<void(QPainter&)>* draw, QIODevice* out) {
    QSvgGenerator svg;
    svg.setOutputDevice(out);
    svg.setSize(size_px);
    svg.setViewBox(QRectF(QPointF(), QSizeF(size_px)));
    svg.setResolution(96);
    svg.setTitle(QStringLiteral("Zodikon"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    (*draw)(painter);
    return painter.end();
}

int print(bool landscape, const std::function<void(QPainter&)>* draw) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return 0;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter p(&printer);
    if (!p.isActive()) return -1;
    (*draw)(p);
    return 1;
}

bool has_printer() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

int print_with_dialog(void* parent, const QString* title, const std::function<void(QPainter&)>* draw) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(*title);
    QPrintDialog dialog(&printer, static_cast<QWidget*>(parent));
    dialog.setWindowTitle(*title);
    if (dialog.exec() != QDialog::Accepted) return 0;
    QPainter p(&printer);
    if (!p.isActive()) return -1;
    (*draw)(p);
    return 1;
}

constexpr DevicesDoor kDoor{draw_svg, print, has_printer, print_with_dialog};

}  // namespace

ZK_MODULE_ABI(kDevicesModuleAbi);

ZK_DOOR_EXPORT const DevicesDoor* zk_devices_door() { return &kDoor; }
