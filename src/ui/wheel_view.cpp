/*
 * Paints the kept display list fitted to the widget, spreading glyphs on a copy so that `list_`
 * keeps its positions.
 */
#include "ui/wheel_view.h"

#include <QPainter>

#include "drawing/wheel.h"
#include "render/paint.h"

void WheelView::set_spread(bool spread) {
    spread_ = spread;
    update();
}

DisplayList WheelView::shown() const {
    DisplayList list = list_;
    if (spread_) spread_glyphs(list);
    return list;
}

void WheelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint_fitted(shown(), p, QRectF(rect()));
}
