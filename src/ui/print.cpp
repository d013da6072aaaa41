#include "ui/print.h"

#include <QMainWindow>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

QWidget* printed_content(QWidget* window) {
    auto* main = qobject_cast<QMainWindow*>(window);
    return main && main->centralWidget() ? main->centralWidget() : window;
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

QString write_pdf(QWidget* window, const QString& file) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    bool drawn = false;
    {
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setCreator(QStringLiteral("Zodikon"));
        QPainter p;
        drawn = p.begin(&pdf);
        if (drawn) {
            draw_on_page(p, window);
            drawn = p.end();
        }
    }
    if (!drawn || out.error() != QFileDevice::NoError) {
        const QString why = out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("drawing failed");
        out.cancelWriting();
        return why;
    }
    if (!out.commit()) return out.errorString();
    return {};
}
