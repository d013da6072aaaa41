#include "render/report_page.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <filesystem>
#include <string_view>

#include "core/atomic_file.h"
#include "core/glyphs.h"
#include "render/devices.h"
#include "render/paint.h"

namespace {

bool has_symbol(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x2100) return true;
    return false;
}

}  // namespace

TextExtent PaintedTextMeasure::measure(const std::string& font, double size_pt, const std::string& text) const {
    // As paint() sizes it: points at 96 dots per inch, texts with symbols at
    // the symbol scale; measured large and scaled, as the hinting is off.
    constexpr int kMeasurePx = 100;
    QFont f = display_font(font);
    f.setPixelSize(kMeasurePx);
    const QFontMetricsF fm(f);
    const QString shown = qstr(glyphs_to_unicode(text, font));
    double px = size_pt * 96.0 / 72.0;
    if (has_symbol(shown)) px *= kSymbolScale;
    const double k = px / kMeasurePx * 25.4 / 96.0;
    // The ink may reach past the advance (a symbol's overhang): the wider of the two.
    const double width = std::max(fm.horizontalAdvance(shown), fm.boundingRect(shown).right());
    return {width * k, fm.height() * k};
}

void paint_report(const ChartReport& report, QPainter& painter, const QRectF& page) { paint(report.page, painter, page); }

void paint_report_on_device(const ChartReport& report, QPainter& painter) {
    const QRect vp = painter.viewport();
    // The page's own shape, centred on the device's page.
    const double k = std::min(vp.width() / report.page.width_px, vp.height() / report.page.height_px);
    const double w = report.page.width_px * k, h = report.page.height_px * k;
    paint_report(report, painter, QRectF(vp.left() + (vp.width() - w) / 2, vp.top() + (vp.height() - h) / 2, w, h));
}

std::string export_report(const ChartReport& report, const std::string& file, const std::string& title) {
    const std::string type = report_file_type(file);
    if (type.empty()) return "the name must end in .pdf or .svg";
    if (!ensure_gui_application()) return "no graphics available";
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    bool drawn = false;
    QString why;
    if (type == "svg") {
        const QSize size(qRound(report.page.width_px), qRound(report.page.height_px));
        drawn = draw_svg(size, [&](QPainter& p) { paint_report(report, p, QRectF(QPointF(), QSizeF(size))); }, out,
                         why);
    } else {
        QPdfWriter pdf(&out);
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setCreator(QStringLiteral("Zodikon"));
        pdf.setTitle(qstr(title));
        QPainter painter;
        if (painter.begin(&pdf)) {
            paint_report_on_device(report, painter);
            drawn = painter.end();
        }
    }
    out.close();
    if (!drawn || bytes.isEmpty()) return why.isEmpty() ? std::string("изображението не можа да бъде начертано") : why.toStdString();
    // The name's own bytes: one that is not UTF-8 must not become another name.
    return write_file_atomically(std::filesystem::path(file),
                                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}
