#include "ui/picture_actions.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "render/paint.h"

namespace {

// The size of a drawn picture: as large as the window shows it, and never
// smaller than the drawing's own size.
int width_of(const DisplayList& list, const QWidget* widget) {
    const int w = widget ? widget->width() : 0;
    return std::max({w, static_cast<int>(list.width_px > 0 ? list.width_px : kPictureBoxPx), 1});
}

// A widget drawing itself into the file's format.
QString save_widget(QWidget* widget, const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    const QSize size = widget->size();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    bool drawn = false;
    QString why;
    if (suffix == "png") {
        drawn = widget->grab().toImage().save(&out, "PNG");
    } else {
        drawn = draw_vector_picture(suffix, size, [widget](QPainter& p) { widget->render(&p); }, out, &why);
    }
    out.close();
    if (!drawn || bytes.isEmpty()) return why.isEmpty() ? QStringLiteral("drawing failed") : why;
    return qstr(write_file_atomically(file, bytes));
}

}  // namespace

QString save_picture(const PictureSource& picture, const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != "png" && suffix != "svg" && suffix != "pdf")
        return QString::fromUtf8("името трябва да завършва на .png, .svg или .pdf");
    if (picture.list) {
        const DisplayList list = picture.list();
        return qstr(export_wheel(list, file.toStdString(), std::min(width_of(list, picture.widget), kMaxPngSidePx)));
    }
    return picture.widget ? save_widget(picture.widget, file) : QStringLiteral("nothing to draw");
}

void copy_picture(const PictureSource& picture) {
    QImage image;
    if (picture.list) {
        const DisplayList list = picture.list();
        image = render_wheel_image(list, width_of(list, picture.widget));
    } else {
        image = picture.widget->grab().toImage();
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
