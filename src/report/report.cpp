#include "report/report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/textnum.h"
#include "session/session.h"

namespace {

constexpr const char* kTextFont = "DejaVu Sans";
constexpr const char* kSymbolFont = "Symbola";
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kGrey{110, 110, 110};
constexpr Rgb kRule{170, 170, 170};

constexpr double kNameSizePt = 15;
constexpr double kLineSizePt = 9;
constexpr double kTitleSizePt = 9.5;
constexpr double kCellSizePt = 8;
constexpr double kGridSizePt = 8;
constexpr double kFooterSizePt = 7;
constexpr double kCellPadMm = 1.2;  // between the columns of a table
constexpr double kRowPadMm = 0.5;   // between its rows
constexpr double kGapMm = 6;        // between blocks
// The side of the window's picture box in pixels, for which the wheel's
// sizes are given.
constexpr double kWheelBoxPx = 369;

constexpr const char* kPointSymbol[13] = {"", "☿", "♀", "♂", "♃", "♄", "♅", "♆", "♇", "☉", "☽", "AC", "MC"};
constexpr const char* kPointName[13] = {"",       "Меркурий", "Венера",   "Марс", "Юпитер",    "Сатурн",
                                        "Уран",   "Нептун",   "Плутон",   "Слънце", "Луна", "Асцендент",
                                        "Среда на небето"};
constexpr const char* kSignSymbol[12] = {"♈", "♉", "♊", "♋", "♌", "♍", "♎", "♏", "♐", "♑", "♒", "♓"};
constexpr const char* kSignName[12] = {"Овен", "Телец",    "Близнаци", "Рак",      "Лъв",     "Дева",
                                       "Везни", "Скорпион", "Стрелец",  "Козирог", "Водолей", "Риби"};

// The symbol the grid shows for each of the wheel's aspect rows.
constexpr const char* kGridSymbol[kAspectRowCount] = {"☍", "□", "△", "⚹", "∠", "⚼", "⚺", "⚻", "Q", "N"};

std::string two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

// Degrees and minutes, minutes rounded once and carried: "23°19'".
std::string deg_min(double x) {
    const long total = std::lround(std::abs(x) * 60);
    return std::to_string(total / 60) + "°" + two(static_cast<int>(total % 60)) + "'";
}

std::string longitude_in_sign(const SignPosition& p) {
    return two(p.deg) + "°" + two(p.min) + "'" + two(p.sec) + "\"";
}

// The date and a clock time from a decimal hour, minutes rounded and carried.
std::string date_text(int dd, int mm, int yy) { return std::to_string(dd) + "." + two(mm) + "." + std::to_string(yy); }
std::string time_text(double hour) {
    const long total = std::lround(hour * 60);
    return two(static_cast<int>(total / 60)) + ":" + two(static_cast<int>(std::abs(total % 60)));
}

// East-negative whole hours as the offset from Universal Time: -2 is "UT+2".
std::string zone_text(int zone) {
    if (zone == 0) return "UT";
    return std::string("UT") + (zone < 0 ? "+" : "−") + std::to_string(std::abs(zone));
}

std::string place_text(const ChartLabel& l) {
    const double east_deg = -l.psi * 15;
    std::string t = l.place.empty() ? "" : l.place + ", ";
    return t + deg_min(east_deg) + (east_deg >= 0 ? " И" : " З") + ", " + deg_min(l.fi) + (l.fi >= 0 ? " С" : " Ю");
}

// "+1:39:28": an offset of no whole hours, to the second where it has them.
std::string offset_text(int seconds) {
    const int a = std::abs(seconds);
    std::string t = std::string(seconds < 0 ? "−" : "+") + std::to_string(a / 3600) + ":" + two(a / 60 % 60);
    if (a % 60 != 0) t += ":" + two(a % 60);
    return t;
}

std::string moment_text(const ChartLabel& l) {
    if (l.local_offset_seconds == 0)
        return date_text(l.dd, l.mm, l.yy) + " " + time_text(l.tgr) + " (" + zone_text(l.zone) + ")";
    // The fields hold Universal Time: the clock at the place, as typed.
    int dd = 0, mm = 0, yy = 0;
    double hour = 0;
    mjd_date(date_mjd(l.dd, l.mm, l.yy, l.tgr + l.local_offset_seconds / 3600.0), dd, mm, yy, hour);
    return date_text(dd, mm, yy) + " " + time_text(hour) + " (" + (l.mean_time ? "местно средно време, " : "") +
           "UT" + offset_text(l.local_offset_seconds) + ")";
}

std::string universal_time_text(const ChartLabel& l) {
    int dd = 0, mm = 0, yy = 0;
    double hour = 0;
    mjd_date(date_mjd(l.dd, l.mm, l.yy, l.tgr + l.zone), dd, mm, yy, hour);
    return date_text(dd, mm, yy) + " " + time_text(hour) + " UT";
}

// The house a longitude stands in, 1..12 (0 when the cusps give none).
int house_of(double lg, const CuspArray& cusps) {
    for (int h = 1; h <= 12; ++h) {
        const double start = cusps[static_cast<std::size_t>((h + 2) % 12)];
        const double end = cusps[static_cast<std::size_t>((h + 3) % 12)];
        const double width = circle_deg(end - start);
        if (width > 0 && circle_deg(lg - start) < width) return h;
    }
    return 0;
}

// Cuts `text` at a character boundary, with "…", until it fits `width_mm`.
std::string fitted(const TextMeasure& m, const std::string& font, double size, const std::string& text,
                   double width_mm) {
    if (m.measure(font, size, text).width_mm <= width_mm) return text;
    std::string t = text;
    while (!t.empty()) {
        std::size_t cut = t.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
        t.erase(cut);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (m.measure(font, size, t + "…").width_mm <= width_mm) return t + "…";
    }
    return "…";
}

class Page {
public:
    Page(ChartReport& r, const TextMeasure& m) : r_(r), m_(m) {}

