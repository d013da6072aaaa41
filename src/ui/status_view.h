// The status dialog `Dialogt1t2` and the status window `formt1t2`.
#pragma once
#include <QDialog>
#include <QMainWindow>
#include <memory>

#include "ui/window_views.h"

class QChart;
class QChartView;

// Every control is named as in the control table; what the user types,
// ticks or presses goes through the host.
class Dialogt1t2View : public QDialog, public WindowView {
    Q_OBJECT
public:
    explicit Dialogt1t2View(ViewHost& host);
    void show_state() override;

private:
    ViewHost& host_;
};

// The chart of the selected points' statuses over the interval.
class Formt1t2View : public QMainWindow, public WindowView {
    Q_OBJECT
public:
    explicit Formt1t2View(ViewHost& host);
    void show_state() override;
    QChartView* chart_view() const { return MSChart1; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_chart();
    void fill_chart();
    void copy_to_clipboard();

    ViewHost& host_;
    QChartView* MSChart1 = nullptr;
    int shown_runs_ = 0;
};

// The view of `window` when it is one of the two, else null.
std::unique_ptr<WindowView> make_status_view(const std::string& window, ViewHost& host);
