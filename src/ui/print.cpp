#include "ui/print.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QMainWindow>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>

#include "render/paint.h"

QWidget* printed_content(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    return main && main->centralWidget() ? main->centralWidget() : window;
}

bool prints_landscape(QWidget* window) {
    const QSize size = printed_content(window)->size();
    return size.width() > size.height();
}

QFont caption_font() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(9);
    return f;
}

double caption_strip_height(const QString& caption, const QPaintDevice* device) {
    if (caption.isEmpty()) return 0;
    const QFont f = caption_font();
    const QFontMetricsF fm = device ? QFontMetricsF(f, device) : QFontMetricsF(f);
    return fm.lineSpacing() * 1.8;
}

void draw_caption_line(QPainter& painter, const QRectF& box, const QString& caption) {
    const QFont f = caption_font();
    painter.save();
    painter.setFont(f);
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    const QFontMetricsF fm(f, painter.device());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(caption, Qt::ElideRight, box.width()));
    painter.restore();
}

void draw_on_page(QPainter& painter, QWidget* window, const QString& caption) {
    QWidget* content = printed_content(window);
    const QSize size = content->size();
    if (size.isEmpty()) return;
    const QRect page = painter.viewport();
    const double top = caption_strip_height(caption, painter.device());
    if (top > 0) draw_caption_line(painter, QRectF(0, 0, page.width(), top), caption);
    const double scale = std::min(static_cast<double>(page.width()) / size.width(),
                                  (page.height() - top) / size.height());
    painter.save();
    painter.translate(0, top);
    painter.scale(scale, scale);
    // The widgets paint themselves through this painter: fonts and lines are
    // drawn for the device, not copied from the screen.
    content->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
}

namespace {

// Draws with `draw` into an A4 PDF in memory, then writes it by the
// program's one writer.
QString write_pdf_drawn(bool landscape, const std::function<void(QPainter&)>& draw, const QString& file,
                        double margin_mm = 0) {
    QByteArray bytes;
    bool drawn = false;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (margin_mm > 0)
            pdf.setPageMargins(QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm), QPageLayout::Millimeter);
        pdf.setCreator(QStringLiteral("Zodikon"));
        QPainter p;
        drawn = p.begin(&pdf);
        if (drawn) {
            draw(p);
            drawn = p.end();
        }
    }
    if (!drawn || bytes.isEmpty()) return QString::fromUtf8("изображението не можа да бъде начертано");
    return qstr(write_file_atomically(file, bytes));
}

qsizetype widest_line(const QStringList& lines) {
    qsizetype widest = 0;
    for (const QString& l : lines) widest = std::max(widest, l.size());
    return widest;
}

}  // namespace

QString write_pdf(QWidget* window, const QString& file, const QString& caption) {
    return write_pdf_drawn(prints_landscape(window), [window, caption](QPainter& p) { draw_on_page(p, window, caption); },
                           file);
}

bool picture_prints_landscape(const DisplayList& picture) { return picture.width_px > picture.height_px; }

void draw_picture_on_page(QPainter& painter, const DisplayList& picture) {
    if (picture.width_px <= 0 || picture.height_px <= 0) return;
    const QRect page = painter.viewport();
    const double scale = std::min(page.width() / picture.width_px, page.height() / picture.height_px);
    paint(picture, painter, QRectF(0, 0, picture.width_px * scale, picture.height_px * scale));
}

QString write_picture_pdf(const DisplayList& picture, const QString& file) {
    return write_pdf_drawn(picture_prints_landscape(picture), [&picture](QPainter& p) { draw_picture_on_page(p, picture); },
                           file);
}

bool prints_landscape(const TextPages& text) { return widest_line(text.lines) > 110; }

int draw_text_pages(QPainter& painter, const TextPages& text) {
    const QRect page = painter.viewport();
    QPaintDevice* device = painter.device();
    // The body's size: the widest line fits the page's width.
    QFont body = text.font;
    body.setPointSizeF(9);
    while (body.pointSizeF() > 4) {
        const QFontMetricsF fm(body, device);
        double widest = 0;
        for (const QString& l : text.lines) widest = std::max(widest, fm.horizontalAdvance(l));
        if (widest <= page.width()) break;
        body.setPointSizeF(body.pointSizeF() - 0.25);
    }
    QFont head(QStringLiteral("DejaVu Sans"));
    head.setPointSizeF(9);
    head.setBold(true);
    const QFontMetricsF body_fm(body, device), head_fm(head, device);
    const double head_height = head_fm.lineSpacing() * 1.8;
    const int per_page = std::max(1, static_cast<int>((page.height() - head_height) / body_fm.lineSpacing()));
    const int pages = std::max(1, static_cast<int>((text.lines.size() + per_page - 1) / per_page));
    auto* paged = dynamic_cast<QPagedPaintDevice*>(device);
    for (int k = 0; k < pages; ++k) {
        if (k > 0 && paged) paged->newPage();
        painter.setFont(head);
        const QString number = QStringLiteral("стр. %1 от %2").arg(k + 1).arg(pages);
        const double number_width = head_fm.horizontalAdvance(number);
        const QString heading =
            head_fm.elidedText(text.heading, Qt::ElideRight, page.width() - number_width - head_fm.averageCharWidth() * 2);
        painter.drawText(QPointF(0, head_fm.ascent()), heading);
        painter.drawText(QPointF(page.width() - number_width, head_fm.ascent()), number);
        const double rule = head_fm.lineSpacing() * 1.3;
        painter.drawLine(QPointF(0, rule), QPointF(page.width(), rule));
        painter.setFont(body);
        for (int i = 0; i < per_page; ++i) {
            const qsizetype line = static_cast<qsizetype>(k) * per_page + i;
            if (line >= text.lines.size()) break;
            painter.drawText(QPointF(0, head_height + i * body_fm.lineSpacing() + body_fm.ascent()), text.lines[line]);
        }
    }
    return pages;
}

QString write_pdf(const TextPages& text, const QString& file) {
    // The margins a printer's own would give.
    return write_pdf_drawn(prints_landscape(text), [&text](QPainter& p) { draw_text_pages(p, text); }, file, 12);
}
