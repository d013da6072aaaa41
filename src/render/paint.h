// Paints display lists with QPainter: one routine for the window, the
// clipboard image, picture files and the printer.
#pragma once
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QIODevice>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>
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

// A picture for a file or the clipboard: one with a shape of its own (a
// graph) as paint() draws it in its window; the wheel fitted whole.
void paint_picture(const DisplayList& list, QPainter& painter, const QRectF& target);

// Where the ink of text `p` of `list` falls when paint() draws the list onto
// `target`, in painter coordinates.
QRectF painted_text_ink(const DisplayList& list, const Primitive& p, const QRectF& target);

// Height in pixels of a picture `width_px` wide: the list's own shape, or
// square for one that has none (the wheel).
int picture_height(const DisplayList& list, int width_px);

// The picture as an image `size_px` pixels wide on white: the wheel square and
// fitted whole, a graph in its own shape.
QImage render_wheel_image(const DisplayList& list, int size_px);

// The largest side of a PNG picture: its pixels are held in memory (8000
// pixels take 256 MB).  SVG and PDF are drawn as lines: their size costs nothing.
inline constexpr int kMaxPngSidePx = 8000;

// Writes `bytes` to `file` by write_file_atomically (core/atomic_file.h).
// Empty string on success, else the reason.
std::string write_file_atomically(const QString& file, const QByteArray& bytes);

// Draws a picture of `size_px` pixels with `draw` into `out` as SVG or, for
// any other suffix, PDF (96 pixels to the inch).  False when it could not draw
// (with the reason in `why` when the SVG writer's module is missing).
bool draw_vector_picture(const QString& suffix, QSize size_px, const std::function<void(QPainter&)>& draw,
                         QIODevice& out, QString* why = nullptr);

// Writes the picture to `file` as PNG, SVG or PDF by its extension, `size_px`
// pixels wide and as high as its shape gives (square for the wheel; PDF at 96
// dots per inch), completely or not at all.  Returns an empty string on
// success, else what went wrong.
std::string export_wheel(const DisplayList& list, const std::string& file, int size_px);

// Painting text needs a QGuiApplication.  Creates one when the process has
// none (a batch run); with no display to talk to it uses the offscreen
// platform.  False when another kind of application object already exists.
bool ensure_gui_application();
