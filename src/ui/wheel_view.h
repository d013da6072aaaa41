#pragma once
#include <QWidget>

#include "drawing/display_list.h"

// Picture1: paints the Session's wheel display list, fitted whole into the
// box, with crowded glyphs spread apart when the user asks for it.
class WheelView : public QWidget {
    Q_OBJECT
public:
    WheelView(const DisplayList& list, QWidget* parent) : QWidget(parent), list_(list) {}
    void set_spread(bool spread);
    bool spread() const { return spread_; }
    // The drawing as this view shows it.
    DisplayList shown() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const DisplayList& list_;
    bool spread_ = false;
};
