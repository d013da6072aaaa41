// The chart report: one A4 page with the birth data, the wheel, the positions,
// the house cusps, the aspect grid and the element and modality counts, as a
// display list in millimetres.  The layout is measured, not guessed: every
// text is measured in its font by the caller's measure (the painter's own
// fonts), and the columns take the width their widest cell needs.
#pragma once
#include <string>
#include <vector>

#include "drawing/display_list.h"
#include "session/commands.h"

struct Session;

inline constexpr double kPageWidthMm = 210, kPageHeightMm = 297;
inline constexpr double kPageMarginMm = 12;

// How large a text is painted: its advance width and its line height, in
// millimetres on the page, for a text of `size_pt` points in `font` as a
// display list gives it (glyph letters in a glyph font).
struct TextExtent {
    double width_mm = 0, height_mm = 0;
};
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual TextExtent measure(const std::string& font, double size_pt, const std::string& text) const = 0;
};

struct ReportBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string text;
    bool meets(const ReportBox& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

struct ChartReport {
    DisplayList page;  // user scale in millimetres, (0, 0) the page's top-left corner
    std::vector<ReportBox> texts;  // every text of the page outside the wheel, as measured
    ReportBox wheel;               // the square the wheel is drawn in
    int aspect_count = 0;          // pairs of points in aspect, as the grid shows them
};

// The natal chart's report (with the second chart's ring when the window shows
// one).  `printed_on` is the date for the footer; `spread` spreads crowded
// glyphs as the window does.  The session must hold a natal chart.
ChartReport layout_chart_report(const Session& s, const TextMeasure& measure, const std::string& printed_on,
                                bool spread);

// "Zodikon: Иван Петров, 1.07.1985 12:00 UT+3, Пловдив 24°45' И, 42°09' С":
// the person and the birth data a picture or a printout carries.
std::string chart_caption(const Session& s);

// A picture as a file shows it: the person's name and birth data above it,
// when a natal chart was computed.  The wheel (a list of no shape of its own)
// is fitted whole with them; a graph gains a strip at its top.
DisplayList captioned_picture(const DisplayList& picture, const Session& s);

// The footer's date from the session's clock, "15.12.2026".
std::string printed_on_date(const Session& s);

inline constexpr const char* kReportTitle = "Отчет за картата";
// What the report says before any natal chart, as the other reports do.
std::string report_needs_chart_message();

// The report's file types: "pdf" or "svg" by the name's ending, any case;
// empty for anything else.  (Inline: the export module, which has no
// ephemeris, needs it too.)
inline std::string report_file_type(const std::string& file) {
    const std::size_t dot = file.find_last_of("./");
    if (dot == std::string::npos || file[dot] != '.') return {};
    std::string ext = file.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == "pdf" || ext == "svg" ? ext : std::string();
}

// Registration, from the list of subsystems (program/subsystems.cpp).
// The report's file dialog and printer, which only the window has.
void add_report_commands(CommandTable& table);
