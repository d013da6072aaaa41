#include "ui/fonts.h"

#include <fontconfig/fontconfig.h>

#include <thread>

#include <QFontMetricsF>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "core/glyphs.h"

QFont symbol_font(double point_size) {
    QFont f;
    f.setFamilies(QStringList{"DejaVu Sans", "Symbola"});
    f.setPointSizeF(point_size);
    return f;
}

void widen_symbols_to_columns(QPlainTextEdit* pane) {
    const QFontMetricsF fm(pane->font());
    const double digit = fm.horizontalAdvance(QLatin1Char('0'));
    const double blank = fm.horizontalAdvance(QLatin1Char(' '));
    const double width = 3 * digit + blank - 30.0 / 9.0 * blank;
    QTextDocument* doc = pane->document();
    QTextCursor c(doc);
    c.beginEditBlock();
    const QString text = doc->toPlainText();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.unicode() < 0x2000 || ch.isSpace()) continue;
        const double extra = width - fm.horizontalAdvance(ch);
        if (extra <= 0) continue;
        QTextCharFormat f;
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(extra);
        c.setPosition(static_cast<int>(i));
        c.setPosition(static_cast<int>(i) + 1, QTextCursor::KeepAnchor);
        c.mergeCharFormat(f);
    }
    c.endEditBlock();
}

QString shown_text(const std::string& text, const std::string& font) {
    return qstr(glyphs_to_unicode(text, font));
}

namespace {
std::thread& font_configuration_reader() {
    static std::thread reader;
    return reader;
}
}  // namespace

void read_font_configuration_ahead() {
    if (!font_configuration_reader().joinable()) font_configuration_reader() = std::thread([] { FcInit(); });
}

void wait_for_font_configuration() {
    if (font_configuration_reader().joinable()) font_configuration_reader().join();
}
