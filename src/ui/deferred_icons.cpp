#include "ui/deferred_icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

// Stands for the base style's icon until it is drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QStyle* base, QStyle::StandardPixmap sp) : base_(base), sp_(sp) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(p, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // The base style has these icons: nothing needs loading to say so.
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& icon() {
        if (!loaded_) {
            // The style may have been replaced since: ask the one in use.
            QStyle* style = base_ ? base_.data() : QApplication::style();
            icon_ = style->standardIcon(sp_);
            loaded_ = true;
        }
        return icon_;
    }

    QPointer<QStyle> base_;
    QStyle::StandardPixmap sp_;
    QIcon icon_;
    bool loaded_ = false;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const {
    if (sp == SP_ToolBarHorizontalExtensionButton || sp == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIconEngine(baseStyle(), sp));
    return QProxyStyle::standardIcon(sp, option, widget);
}
