#include "status_chart/status_chart_door.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

QWidget* make_chart(QWidget* parent) {
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void draw_chart(QWidget* view, const StatusChartPicture* picture) {
    auto* chart = new QChart;
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(10, 10, 10, 10));
    if (!picture->title.isEmpty()) chart->setTitle(picture->title);

    auto* time_axis = new QCategoryAxis;
    time_axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    time_axis->setRange(0, picture->last_row);
    time_axis->setStartValue(0);
    for (const auto& [label, row] : picture->time_labels) time_axis->append(label, row);
    auto* value_axis = new QValueAxis;
    chart->addAxis(time_axis, Qt::AlignBottom);
    chart->addAxis(value_axis, Qt::AlignLeft);

    // The zero line first, under the series.
    auto* zero = new QLineSeries;
    zero->setName("0");
    zero->setPen(QPen(Qt::black, 1.5));
    zero->append(0, 0);
    zero->append(picture->last_row, 0);
    chart->addSeries(zero);
    zero->attachAxis(time_axis);
    zero->attachAxis(value_axis);
    for (QLegendMarker* m : chart->legend()->markers(zero)) m->setVisible(false);
    double low = 0, high = 0;
    for (const StatusChartLine& line : picture->lines) {
        auto* series = new QLineSeries;
        series->setName(line.name);
        series->setColor(line.color);
        for (const QPointF& p : line.points) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
        series->replace(line.points);
        chart->addSeries(series);
        series->attachAxis(time_axis);
        series->attachAxis(value_axis);
    }
    if (high - low < 1e-9) low -= 1, high += 1;
    value_axis->setRange(low, high);
    value_axis->applyNiceNumbers();

    // The first and last time labels stand centred on the ends of the time
    // axis.  The axis runs on past both ends by half a label (and some air),
    // so that the first is never dropped for want of room beside the value
    // axis, whose width changes with its numbers, nor the last cut at the
    // chart's edge.  The plot's width changes with the window's.
    const QFontMetricsF metrics(time_axis->labelsFont());
    const auto half_width = [&metrics](const QString& label) {
        qreal w = 0;
        for (const QString& line : label.split(QStringLiteral("<br>")))
            w = std::max(w, metrics.horizontalAdvance(line));
        return w / 2 + metrics.averageCharWidth();
    };
    const qreal half_first = picture->time_labels.empty() ? 0 : half_width(picture->time_labels.front().first);
    const qreal half_last = picture->time_labels.empty() ? 0 : half_width(picture->time_labels.back().first);
    const int last_row = picture->last_row;
    const auto fit_time_axis = [time_axis, half_first, half_last, last_row](const QRectF& plot) {
        const qreal room = plot.width() - half_first - half_last;
        if (room <= 1) return;
        const qreal rows_per_px = last_row / room;
        const qreal low_row = -half_first * rows_per_px, high_row = last_row + half_last * rows_per_px;
        if (std::abs(time_axis->min() - low_row) > 1e-9 || std::abs(time_axis->max() - high_row) > 1e-9)
            time_axis->setRange(low_row, high_row);
    };
    QObject::connect(chart, &QChart::plotAreaChanged, time_axis, fit_time_axis);

    auto* chart_view = static_cast<QChartView*>(view);
    QChart* old = chart_view->chart();
    chart_view->setChart(chart);
    delete old;
}

constexpr StatusChartModule kDoor{make_chart, draw_chart};

}  // namespace

ZK_MODULE_ABI(kStatusChartModuleAbi);

ZK_DOOR_EXPORT const StatusChartModule* zk_status_chart_door() { return &kDoor; }
