#pragma once
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QString>
#include <functional>

#include "session/session.h"
#include "ui/print.h"
#include "tables/tables.h"

// A table's text as the table window shows it: glyph letters of a glyph font
// as symbols, and each heading line (a line without digits with as many
// words as the line under it) re-spaced so that every word stands centred over its column,
// for a fixed-width font.  Lines end in "\n".
QString table_shown_text(const std::string& text, const std::string& font);

// Form11: the modeless table window, created on first use and reused.
class TableWindowView : public QMainWindow {
    Q_OBJECT
public:
    TableWindowView(std::function<void(QWidget*)> print, QWidget* parent);
    void show_state(const TableWindow& state);
    // Scales the table's font with the main window's zoom.
    void set_zoom(double zoom);
    // The whole text as it is printed, whatever part the window shows.
    TextPages pages() const;

private:
    void show_font();
    void fit_width();
    void enlarge_heading_symbols();

    QPlainTextEdit* Text1;
    std::string shown_text_, shown_font_, heading_;
    int shown_runs_ = -1;
    int font_size_ = 9;
    double zoom_ = 1;
};
