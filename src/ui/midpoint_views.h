// The midpoint windows (`midpoints`, `danni`, `tablemidpoints`) and the
// force-centre window `Forse_point`.
#pragma once
#include <QFont>
#include <memory>
#include <string>

#include "ui/window_views.h"

// The view of one of these four windows, or null for any other name.
std::unique_ptr<WindowView> make_midpoint_view(const std::string& window, ViewHost& host);

// The fixed-pitch font of the distance table: every character one column,
// Cyrillic labels included.
QFont distance_table_font();
