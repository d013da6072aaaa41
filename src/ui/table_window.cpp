#include "ui/table_window.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTextCursor>
#include <QTextCharFormat>
#include <QTextBlock>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/glyphs.h"
#include "tables/tables.h"
#include "ui/fonts.h"
#include "ui/window_views.h"
#include "ui/zoom.h"

namespace {

struct Word {
    qsizetype start, end;
};

std::vector<Word> words_of(const QString& line) {
    std::vector<Word> words;
    for (qsizetype i = 0; i < line.size();) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        words.push_back({start, i});
    }
    return words;
}

// `heading` with each word that does not stand over the same word of `row`
// centred over it, at least one blank apart.
QString centred_over(const QString& heading, const QString& row) {
    const std::vector<Word> h = words_of(heading), r = words_of(row);
    QString out;
    for (std::size_t i = 0; i < h.size(); ++i) {
        const qsizetype length = h[i].end - h[i].start;
        const double centre = (r[i].start + r[i].end) / 2.0;
        const double own_centre = (h[i].start + h[i].end) / 2.0;
        qsizetype at = own_centre >= r[i].start && own_centre <= r[i].end
                           ? h[i].start
                           : static_cast<qsizetype>(std::floor(centre - length / 2.0 + 0.5));
        at = std::max(at, out.isEmpty() ? qsizetype{0} : out.size() + 1);
        out += QString(at - out.size(), ' ') + heading.mid(h[i].start, length);
    }
    return out;
}

}  // namespace

QString table_shown_text(const std::string& text, const std::string& font) {
    QString all = qstr(glyphs_to_unicode(text, font));
    all.replace("\r\n", "\n");
    if (!is_glyph_font(font)) return all;
    // The headings of the glyph tables are spaced for the glyph font's
    // proportional widths; in a fixed-width font they are set anew.
    QStringList lines = all.split('\n');
    const auto has_digit = [](const QString& line) {
        return std::any_of(line.begin(), line.end(), [](QChar c) { return c.isDigit(); });
    };
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const std::size_t words = words_of(lines[i]).size();
        const bool heading = words >= 2 && !has_digit(lines[i]) && words == words_of(lines[i + 1]).size();
        if (!heading) continue;
        lines[i] = centred_over(lines[i], lines[i + 1]);
        // A glyph line cannot hold a Bulgarian word (its Cyrillic letters are
        // symbols): the date column's title is put in here.
        lines[i].replace(QStringLiteral("DATE"), QString::fromUtf8("Дата"));
    }
    return lines.join('\n');
}

TableWindowView::TableWindowView(std::function<void(QWidget*)> print, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form11");
    setWindowTitle("Efemeridi");
    QAction* p = menuBar()->addAction(caption_of("Form11", "Print"));
    p->setObjectName("Print");
    connect(p, &QAction::triggered, this, [this, print] { print(this); });
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    // Lines never wrap: a long line scrolls sideways, so the columns of a
    // table stay columns.
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(Text1);
    show_font();
    fit_width();
}

void TableWindowView::set_zoom(double zoom) {
    zoom_ = zoom;
    show_font();
    fit_width();
}

void TableWindowView::show_font() {
    // A fixed-width font in every table, so columns line up; glyph letters
    // become symbols, which the fixed-width font mostly has and the symbol
    // font supplies otherwise.
    QFont f;
    if (is_glyph_font(shown_font_) || shown_font_.empty()) {
        f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Symbola")});
    } else {
        f.setFamilies({qstr(shown_font_), QStringLiteral("DejaVu Sans Mono")});
    }
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSizeF(zoomed_points(font_size_, zoom_, this));
    Text1->setFont(f);
}

void TableWindowView::fit_width() {
    // Wide enough for the widest line where the screen allows, never
    // narrower than the window was designed.
    const QFontMetricsF fm(Text1->font());
    double widest = 0;
    for (const QString& line : Text1->toPlainText().split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    const int chrome = 2 * Text1->frameWidth() + static_cast<int>(2 * Text1->document()->documentMargin()) +
                       Text1->verticalScrollBar()->sizeHint().width() + 2;
    int width = std::max(static_cast<int>(std::lround(10590 / 15.0 * zoom_)), static_cast<int>(std::ceil(widest)) + chrome);
    const int height = static_cast<int>(std::lround(7050 / 15.0 * zoom_)) + menuBar()->sizeHint().height();
    // Never past the screen with its frame: the text scrolls instead.
    const QSize room = room_inside_frame(this);
    setFixedSize(std::min(width, room.width()), std::min(height, room.height()));
}

void TableWindowView::enlarge_heading_symbols() {
    // The points' symbols of the fixed-width font are drawn smaller than its
    // signs; in the column headings they are set a quarter larger, and the
    // blank after each a quarter smaller, so every column keeps its place.
    const double size = Text1->font().pointSizeF();
    QTextCharFormat larger, smaller;
    larger.setFontPointSize(size * 1.25);
    smaller.setFontPointSize(size * 0.75);
    for (QTextBlock b = Text1->document()->begin(); b.isValid(); b = b.next()) {
        const QString line = b.text();
        if (!line.startsWith(QString::fromUtf8("    Дата"))) continue;
        for (qsizetype i = 8; i < line.size(); ++i) {
            if (!line[i].isSymbol()) continue;
            QTextCursor cursor(b);
            cursor.setPosition(b.position() + static_cast<int>(i));
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(larger);
            if (i + 1 >= line.size() || line[i + 1] != ' ') continue;
            cursor.clearSelection();
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(smaller);
        }
    }
}

TextPages TableWindowView::pages() const {
    TextPages p;
    p.heading = qstr(heading_);
    p.lines = Text1->toPlainText().split('\n');
    while (!p.lines.isEmpty() && p.lines.back().trimmed().isEmpty()) p.lines.removeLast();
    p.font = Text1->font();
    return p;
}

void TableWindowView::show_state(const TableWindow& state) {
    setWindowTitle(qstr(state.caption));
    const std::string period = table_period(state.text);
    heading_ = (state.person.empty() ? "" : state.person + " — ") + state.caption + (period.empty() ? "" : " — " + period);
    // Text1 is editable; a new table replaces whatever was typed into it.
    if (state.runs != shown_runs_ || state.text != shown_text_ || state.font != shown_font_) {
        font_size_ = state.font_size;
        shown_font_ = state.font;
        show_font();
        Text1->setPlainText(table_shown_text(state.text, state.font));
        if (is_glyph_font(state.font)) enlarge_heading_symbols();
        shown_text_ = state.text;
        shown_runs_ = state.runs;
        fit_width();
    }
    if (state.visible && !isVisible()) show();
    if (state.visible) raise();
}
