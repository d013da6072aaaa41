// "Запиши като картина..." and "Копирай": a window's picture to a file
// (PNG, SVG or PDF, by the name's ending) or to the clipboard.
#pragma once
#include <QString>
#include <functional>

#include "drawing/display_list.h"

class QMenuBar;
class QWidget;

// A picture as the window shows it: a display list, or (for a picture that
// is no display list, such as a chart) a widget drawing itself.
struct PictureSource {
    std::function<DisplayList()> list;  // empty when `widget` draws it
    QWidget* widget = nullptr;          // its size is the picture's size
    // For a widget: the person and the birth data, in a strip above it.
    std::function<QString()> caption = {};
};

// Writes the picture to `file` through the one writer, completely or not at
// all.  Empty on success, else the reason.
QString save_picture(const PictureSource& picture, const QString& file);
// Puts the picture on the clipboard as an image of the widget's size.
void copy_picture(const PictureSource& picture);
// Adds the save (which asks for the file) and, with `with_copy`, the copy to
// a window's menu bar.
void add_picture_actions(QMenuBar* menu, QWidget* window, const PictureSource& picture, bool with_copy = true);
