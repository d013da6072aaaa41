#pragma once
#include <QMainWindow>
#include <QWidget>

#include "ui/window_views.h"
#include "graphs/transit_graphs.h"

// The picture of the graph window: the graph and its legend, painted from
// the Session, with a tooltip naming the bar under the mouse.
class GraphPictureWidget : public QWidget {
    Q_OBJECT
public:
    GraphPictureWidget(const GraphWindow& state, QWidget* parent);
    // The tooltip text at a point of the widget ("" when no bar is there).
    QString tooltip_at(QPointF pos) const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    const GraphWindow& state_;
};

// Form1: the modeless graph window, created by the first graph and reused.
class GraphWindowView : public QMainWindow, public WindowView {
    Q_OBJECT
public:
    explicit GraphWindowView(ViewHost& host);
    void show_state() override;
    GraphPictureWidget* picture() const { return picture_; }

private:
    ViewHost& host_;
    GraphPictureWidget* picture_;
    int shown_runs_ = -1;
};
