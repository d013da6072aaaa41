// Printing a window: its inside (never its menu bar) drawn through the
// painter at the device's own resolution, so text stays text and the wheel
// stays lines and curves, as large as the page allows.
#pragma once
#include <QString>

#include "drawing/display_list.h"

class QPainter;
class QWidget;

// The part of `window` that is printed: a main window's central widget,
// else the widget itself.
QWidget* printed_content(QWidget* window);
// A content wider than high is printed across the page.
bool prints_landscape(QWidget* window);
// Draws `window`'s content on the painter's device from the page's top-left
// corner, scaled to fit the page, proportions kept.
void draw_on_page(QPainter& painter, QWidget* window);
// Writes `window`'s content as one A4 page of PDF to `file`, completely or
// not at all.  Empty on success, else the reason.
QString write_pdf(QWidget* window, const QString& file);

// A picture in its own shape (a graph), scaled to fit the page from its
// top-left corner, proportions kept; across the page when wider than high.
bool picture_prints_landscape(const DisplayList& picture);
void draw_picture_on_page(QPainter& painter, const DisplayList& picture);
QString write_picture_pdf(const DisplayList& picture, const QString& file);
