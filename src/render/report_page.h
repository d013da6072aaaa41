// The chart report on paper and in files: measured with the fonts the painter
// draws it in, painted by paint(), written as PDF or SVG, printed.
#pragma once
#include <QPainter>
#include <QRectF>
#include <QString>

#include <string>

#include "report/report.h"

// Measures texts as paint() draws them on a page of the report.
class PaintedTextMeasure : public TextMeasure {
public:
    TextExtent measure(const std::string& font, double size_pt, const std::string& text) const override;
};

// The report's page painted onto `page` (the device's whole page).
void paint_report(const ChartReport& report, QPainter& painter, const QRectF& page);
// Paints onto a device begun by `painter` (a printer), filling its page.
void paint_report_on_device(const ChartReport& report, QPainter& painter);

// Writes the report as one A4 page of PDF, or as SVG of that size, by the
// file's ending, completely or not at all; `title` goes into the file's
// description.  Empty on success, else the reason (the file not named).
std::string export_report(const ChartReport& report, const std::string& file, const std::string& title);
