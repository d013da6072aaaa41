// The status dialog `Dialogt1t2` and the status window `formt1t2`.
#pragma once
#include <QDialog>
#include <QMainWindow>
#include <memory>

#include "status_chart/status_chart_door.h"
#include "ui/picture_actions.h"
#include "ui/window_views.h"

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

// The module, loaded by the first call; later calls return the same one.
// Null when it cannot be loaded, with `why` saying what went wrong.
const StatusChartModule* load_status_chart_module(QString& why);

// The chart of the selected points' statuses over the interval.
class Formt1t2View : public QMainWindow, public WindowView {
    Q_OBJECT
public:
    explicit Formt1t2View(ViewHost& host);
    void show_state() override;
    // The chart's view, of a type the program itself does not link (it comes
    // with the chart module): code that has it, such as a test, names it.
    template <class View = QChartView>
    View* chart_view() const {
        return qobject_cast<View*>(MSChart1);
    }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool make_chart();
    // The chart as saved and copied: with the person and the birth data above it.
    PictureSource chart_picture();
    void fit_chart();
    void fill_chart();

    ViewHost& host_;
    const StatusChartModule* chart_module_ = nullptr;
    QWidget* MSChart1 = nullptr;  // made by the module when the window is first shown
    int shown_runs_ = 0;
};

// The view of `window` when it is one of the two, else null.
std::unique_ptr<WindowView> make_status_view(const std::string& window, ViewHost& host);
