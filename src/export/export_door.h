// The door of the export module, libzodikon_export.so: it paints the wheel
// and the chart report into files.  zodikon-cli links no Qt and loads it only
// when a script exports a picture or a report, so that batch runs that only
// compute never pay for loading Qt.
#pragma once
#include <string>

#include "core/module_abi.h"
#include "drawing/display_list.h"
#include "report/report.h"

// export_wheel: writes the wheel as PNG, SVG or PDF by the file's extension;
//   `error` empty on success, else what went wrong.
// measure_text: a text's extent in the font it is painted in; false when
//   there are no graphics to measure with.
// export_report: writes the laid-out report as PDF or SVG by the file's
//   extension, `error` as above.
#define ZK_EXPORT_ENTRIES(X)                                                                                   \
    X(export_wheel, void (*)(const DisplayList* list, const char* file, int size_px, std::string* error))     \
    X(measure_text, bool (*)(const std::string* font, double size_pt, const std::string* text, TextExtent* out)) \
    X(export_report,                                                                                          \
      void (*)(const ChartReport* report, const char* file, const std::string* title, std::string* error))
struct ExportDoor {
    ZK_EXPORT_ENTRIES(ZK_DOOR_MEMBER)
};

inline constexpr const char* kExportModuleName = "libzodikon_export.so";
// The door: const ExportDoor* zk_export_door().
inline constexpr const char* kExportDoorSymbol = "zk_export_door";
inline constexpr ModuleAbi kExportModuleAbi = ZK_DOOR_ABI(ExportDoor, ZK_EXPORT_ENTRIES);
