// The chart of the status window.  Qt Charts, and the OpenGL libraries it
// brings, live in a module of their own that the program loads when the first
// status window opens, so that starting the program does not pay for them.
// The window turns the Session's chart table into the lines below; the module
// only draws them.
#pragma once
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <utility>
#include <vector>

#include "core/module_abi.h"

class QWidget;

struct StatusChartLine {
    QString name;
    QColor color;
    QList<QPointF> points;  // (row, value)
};

// What the chart shows: rows 0..last_row along the time axis, their labels
// (rich text, each one different) on the rows they name, and one line per
// point.  The zero line and the value range come from the module.
struct StatusChartPicture {
    QString title;  // none when empty
    int last_row = 1;
    std::vector<std::pair<QString, int>> time_labels;
    std::vector<StatusChartLine> lines;
};

// The module and its entry points.
inline constexpr const char* kStatusChartModuleName = "libzodikon_status_chart.so";
inline constexpr const char* kMakeStatusChartSymbol = "zk_make_status_chart";
inline constexpr const char* kDrawStatusChartSymbol = "zk_draw_status_chart";

// A chart view, empty until drawn, as a child of `parent`.
extern "C" QWidget* zk_make_status_chart(QWidget* parent);
// Replaces what `view` (made above) shows.
extern "C" void zk_draw_status_chart(QWidget* view, const StatusChartPicture* picture);

// The chart module's entry points.
struct StatusChartModule {
    decltype(&zk_make_status_chart) make = nullptr;
    decltype(&zk_draw_status_chart) draw = nullptr;
};
inline constexpr ModuleAbi kStatusChartModuleAbi{1, sizeof(StatusChartModule)};
