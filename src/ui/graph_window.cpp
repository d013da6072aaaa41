#include "ui/graph_window.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

#include "report/report.h"
#include "graphs/transit_graphs.h"
#include "render/paint.h"
#include "ui/picture_actions.h"
#include "ui/zoom.h"

namespace {

constexpr double kLargestZoom = 1.4;

}  // namespace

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
    QAction* print = menuBar()->addAction(caption_of("Form1", "Print"));
    print->setObjectName("Print");
    picture_ = new GraphPictureWidget(graphs_part(host.session()).Form1, this);
    // The printer gets the window's picture (graph and legend) as shown, with
    // the person's name and birth data above it.
    connect(print, &QAction::triggered, this, [this] {
        host_.print_picture(captioned_picture(graph_picture(graphs_part(host_.session()).Form1), host_.session()));
    });
    add_picture_actions(menuBar(), this,
                        {[this] { return captioned_picture(graph_picture(graphs_part(host_.session()).Form1), host_.session()); },
                         picture_});
    setCentralWidget(picture_);
    // The graph's 5-point symbols are about 6 pixels high at the window's
    // own size; where the screen has room the window opens larger (the
    // picture scales, fonts with it), and it can be resized.
    const DisplayList pic = graph_picture(graphs_part(host.session()).Form1);
    const int menu = menuBar()->sizeHint().height();
    double zoom = 1;
    // The screen of the main window, which may not be the first one.
    QScreen* screen = host.host_widget()->screen() ? host.host_widget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        // Inside the screen with its title bar; smaller than its own size
        // where the screen is smaller.
        const QSize room = room_inside_frame(this);
        const double fits = std::min(room.width() / pic.width_px, (room.height() - menu) / pic.height_px);
        zoom = std::min(std::clamp(0.9 * fits, 1.0, kLargestZoom), fits);
    }
    resize(static_cast<int>(pic.width_px * zoom), static_cast<int>(pic.height_px * zoom) + menu);
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize outer = size() + frame_extra_of(this);
        move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
             area.top() + std::max(0, (area.height() - outer.height()) / 2));
    }
}

void GraphWindowView::show_state() {
    GraphWindow& state = graphs_part(host_.session()).Form1;
    setWindowTitle(window_caption_of(host_.session(), "Form1"));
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
