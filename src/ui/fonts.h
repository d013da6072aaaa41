#pragma once
#include <QFont>
#include <QString>
#include <string>

#include "render/paint.h"  // qstr

// Font for text written in a glyph font's letters, shown as Unicode symbols.
QFont symbol_font(double point_size, bool monospace = false);
// Pane text as shown: glyph letters of `font` mapped to symbols.
QString shown_text(const std::string& text, const std::string& font);
