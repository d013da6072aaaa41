#include "ui/wheel_view.h"

#include <QPainter>

#include "render/paint.h"

void WheelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(list_, p, QRectF(rect()));
}
