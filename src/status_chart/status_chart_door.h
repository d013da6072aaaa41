// The door of the chart of the status window.  Qt Charts, and the OpenGL
// libraries it brings, live in a module of their own that the program loads
// when the first status window opens, so that starting the program does not
// pay for them.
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

// make: a chart view, empty until drawn, as a child of `parent`.
// draw: replaces what `view` (made above) shows.
#define ZK_STATUS_CHART_ENTRIES(X)          \
    X(make, QWidget* (*)(QWidget* parent)) \
    X(draw, void (*)(QWidget* view, const StatusChartPicture* picture))
struct StatusChartModule {
    ZK_STATUS_CHART_ENTRIES(ZK_DOOR_MEMBER)
};

inline constexpr const char* kStatusChartModuleName = "libzodikon_status_chart.so";
// The door: const StatusChartModule* zk_status_chart_door().
inline constexpr const char* kStatusChartDoorSymbol = "zk_status_chart_door";
inline constexpr ModuleAbi kStatusChartModuleAbi = ZK_DOOR_ABI(StatusChartModule, ZK_STATUS_CHART_ENTRIES);
