#include "status_chart/status_chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

ZK_MODULE_ABI(kStatusChartModuleAbi);

__attribute__((visibility("default"))) QWidget* zk_make_status_chart(QWidget* parent) {
    auto* view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

__attribute__((visibility("default"))) void zk_draw_status_chart(QWidget* view, const StatusChartPicture* picture) {
    auto* chart = new QChart;
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Room for the last time label, which stands centred on the right end.
    chart->setMargins(QMargins(10, 10, 40, 10));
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

    auto* chart_view = static_cast<QChartView*>(view);
    QChart* old = chart_view->chart();
    chart_view->setChart(chart);
    delete old;
}
