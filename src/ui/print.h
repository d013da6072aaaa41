// Printing a window: its inside (never its menu bar) drawn through the
// painter at the device's own resolution, so text stays text and the wheel
// stays lines and curves, as large as the page allows.
#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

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
// With a `caption` (the person and the birth data), it heads the page.
void draw_on_page(QPainter& painter, QWidget* window, const QString& caption = {});
// Writes `window`'s content as one A4 page of PDF to `file`, completely or
// not at all.  Empty on success, else the reason.
QString write_pdf(QWidget* window, const QString& file, const QString& caption = {});
// A caption line drawn in `box` (black on white, elided to fit), for the
// pictures and printouts of windows that are no drawing of ours.
void draw_caption_line(QPainter& painter, const QRectF& box, const QString& caption);
// Its font, and the height of the strip it takes on `device` (0 without one).
QFont caption_font();
double caption_strip_height(const QString& caption, const QPaintDevice* device = nullptr);

// A text window's whole text as printed pages: the heading (who, what table,
// the period) and the page number on each page, the lines in a fixed-width
// font at the largest size (9 points at most) at which the widest line fits
// the page's width.
struct TextPages {
    QString heading;
    QStringList lines;
    QFont font;
};
// Lines that do not fit a portrait page at a readable size go across it.
bool prints_landscape(const TextPages& text);
// Draws every page on the painter's device (a printer or a PDF writer),
// starting a new page for each after the first.  Returns the pages drawn.
int draw_text_pages(QPainter& painter, const TextPages& text);
// Writes the pages as an A4 PDF to `file`, completely or not at all.
// Empty on success, else the reason.
QString write_pdf(const TextPages& text, const QString& file);
// A picture in its own shape (a graph), scaled to fit the page from its
// top-left corner, proportions kept; across the page when wider than high.
bool picture_prints_landscape(const DisplayList& picture);
void draw_picture_on_page(QPainter& painter, const DisplayList& picture);
QString write_picture_pdf(const DisplayList& picture, const QString& file);
