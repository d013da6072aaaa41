#include "ui/graph_window.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include "drawing/transit_graphs.h"
#include "render/paint.h"

GraphPictureWidget::GraphPictureWidget(const GraphWindow& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setObjectName("picture");
    setMouseTracking(true);
}

void GraphPictureWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(graph_picture(state_), p, QRectF(rect()));
}

QString GraphPictureWidget::tooltip_at(QPointF pos) const {
    const DisplayList pic = graph_picture(state_);
    if (width() <= 0 || height() <= 0) return {};
    const double x = pic.left + pos.x() * (pic.right - pic.left) / width();
    const double y = pic.top + pos.y() * (pic.bottom - pic.top) / height();
    const GraphBar* bar = bar_at(state_, x, y);
    return bar ? qstr(bar_description(*bar, state_.kind)) : QString();
}

bool GraphPictureWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = tooltip_at(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(e);
}

GraphWindowView::GraphWindowView(ViewHost& host)
    : QMainWindow(host.host_widget(),
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowCloseButtonHint),
      host_(host) {
    setObjectName("Form1");
    QAction* print = menuBar()->addAction("Print");
    print->setObjectName("Print");
    picture_ = new GraphPictureWidget(host.session().Form1, this);
    // The printer gets the window's picture (graph and legend) as shown.
    connect(print, &QAction::triggered, this, [this] { host_.print_widget(picture_); });
    setCentralWidget(picture_);
    const DisplayList pic = graph_picture(host.session().Form1);
    resize(static_cast<int>(pic.width_px), static_cast<int>(pic.height_px) + menuBar()->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void GraphWindowView::show_state() {
    GraphWindow& state = host_.session().Form1;
    setWindowTitle(qstr(state.caption));
    if (state.runs != shown_runs_) {
        picture_->update();
        shown_runs_ = state.runs;
    }
    if (state.visible) {
        if (!isVisible()) show();
        raise();
        state.visible = false;
    }
}
