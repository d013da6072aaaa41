#pragma once
#include <string>

#include "drawing/display_list.h"

struct Session;

// Writes the wheel as PNG, SVG or PDF by the file's extension.  Loads the
// export module (and with it Qt) on first use.  Empty string on success,
// else what went wrong.
std::string export_wheel_file(const DisplayList& list, const std::string& file, int size_px);

// Writes the chart report of the session's natal chart as PDF or SVG by the
// file's extension: laid out here, measured and painted by the same module.
// Empty string on success, else what went wrong.
std::string export_report_file(const Session& s, const std::string& file);
