#include "ui/fonts.h"

#include <QStringList>

#include "core/glyphs.h"

QFont symbol_font(double point_size, bool monospace) {
    QFont f;
    if (monospace)
        f.setFamilies(QStringList{"DejaVu Sans Mono", "Symbola", "DejaVu Sans"});
    else
        f.setFamilies(QStringList{"DejaVu Sans", "Symbola"});
    f.setPointSizeF(point_size);
    return f;
}

QString shown_text(const std::string& text, const std::string& font) {
    return qstr(glyphs_to_unicode(text, font));
}
