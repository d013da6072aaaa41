#pragma once
#include <string>

#include "core/module_abi.h"
#include "drawing/display_list.h"
#include "report/report.h"

struct Session;

// The entry points of the picture-export module, looked up by these names.
using ExportWheelFn = void (*)(const DisplayList* list, const char* file, int size_px, std::string* error);
inline constexpr const char* kExportWheelSymbol = "zk_export_wheel";
// False when there are no graphics to measure with.
using MeasureTextFn = bool (*)(const std::string* font, double size_pt, const std::string* text, TextExtent* out);
inline constexpr const char* kMeasureTextSymbol = "zk_measure_text";
using ExportReportFn = void (*)(const ChartReport* report, const char* file, const std::string* title,
                                std::string* error);
inline constexpr const char* kExportReportSymbol = "zk_export_report";
struct ExportEntries {
    ExportWheelFn export_wheel;
    MeasureTextFn measure_text;
    ExportReportFn export_report;
};
inline constexpr ModuleAbi kExportModuleAbi{1, sizeof(ExportEntries)};

// Writes the wheel as PNG, SVG or PDF by the file's extension.  Loads the
// export module (and with it Qt) on first use.  Empty string on success,
// else what went wrong.
std::string export_wheel_file(const DisplayList& list, const std::string& file, int size_px);

// Writes the chart report of the session's natal chart as PDF or SVG by the
// file's extension: laid out here, measured and painted by the same module.
// Empty string on success, else what went wrong.
std::string export_report_file(const Session& s, const std::string& file);
