// Paints display lists with QPainter: one routine for the window, the
// clipboard image, picture files and the printer.
#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <string>

#include "drawing/display_list.h"

// UTF-8 text of the computation layer as a QString.
inline QString qstr(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Side of the main window's picture box in pixels (5535 twips); line widths
// and font sizes are scaled from it so a picture looks the same at any size.
inline constexpr double kPictureBoxPx = 369.0;

// Draws `list` with its user scale mapped onto `target` (painter coordinates),
// after filling `target` with the list's background.
void paint(const DisplayList& list, QPainter& painter, const QRectF& target);

// Like paint(), with the user scale's box shrunk and centred in `target` as
// far as it takes to show everything the list draws: nothing that reaches
// past the box (a glyph at the rim, say) is cut off.
void paint_fitted(const DisplayList& list, QPainter& painter, const QRectF& target);

// The font a text of `font_name` is shown in: glyph fonts become a font that
// has the astrological symbols their letters stand for.
QFont display_font(const std::string& font_name);

// The wheel as a square image of `size_px` pixels on white, fitted whole.
QImage render_wheel_image(const DisplayList& list, int size_px);

// Writes the wheel to `file` as PNG, SVG or PDF by its extension, square with
// a side of `size_px` pixels (PDF at 96 dots per inch), completely or not at
// all.  Returns an empty string on success, else what went wrong.
std::string export_wheel(const DisplayList& list, const std::string& file, int size_px);

// Painting text needs a QGuiApplication.  Creates one when the process has
// none (a batch run); with no display to talk to it uses the offscreen
// platform.  False when another kind of application object already exists.
bool ensure_gui_application();
