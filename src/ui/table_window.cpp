#include "ui/table_window.h"

#include <QMenuBar>

#include "core/glyphs.h"
#include "ui/fonts.h"

TableWindowView::TableWindowView(std::function<void(QWidget*)> print, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form11");
    setWindowTitle("Efemeridi");
    QAction* p = menuBar()->addAction("Print");
    p->setObjectName("Print");
    connect(p, &QAction::triggered, this, [this, print] { print(this); });
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    // Vertical scroll bar only: lines longer than the window wrap, so no
    // column of a wide table is out of sight.
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCentralWidget(Text1);
    setFixedSize(10590 / 15, 7050 / 15 + menuBar()->sizeHint().height());
}

void TableWindowView::show_state(const TableWindow& state) {
    setWindowTitle(qstr(state.caption));
    // Text1 is editable; a new table replaces whatever was typed into it.
    if (state.runs != shown_runs_ || state.text != shown_text_ || state.font != shown_font_) {
        const bool glyphs = is_glyph_font(state.font);
        QFont f = glyphs ? symbol_font(state.font_size) : QFont(qstr(state.font), state.font_size);
        if (!glyphs) f.setStyleHint(QFont::TypeWriter);
        Text1->setFont(f);
        // Table lines end in CR LF; the view shows each as one line.
        QString t = shown_text(state.text, state.font);
        t.replace("\r\n", "\n");
        Text1->setPlainText(t);
        shown_text_ = state.text;
        shown_font_ = state.font;
        shown_runs_ = state.runs;
    }
    if (state.visible && !isVisible()) show();
    if (state.visible) raise();
}