    // A text with its top-left corner at (x, y); its measured box is kept.
    ReportBox text(double x, double y, const std::string& s, double size, const char* font = kTextFont,
                   Rgb color = kInk) {
        const TextExtent e = m_.measure(font, size, s);
        add_text(r_.page, x, y, font, size, s, color);
        ReportBox b{x, y, x + e.width_mm, y + e.height_mm, s};
        r_.texts.push_back(b);
        return b;
    }
    void line(double x1, double y1, double x2, double y2, Rgb color = kRule) { add_line(r_.page, x1, y1, x2, y2, color); }
    TextExtent size_of(const std::string& s, double size, const char* font = kTextFont) const {
        return m_.measure(font, size, s);
    }

private:
    ChartReport& r_;
    const TextMeasure& m_;
};

struct Cell {
    std::string text;
    const char* font = kTextFont;
    bool right = false;  // numbers stand flush right
};
using Row = std::vector<Cell>;

struct TableSize {
    std::vector<double> widths;
    double row_mm = 0;
    double width() const {
        double w = 0;
        for (double c : widths) w += c;
        return w;
    }
};

TableSize measure_table(const Page& page, const std::vector<Row>& rows, double size) {
    TableSize t;
    for (const Row& row : rows) {
        if (t.widths.size() < row.size()) t.widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (row[c].text.empty()) continue;
            const TextExtent e = page.size_of(row[c].text, size, row[c].font);
            t.widths[c] = std::max(t.widths[c], e.width_mm + kCellPadMm);
            t.row_mm = std::max(t.row_mm, e.height_mm + kRowPadMm);
        }
    }
    return t;
}

// Draws the table with its first row as the header under a rule; returns its bottom.
double draw_table(Page& page, double x, double y, const std::vector<Row>& rows, double size) {
    const TableSize t = measure_table(page, rows, size);
    double top = y;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double left = x;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Cell& cell = rows[r][c];
            if (!cell.text.empty()) {
                const double w = page.size_of(cell.text, size, cell.font).width_mm;
                page.text(cell.right ? left + t.widths[c] - kCellPadMm - w : left, top, cell.text, size, cell.font,
                          r == 0 ? kGrey : kInk);
            }
            left += t.widths[c];
        }
        top += t.row_mm;
        if (r == 0) page.line(x, top - kRowPadMm / 2, x + t.width() - kCellPadMm, top - kRowPadMm / 2);
    }
    return top;
}

