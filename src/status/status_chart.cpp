// The status table as the chart receives it, and the chart as a drawing.
#include <algorithm>
#include <cmath>

#include "core/ephemeris.h"
#include "core/textnum.h"
#include "status/status.h"

const std::array<const char*, 13> kStatusSeriesNames = {
    "",       "Меркурий", "Венера", "Марс", "Юпитер", "Сатурн", "Уран",
    "Нептун", "Плутон",   "Слънце", "Луна", "Асценд", "МС"};

StatusChart graph_stat(const StatusTable& sstatus, const std::array<int, 13>& izbor, double mjdt1, double mjdt2,
                       int knum) {
    StatusChart chart;
    const double step = (mjdt2 - mjdt1) / knum;
    for (int n = 0; n <= knum; ++n) chart.labels.push_back(status_time_label(mjdt1 + step * n));
    for (int p = 1; p <= 12; ++p) {
        if (izbor[p] != 1) continue;
        StatusChart::Series series;
        series.point = p;
        series.name = kStatusSeriesNames[p];
        for (int n = 1; n <= knum; ++n) series.values.push_back(sstatus[n][p]);
        chart.series.push_back(std::move(series));
    }
    for (int c = 1; c <= 12; ++c)
        chart.column_labels[c] = c <= static_cast<int>(chart.series.size()) ? chart.series[c - 1].name : " ";
    chart.axis_labels = chart.labels;
    return chart;
}

std::string status_local_label(double mjd, int zone, DeltaT kind) {
    // The dialog added the delta T of the typed year: take it off with the
    // delta T of the local date's year (found from a first guess).
    const auto local = [&](int year) { return mjd - (zone + delta_t_of_dynamical(kind, year, mjd)) / 24; };
    int day, month, year;
    double hour;
    mjd_date(mjd, day, month, year, hour);
    mjd_date(local(year), day, month, year, hour);
    return status_time_label(local(year));
}

void set_status_local_time(StatusChart& chart, const StatusParams& p, int zone, const std::string& name,
                           DeltaT kind) {
    const double step = (p.mjdt2 - p.mjdt1) / p.knum;
    chart.axis_labels.clear();
    for (int n = 0; n <= p.knum; ++n)
        chart.axis_labels.push_back(status_local_label(p.mjdt1 + step * n, zone, kind));
    const char* technique = p.tr_flag == kStatusDirections ? "Дирекции"
                            : p.tr_flag == kStatusBoth     ? "Дирекции+Транзити"
                                                           : "Транзити";
    const std::string zone_text = (zone > 0 ? "+" : "") + std::to_string(zone);
    chart.heading = (name.empty() ? "" : name + " · ") + chart.axis_labels.front() + " – " +
                    chart.axis_labels.back() + " (зона " + zone_text + ") · " + technique;
}

Rgb status_series_color(int series_index) {
    static constexpr Rgb kColors[] = {
        {31, 119, 180}, {214, 39, 40},  {44, 160, 44},  {255, 127, 14}, {148, 103, 189}, {140, 86, 75},
        {227, 119, 194}, {127, 127, 127}, {188, 189, 34}, {23, 190, 207}, {0, 0, 128},    {128, 0, 0}};
    return kColors[static_cast<std::size_t>(series_index) % std::size(kColors)];
}

std::vector<int> status_axis_rows(int rows, int max_labels) {
    std::vector<int> out;
    if (rows <= 0) return out;
    if (rows <= max_labels || max_labels < 2) {
        for (int n = 0; n < std::min(rows, std::max(max_labels, 1)); ++n) out.push_back(n);
        return out;
    }
    for (int i = 0; i < max_labels; ++i)
        out.push_back(static_cast<int>(std::lround(static_cast<double>(i) * (rows - 1) / (max_labels - 1))));
    return out;
}

