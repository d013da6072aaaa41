// The door of the devices module, libzodikon_devices.so: the SVG writer
// (Qt Svg) and the printer (Qt Print Support), which the programs load the
// first time a picture is saved as SVG or a window is printed (see
// render/devices.h).
#pragma once
#include <QSize>
#include <QString>

#include <functional>

#include "core/module_abi.h"

class QIODevice;
class QPainter;

// draw_svg: draws a picture of `size_px` into `out`; false when it could not.
// print: prints one page on the default printer, across the page when
//   `landscape`: 1 printed, 0 no printer installed, -1 it would not start.
// has_printer: whether any printer is installed.
// print_with_dialog: asks with the printer dialog (over `parent`, a QWidget)
//   and prints one portrait page: 1 printed, 0 cancelled, -1 it would not start.
#define ZK_DEVICES_ENTRIES(X)                                                                           \
    X(draw_svg, bool (*)(QSize size_px, const std::function<void(QPainter&)>* draw, QIODevice* out))   \
    X(print, int (*)(bool landscape, const std::function<void(QPainter&)>* draw))                      \
    X(has_printer, bool (*)())                                                                          \
    X(print_with_dialog, int (*)(void* parent, const QString* title, const std::function<void(QPainter&)>* draw))
struct DevicesDoor {
    ZK_DEVICES_ENTRIES(ZK_DOOR_MEMBER)
};

inline constexpr const char* kDevicesModuleName = "libzodikon_devices.so";
// The door: const DevicesDoor* zk_devices_door().
inline constexpr const char* kDevicesDoorSymbol = "zk_devices_door";
inline constexpr ModuleAbi kDevicesModuleAbi = ZK_DOOR_ABI(DevicesDoor, ZK_DEVICES_ENTRIES);