std::vector<Row> position_rows(const Session& s, const PointArray& sb) {
    const ChartState& st = s.st;
    std::vector<Row> rows{{{""}, {"Точка"}, {"Дължина", kTextFont, true}, {""}, {"Знак"}, {"Дом", kTextFont, true},
                           {""}, {"Ширина", kTextFont, true}}};
    for (int j = 1; j <= 12; ++j) {
        const double lg = st.lg_radix[static_cast<std::size_t>(j)];
        const SignPosition p = sign_position(lg);
        const int house = house_of(lg, st.house_radix);
        Row row{{kPointSymbol[j], kSymbolFont},
                {kPointName[j]},
                {longitude_in_sign(p), kTextFont, true},
                {kSignSymbol[p.sign - 1], kSymbolFont},
                {kSignName[p.sign - 1]},
                {house > 0 ? std::to_string(house) : "", kTextFont, true},
                {j <= 10 && st.speed_radix[static_cast<std::size_t>(j)] < 0 ? "R" : ""},
                {""}};
        if (j <= 10) {
            const double b = sb[static_cast<std::size_t>(j)];
            const Dms lat = dms_rounded_to_minutes(b);
            row[7] = {std::to_string(lat.deg) + "°" + two(lat.min) + "'" + (b >= 0 ? " С" : " Ю"), kTextFont, true};
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<Row> cusp_rows(const Session& s) {
    std::vector<Row> rows{{{"Дом"}, {"Връх", kTextFont, true}, {""}, {"Знак"}}};
    for (int h = 1; h <= 12; ++h) {
        const SignPosition p = sign_position(s.st.house_radix[static_cast<std::size_t>((h + 2) % 12)]);
        rows.push_back({{std::to_string(h), kTextFont, true},
                        {longitude_in_sign(p), kTextFont, true},
                        {kSignSymbol[p.sign - 1], kSymbolFont},
                        {kSignName[p.sign - 1]}});
    }
    return rows;
}

std::vector<Row> count_rows(const Session& s) {
    std::array<int, 4> element{};
    std::array<int, 3> modality{};
    for (int j = 1; j <= 10; ++j) {
        const int sign = sign_position(s.st.lg_radix[static_cast<std::size_t>(j)]).sign - 1;
        ++element[static_cast<std::size_t>(sign % 4)];
        ++modality[static_cast<std::size_t>(sign % 3)];
    }
    return {{{"Стихии"}, {""}},
            {{"Огън"}, {std::to_string(element[0]), kTextFont, true}},
            {{"Земя"}, {std::to_string(element[1]), kTextFont, true}},
            {{"Въздух"}, {std::to_string(element[2]), kTextFont, true}},
            {{"Вода"}, {std::to_string(element[3]), kTextFont, true}},
            {{"Кръстове"}, {""}},
            {{"Кардинален"}, {std::to_string(modality[0]), kTextFont, true}},
            {{"Фиксиран"}, {std::to_string(modality[1]), kTextFont, true}},
            {{"Подвижен"}, {std::to_string(modality[2]), kTextFont, true}}};
}

// The triangular grid: row i holds the aspects of point i to points 1..i-1
// and ends with point i's symbol.
class AspectGrid {
public:
    AspectGrid(const Session& s) {
        for (int i = 2; i <= 12; ++i)
            for (int j = 1; j < i; ++j) {
                const AspectMatch m = first_aspect(s.st.lg_radix[static_cast<std::size_t>(i)],
                                                   s.st.lg_radix[static_cast<std::size_t>(j)], s.orbs);
                if (m.row < 0) continue;
                ++count;
                cells_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = {kGridSymbol[m.row], deg_min(m.orb_deg)};
            }
    }

    // The cell's size at `size` points, from the widest symbol and orb.
    void measure(const Page& page, double size) {
        size_ = size;
        cell_w_ = row_h_ = 0;
        for (int j = 1; j <= 12; ++j) {
            const TextExtent e = page.size_of(kPointSymbol[j], size, kSymbolFont);
            cell_w_ = std::max(cell_w_, e.width_mm);
            row_h_ = std::max(row_h_, e.height_mm);
        }
        for (const auto& row : cells_)
            for (const Cell& c : row) {
                if (c.symbol.empty()) continue;
                const TextExtent se = page.size_of(c.symbol, size, kSymbolFont);
                const TextExtent oe = page.size_of(c.orb, size);
                cell_w_ = std::max(cell_w_, se.width_mm + kCellPadMm / 4 + oe.width_mm);
                row_h_ = std::max({row_h_, se.height_mm, oe.height_mm});
            }
        cell_w_ += kCellPadMm;
        row_h_ += kRowPadMm;
    }
    double width() const { return 12 * cell_w_; }
    double height() const { return 12 * row_h_; }

    void draw(Page& page, double x, double y) const {
        for (int i = 1; i <= 12; ++i) {
            const double top = y + (i - 1) * row_h_;
            for (int j = 1; j < i; ++j) {
                const double left = x + (j - 1) * cell_w_;
                page.line(left, top, left + cell_w_, top);
                page.line(left, top, left, top + row_h_);
                const Cell& c = cells_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                if (c.symbol.empty()) continue;
                const ReportBox sym =
                    page.text(left + kCellPadMm / 2, top + kRowPadMm / 2, c.symbol, size_, kSymbolFont);
                page.text(sym.right + kCellPadMm / 4, top + kRowPadMm / 2, c.orb, size_);
            }
            const double left = x + (i - 1) * cell_w_;
            if (i > 1) page.line(left, top, left, top + row_h_);
            page.line(x, top + row_h_, left, top + row_h_);
            page.text(left + kCellPadMm / 2, top + kRowPadMm / 2, kPointSymbol[i], size_, kSymbolFont);
        }
    }

    int count = 0;

private:
    struct Cell {
        std::string symbol, orb;
    };
    std::array<std::array<Cell, 13>, 13> cells_{};
    double size_ = kGridSizePt, cell_w_ = 0, row_h_ = 0;
};

// The wheel's display list moved into the square `box` (page millimetres),
// fitted whole with every glyph that reaches past its rings.
void place_wheel(ChartReport& r, const DisplayList& wheel, const TextMeasure& m, const ReportBox& box) {
    // The window's picture box is 369 pixels for the wheel's user scale; a
    // page millimetre is 96 / 25.4 pixels.
    const double unit_px = kWheelBoxPx / (wheel.right - wheel.left);
    const double mm_per_px = 25.4 / 96;
    double x0 = wheel.left, y0 = wheel.top, x1 = wheel.right, y1 = wheel.bottom;
    auto take = [&](double ax, double ay, double bx, double by) {
        x0 = std::min(x0, ax);
        y0 = std::min(y0, ay);
        x1 = std::max(x1, bx);
        y1 = std::max(y1, by);
    };
    for (const Primitive& p : wheel.items) {
        switch (p.kind) {
        case Primitive::Kind::Line:
            take(std::min(p.x1, p.x2), std::min(p.y1, p.y2), std::max(p.x1, p.x2), std::max(p.y1, p.y2));
            break;
        case Primitive::Kind::Circle: take(p.x1 - p.r, p.y1 - p.r, p.x1 + p.r, p.y1 + p.r); break;
        case Primitive::Kind::Text: {
            if (p.text.empty()) break;
            // Measured at the window's size, in wheel units.
            const TextExtent e = m.measure(p.font, p.size, p.text);
            take(p.x1, p.y1, p.x1 + e.width_mm / mm_per_px / unit_px, p.y1 + e.height_mm / mm_per_px / unit_px);
            break;
        }
        }
    }
    const double side = std::max(x1 - x0, y1 - y0);
    const double mm_per_unit = (box.right - box.left) / side;
    const double ox = box.left + ((box.right - box.left) - (x1 - x0) * mm_per_unit) / 2 - x0 * mm_per_unit;
    const double oy = box.top + ((box.bottom - box.top) - (y1 - y0) * mm_per_unit) / 2 - y0 * mm_per_unit;
    // Texts grow with the wheel: points at the window's size, scaled.
    const double text_scale = mm_per_unit / (unit_px * mm_per_px);
    for (Primitive p : wheel.items) {
        p.x1 = ox + p.x1 * mm_per_unit;
        p.y1 = oy + p.y1 * mm_per_unit;
        p.x2 = ox + p.x2 * mm_per_unit;
        p.y2 = oy + p.y2 * mm_per_unit;
        p.r *= mm_per_unit;
        p.size *= text_scale;
        r.page.items.push_back(p);
    }
}

DisplayList report_wheel(const Session& s, bool spread) {
    const ChartState& st = s.st;
    // The second chart's ring as the window shows it.
    const bool two = s.wheel_inputs.drawn && s.wheel_inputs.cur_flag != 0 && has_second_chart(st);
    DisplayList w;
    draw_chart(w, st.house_radix, st.lg_radix, st.speed_radix, st.house_current,
               two ? s.wheel_inputs.sg : st.lg_current, two ? s.wheel_inputs.vsg : st.speed_current, two ? 1 : 0,
               s.orbs);
    if (spread) spread_glyphs(w);
    return w;
}

// The settings the natal chart was cast with, not those chosen since.
std::string house_system_text(const Session& s) {
    std::string t = std::string("Домове: ") + house_system_info(s.radix_label.house_system).caption;
    if (s.radix_label.house_fallback) t += " (отвъд полярния кръг: по Порфирий)";
    return t;
}

ChartLabel label_of_state(const Session& s) {
    const ChartState& st = s.st;
    ChartLabel l;
    l.name = s.fields.Text11;
    l.yy = st.yy_radix;
    l.mm = st.mm_radix;
    l.dd = st.dd_radix;
    l.tgr = st.tgr_radix;
    l.zone = st.zone_radix;
    l.psi = st.psi_radix;
    l.fi = st.fi_radix;
    l.sb = st.sb_chart;
    return l;
}

}  // namespace

std::string chart_caption(const Session& s) {
    const ChartLabel& l = s.radix_label;
    if (!l.set) return {};
    return trim_blanks(l.name) + ", " + moment_text(l) + ", " + place_text(l);
}

DisplayList captioned_picture(const DisplayList& picture, const Session& s) {
    const ChartLabel& l = s.radix_label;
    if (!l.set || picture.items.empty() || picture.right == picture.left || picture.bottom == picture.top)
        return picture;
    DisplayList out = picture;
    // Sizes in points at the picture's own size (the wheel's: the window's
    // picture box); a line is about 1.2 of its size high.
    constexpr double kNamePt = 9, kDataPt = 7.5;
    const bool shaped = picture.width_px > 0 && picture.height_px > 0;
    const double units_per_px = std::abs(picture.bottom - picture.top) / (shaped ? picture.height_px : kWheelBoxPx);
    const double sign = picture.bottom > picture.top ? 1 : -1;
    auto line_units = [&](double pt) { return pt * 96.0 / 72.0 * 1.2 * units_per_px; };
    const double strip_px = (line_units(kNamePt) + line_units(kDataPt)) / units_per_px + 6;
    const double strip = strip_px * units_per_px;
    if (shaped) {
        // Room above the graph: its shape grows by the strip.
        out.top -= sign * strip;
        out.height_px += strip_px;
    }
    const double name_y = picture.top - sign * strip + sign * 2 * units_per_px;
    const double data_y = name_y + sign * line_units(kNamePt);
    const double x = picture.left + (picture.right - picture.left) * 4 / (shaped ? picture.width_px : kWheelBoxPx);
    const std::string name = trim_blanks(l.name);
    const std::string data = moment_text(l) + ", " + place_text(l);
    for (const auto& [text, y, pt] : {std::tuple{name, name_y, kNamePt}, std::tuple{data, data_y, kDataPt}}) {
        if (!text.empty()) add_text(out, shaped ? x : picture.left, y, kTextFont, pt, text);
    }
    return out;
}

std::string report_needs_chart_message() { return no_natal_chart_message("отчетът е за нея."); }

std::string printed_on_date(const Session& s) {
    if (!s.clock) return {};
    const LocalTime t = s.clock();
    return date_text(t.day, t.month, t.year);
}

ChartReport layout_chart_report(const Session& s, const TextMeasure& measure, const std::string& printed_on,
                                bool spread) {
    ChartReport r;
    r.page.left = 0;
    r.page.top = 0;
    r.page.right = kPageWidthMm;
    r.page.bottom = kPageHeightMm;
    r.page.width_px = kPageWidthMm / 25.4 * 96;
    r.page.height_px = kPageHeightMm / 25.4 * 96;
    Page page(r, measure);
    const double left = kPageMarginMm, right = kPageWidthMm - kPageMarginMm;
    const double width = right - left;
    // A chart no command labelled (none should be) still shows its own moment.
    const ChartLabel l = s.radix_label.set ? s.radix_label : label_of_state(s);

    // Heading: the person, the birth data, how the chart was cast.
    double y = kPageMarginMm;
    const std::string name = trim_blanks(l.name).empty() ? "Рождена карта" : trim_blanks(l.name);
    y = page.text(left, y, fitted(measure, kTextFont, kNameSizePt, name, width), kNameSizePt).bottom + 1;
    std::vector<std::string> lines = {
        "Роден(а): " + moment_text(l) + "; " + universal_time_text(l),
        "Място: " + place_text(l),
        house_system_text(s) + "; делта T: " +
            (s.radix_label.delta_t_kind == DeltaT::Measured ? "измерена (Swiss Ephemeris)" : "по формулата"),
    };
    const bool two = s.wheel_inputs.drawn && s.wheel_inputs.cur_flag != 0 && has_second_chart(s.st);
    if (two && s.current_label.set)
        lines.push_back("Външен кръг: " + s.current_label.technique + ", " + moment_text(s.current_label));
    for (const std::string& line : lines)
        y = page.text(left, y, fitted(measure, kTextFont, kLineSizePt, line, width), kLineSizePt).bottom + 0.3;
    y += kGapMm / 2;
    page.line(left, y, right, y, kGrey);
    y += kGapMm / 2;

    // The footer's place, at the foot of the page.
    const std::string footer = std::string("Zodikon ") + ZODIKON_VERSION +
                               (printed_on.empty() ? "" : ", отпечатано на " + printed_on);
    const double footer_h = page.size_of(footer, kFooterSizePt).height_mm;
    const double footer_y = kPageHeightMm - kPageMarginMm + 4 - footer_h;

    // The wheel at the left; at the right the positions, and under them the
    // cusps and the counts side by side.
    const std::vector<Row> positions = position_rows(s, l.set ? l.sb : s.st.sb_chart);
    const std::vector<Row> cusps = cusp_rows(s);
    const std::vector<Row> counts = count_rows(s);
    const TableSize pos_size = measure_table(page, positions, kCellSizePt);
    const TableSize cusp_size = measure_table(page, cusps, kCellSizePt);
    const TableSize count_size = measure_table(page, counts, kCellSizePt);
    const double tables_w = std::max(pos_size.width(), cusp_size.width() + kGapMm + count_size.width());
    const double side = std::clamp(width - tables_w - kGapMm, 50.0, 130.0);
    r.wheel = {left, y, left + side, y + side, "wheel"};
    place_wheel(r, report_wheel(s, spread), measure, r.wheel);

    const double tx = right - tables_w;
    double ty = page.text(tx, y, "Положения", kTitleSizePt).bottom + 0.5;
    ty = draw_table(page, tx, ty, positions, kCellSizePt) + kGapMm / 2;
    const double cusps_top = page.text(tx, ty, "Върхове на домовете", kTitleSizePt).bottom + 0.5;
    double column_bottom = draw_table(page, tx, cusps_top, cusps, kCellSizePt);
    column_bottom = std::max(column_bottom, draw_table(page, right - count_size.width() + kCellPadMm, cusps_top,
                                                       counts, kCellSizePt));
    y = std::max(y + side, column_bottom) + kGapMm;

    // The aspect grid across the page, as large as the room left allows.
    AspectGrid grid(s);
    r.aspect_count = grid.count;
    const ReportBox title = page.text(left, y, "Аспекти", kTitleSizePt);
    page.text(title.right + 2, y, "(" + std::to_string(grid.count) + ")", kTitleSizePt, kTextFont, kGrey);
    const double grid_top = title.bottom + 0.5;
    for (double size = 9; size >= 4; size -= 0.25) {
        grid.measure(page, size);
        if (grid.width() <= width && grid_top + grid.height() + 2 * kGapMm <= footer_y) break;
    }
    grid.draw(page, left, grid_top);
    double bottom = grid_top + grid.height() + 1.5;

    // What the grid's symbols stand for, in as many lines as it takes.
    double lx = left;
    for (int a = 0; a < kAspectRowCount; ++a) {
        if (a > 0 && kGridSymbol[a] == std::string(kGridSymbol[a - 1])) continue;
        const TextExtent se = page.size_of(kGridSymbol[a], kFooterSizePt, kSymbolFont);
        const std::string name = std::string(kAspectRowNames[a].name) + " " + kAspectRowNames[a].angles;
        const TextExtent ne = page.size_of(name, kFooterSizePt);
        if (lx > left && lx + se.width_mm + 0.8 + ne.width_mm > right) {
            lx = left;
            bottom += std::max(se.height_mm, ne.height_mm);
        }
        const ReportBox sym = page.text(lx, bottom, kGridSymbol[a], kFooterSizePt, kSymbolFont);
        lx = page.text(sym.right + 0.8, bottom, name, kFooterSizePt, kTextFont, kGrey).right + 3;
    }
    bottom += page.size_of("0", kFooterSizePt).height_mm;

    page.text(left, std::max(bottom + kGapMm, footer_y), footer, kFooterSizePt, kTextFont, kGrey);
    return r;
}

void add_report_commands(CommandTable& table) {
    // A script writes the report with "export report FILE".
    for (const char* name : {"save_report", "print_report"}) table.push_back({name, {}, true});
}
