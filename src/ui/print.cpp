#include "ui/print.h"

#include <QBuffer>
#include <QMainWindow>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

#include "render/paint.h"

QWidget* printed_content(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    return main && main->centralWidget() ? main->centralWidget() : window;
}

bool prints_landscape(QWidget* window) {
    const QSize size = printed_content(window)->size();
    return size.width() > size.height();
}

void draw_on_page(QPainter& painter, QWidget* window) {
    QWidget* content = printed_content(window);
    const QSize size = content->size();
    if (size.isEmpty()) return;
    const QRect page = painter.viewport();
    const double scale = std::min(static_cast<double>(page.width()) / size.width(),
                                  static_cast<double>(page.height()) / size.height());
    painter.save();
    painter.scale(scale, scale);
    // The widgets paint themselves through this painter: fonts and lines are
    // drawn for the device, not copied from the screen.
    content->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.restore();
}

bool picture_prints_landscape(const DisplayList& picture) { return picture.width_px > picture.height_px; }

void draw_picture_on_page(QPainter& painter, const DisplayList& picture) {
    if (picture.width_px <= 0 || picture.height_px <= 0) return;
    const QRect page = painter.viewport();
    const double scale = std::min(page.width() / picture.width_px, page.height() / picture.height_px);
    paint(picture, painter, QRectF(0, 0, picture.width_px * scale, picture.height_px * scale));
}

QString write_picture_pdf(const DisplayList& picture, const QString& file) {
    QByteArray bytes;
    bool drawn = false;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(picture_prints_landscape(picture) ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setCreator(QStringLiteral("Zodikon"));
        QPainter p;
        drawn = p.begin(&pdf);
        if (drawn) {
            draw_picture_on_page(p, picture);
            drawn = p.end();
        }
    }
    if (!drawn || bytes.isEmpty()) return QStringLiteral("drawing failed");
    return qstr(write_file_atomically(file, bytes));
}

QString write_pdf(QWidget* window, const QString& file) {
    // Drawn into memory, then written by the program's one writer.
    QByteArray bytes;
    bool drawn = false;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(prints_landscape(window) ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setCreator(QStringLiteral("Zodikon"));
        QPainter p;
        drawn = p.begin(&pdf);
        if (drawn) {
            draw_on_page(p, window);
            drawn = p.end();
        }
    }
    if (!drawn || bytes.isEmpty()) return QStringLiteral("drawing failed");
    return qstr(write_file_atomically(file, bytes));
}
