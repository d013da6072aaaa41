#pragma once
#include <QWidget>

#include "drawing/display_list.h"

// Picture1: paints the Session's wheel display list.
class WheelView : public QWidget {
    Q_OBJECT
public:
    WheelView(const DisplayList& list, QWidget* parent) : QWidget(parent), list_(list) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const DisplayList& list_;
};
