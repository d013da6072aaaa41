#pragma once
#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <string>

#include "render/paint.h"  // qstr

// Font for text written in a glyph font's letters, shown as Unicode symbols.
// Proportional, like the glyph fonts: the listings' headings are spaced for
// proportional widths, and its tabular digits keep the number columns aligned.
QFont symbol_font(double point_size);
// Gives every astrological symbol in the pane the width that a glyph-font
// letter has in the aspect table: with its heading's average gap of 30 blanks
// in 9, one column (three digits and a blank).  The text stays as it is; only
// the spacing after each symbol changes, so the heading stands over its
// columns in whatever font the symbols come from.
void widen_symbols_to_columns(QPlainTextEdit* pane);
// Pane text as shown: glyph letters of `font` mapped to symbols.
QString shown_text(const std::string& text, const std::string& font);

// The font configuration (the system's font settings, some dozens of XML
// files, and the font caches) is read by the first text laid out.  The
// program starts reading it on another thread while the window is being
// built, and the first text waits for it there.  Waiting when nothing was
// started returns at once.
void read_font_configuration_ahead();
void wait_for_font_configuration();
