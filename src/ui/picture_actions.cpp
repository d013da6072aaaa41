#include "ui/picture_actions.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "render/paint.h"
#include "ui/print.h"

namespace {

// The size of a drawn picture: as large as the window shows it, and never
// smaller than the drawing's own size.
int width_of(const DisplayList& list, const QWidget* widget) {
    const int w = widget ? widget->width() : 0;
    return std::max({w, static_cast<int>(list.width_px > 0 ? list.width_px : kPictureBoxPx), 1});
}

// The height of the caption strip over a widget's picture (0 without one).
int caption_strip_px(const QString& caption) { return static_cast<int>(caption_strip_height(caption) + 0.5); }

// A widget drawing itself, under its caption.
void draw_widget(QPainter& p, QWidget* widget, const QString& caption) {
    const int strip = caption_strip_px(caption);
    if (strip > 0) draw_caption_line(p, QRectF(4, 0, widget->width() - 8, strip), caption);
    p.save();
    p.translate(0, strip);
    widget->render(&p);
    p.restore();
}

QImage widget_image(QWidget* widget, const QString& caption) {
    if (caption.isEmpty()) return widget->grab().toImage();
    QImage image(widget->width(), widget->height() + caption_strip_px(caption), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    draw_widget(p, widget, caption);
    return image;
}

// A widget drawing itself into the file's format.
QString save_widget(QWidget* widget, const QString& caption, const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    const QSize size(widget->width(), widget->height() + caption_strip_px(caption));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    bool drawn = false;
    QString why;
    if (suffix == "png") {
        drawn = widget_image(widget, caption).save(&out, "PNG");
    } else {
        drawn = draw_vector_picture(suffix, size, [widget, &caption](QPainter& p) { draw_widget(p, widget, caption); },
                                    out, &why);
    }
    out.close();
    if (!drawn || bytes.isEmpty()) return why.isEmpty() ? QString::fromUtf8("изображението не можа да бъде начертано") : why;
    return qstr(write_file_atomically(file, bytes));
}

QString caption_of(const PictureSource& picture) { return picture.caption ? picture.caption() : QString(); }

}  // namespace

QString save_picture(const PictureSource& picture, const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != "png" && suffix != "svg" && suffix != "pdf")
        return QString::fromUtf8("името трябва да завършва на .png, .svg или .pdf");
    if (picture.list) {
        const DisplayList list = picture.list();
        return qstr(export_wheel(list, file.toStdString(), std::min(width_of(list, picture.widget), kMaxPngSidePx)));
    }
    return picture.widget ? save_widget(picture.widget, caption_of(picture), file) : QStringLiteral("nothing to draw");
}

void copy_picture(const PictureSource& picture) {
    QImage image;
    if (picture.list) {
        const DisplayList list = picture.list();
        image = render_wheel_image(list, width_of(list, picture.widget));
    } else {
        image = widget_image(picture.widget, caption_of(picture));
    }
    QGuiApplication::clipboard()->setImage(image);
}

void add_picture_actions(QMenuBar* menu, QWidget* window, const PictureSource& picture, bool with_copy) {
    QAction* save = menu->addAction(QString::fromUtf8("Запиши като картина..."));
    save->setObjectName("SavePicture");
    QObject::connect(save, &QAction::triggered, window, [window, picture] {
        const QString file = QFileDialog::getSaveFileName(
            window, QString::fromUtf8("Запиши като картина"), QStringLiteral("zodikon.png"),
            QStringLiteral("PNG (*.png);;SVG (*.svg);;PDF (*.pdf)"));
        if (file.isEmpty()) return;
        const QString why = save_picture(picture, file);
        if (!why.isEmpty())
            QMessageBox::warning(window, QString::fromUtf8("Запиши като картина"),
                                 QString::fromUtf8("Файлът \"%1\" не може да бъде записан: %2").arg(file, why));
    });
    if (!with_copy) return;
    QAction* copy = menu->addAction(QString::fromUtf8("Копирай"));
    copy->setObjectName("CopyPicture");
    QObject::connect(copy, &QAction::triggered, window, [picture] { copy_picture(picture); });
}