namespace {

// Plot area and text sizes in the 1000 x 1000 square.
constexpr double kLeft = 110, kRight = 930, kTop = 70, kBottom = 780;
constexpr double kTextPt = 4.5;
constexpr double kTextHeight = kTextPt * 96 / 72 * 1000 / 369.0;  // user units
constexpr double kCharWidth = kTextHeight * 0.62;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrid{215, 215, 215};

void line(DisplayList& d, double x1, double y1, double x2, double y2, Rgb color, int width = 1, int style = 0) {
    add_line(d, x1, y1, x2, y2, color, width, style);
}

void text(DisplayList& d, double x, double y, const std::string& t, double size = kTextPt) {
    add_text(d, x, y, "Arial", size, t);
}

// Characters of a UTF-8 text (for placing it).
double text_width(const std::string& t) {
    double n = 0;
    for (unsigned char c : t)
        if ((c & 0xC0) != 0x80) ++n;
    return n * kCharWidth;
}

// Round steps of 1, 2 or 5 times a power of ten, about six of them.
double nice_step(double span) {
    const double raw = span / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

}  // namespace

DisplayList draw_status_chart(const StatusChart& chart) {
    DisplayList d;
    d.left = 0, d.top = 0, d.right = 1000, d.bottom = 1000;
    text(d, kLeft, 15, chart.heading.empty() ? std::string("Статус t1-t2") : chart.heading, 6);

    double low = 0, high = 0;
    for (const auto& s : chart.series)
        for (double v : s.values)
            if (std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
    if (high - low < 1e-9) low -= 1, high += 1;
    const double step = nice_step(high - low);
    low = std::floor(low / step) * step;
    high = std::ceil(high / step) * step;
    const auto y_of = [&](double v) { return kBottom - (v - low) / (high - low) * (kBottom - kTop); };
    const int last_row = std::max(1, static_cast<int>(chart.labels.size()) - 1);
    const auto x_of = [&](int n) { return kLeft + (kRight - kLeft) * n / last_row; };

    // Value axis: grid, labels, zero line.
    for (double v = low; v <= high + step / 2; v += step) {
        const double y = y_of(v);
        line(d, kLeft, y, kRight, y, kGrid);
        const std::string label = general_number(std::fabs(v) < step / 1e6 ? 0 : v, 6);
        text(d, kLeft - 12 - text_width(label), y - kTextHeight / 2, label);
    }
    line(d, kLeft, y_of(0), kRight, y_of(0), kBlack, 2);
    line(d, kLeft, kTop, kLeft, kBottom, kBlack);
    line(d, kLeft, kBottom, kRight, kBottom, kBlack);

    // Time axis: a few labels, date above time.
    for (int n : status_axis_rows(static_cast<int>(chart.labels.size()), 6)) {
        const double x = x_of(n);
        line(d, x, kBottom, x, kBottom + 10, kBlack);
        const std::string& label = chart.axis_labels.size() == chart.labels.size() ? chart.axis_labels[n]
                                                                                    : chart.labels[n];
        const std::size_t blank = label.find(' ');
        const std::string date = label.substr(0, blank);
        const std::string time = blank == std::string::npos ? std::string() : label.substr(blank + 1);
        const double left = std::clamp(x - text_width(date) / 2, 0.0, 1000 - text_width(date));
        text(d, left, kBottom + 16, date);
        text(d, left + (text_width(date) - text_width(time)) / 2, kBottom + 18 + kTextHeight, time);
    }

    // Series: rows 1..knum.
    for (std::size_t c = 0; c < chart.series.size(); ++c) {
        const auto& v = chart.series[c].values;
        for (std::size_t k = 1; k < v.size(); ++k)
            if (std::isfinite(v[k - 1]) && std::isfinite(v[k]))
                line(d, x_of(static_cast<int>(k)), y_of(v[k - 1]), x_of(static_cast<int>(k) + 1), y_of(v[k]),
                     status_series_color(static_cast<int>(c)), 1);
        if (v.size() == 1) {  // a single step: a short mark at its row
            const double x = x_of(1), y = y_of(v[0]);
            line(d, x - 6, y, x + 6, y, status_series_color(static_cast<int>(c)), 3);
        }
    }

    // Legend: four entries to a row under the time labels.
    for (std::size_t c = 0; c < chart.series.size(); ++c) {
        const double x = kLeft + 215.0 * static_cast<double>(c % 4);
        const double y = kBottom + 95 + 40.0 * static_cast<double>(c / 4);
        line(d, x, y + kTextHeight / 2, x + 40, y + kTextHeight / 2, status_series_color(static_cast<int>(c)), 3);
        text(d, x + 50, y, chart.series[c].name);
    }
    return d;
}
