#pragma once
#include <string>

#include "core/module_abi.h"
#include "drawing/display_list.h"

// The entry point of the picture-export module, looked up by this name.
using ExportWheelFn = void (*)(const DisplayList* list, const char* file, int size_px, std::string* error);
inline constexpr const char* kExportWheelSymbol = "zk_export_wheel";
struct ExportEntries {
    ExportWheelFn export_wheel;
};
inline constexpr ModuleAbi kExportModuleAbi{1, sizeof(ExportEntries)};

// Writes the wheel as PNG, SVG or PDF by the file's extension.  Loads the
// export module (and with it Qt) on first use.  Empty string on success,
// else what went wrong.
std::string export_wheel_file(const DisplayList& list, const std::string& file, int size_px);
