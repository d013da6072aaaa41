#pragma once
#include <QFont>
#include <QString>
#include <string>

// Font for text written in a glyph font's letters, shown as Unicode symbols.
QFont symbol_font(double point_size, bool monospace = false);
// UTF-8 to QString.
inline QString qstr(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Pane text as shown: glyph letters of `font` mapped to symbols.
QString shown_text(const std::string& text, const std::string& font);
