#include "graphs/transit_graphs.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "session/fields.h"
#include "core/ephemeris.h"
#include "core/glyphs.h"
#include "core/houses.h"
#include "core/textnum.h"
#include "session/session.h"

GraphsPart& graphs_part(Session& s) { return s.parts.get<GraphsPart>(); }
const GraphsPart& graphs_part(const Session& s) { return s.parts.get<GraphsPart>(); }

namespace {

constexpr Rgb kForeground{0, 0, 0};
constexpr Rgb kWindowColor{255, 255, 255};
constexpr const char* kGraphFont = "Horary";
// Point symbols in the graph font, by point index from 1.
constexpr const char* kPointGlyphs[] = {"", "б", "в", "г", "д", "е", "ж", "з", "и", "а", "й", "Т", "У"};
constexpr const char* kLabelFont = "Arial";
constexpr double kPxPerPt = 96.0 / 72.0;
// A symbol font's line, and the pitch of the staggered lines, in ems.
constexpr double kSymbolLineEm = 1.3;
constexpr double kSymbolPitchEm = 1.1;
// The smallest label a person reads without a lens, in pixels (its em).
constexpr double kMinLabelPx = 8;
// Where the row labels start: in the strip left of the first column (x 1 to
// 60) and right of the last (780 to 842), a little in from the picture's
// edge and from the columns' lines; and the room they may take, in user units.
constexpr double kLeftLabelX = 4;
constexpr double kRightLabelX = 784;
constexpr double kLabelRoomUnits = 54;

}  // namespace

// Digits 0.64 em, points and colons 0.34 em.
double label_width_em(const std::string& text) {
    double em = 0;
    for (char c : text) em += c >= '0' && c <= '9' ? 0.64 : 0.34;
    return em;
}

namespace {

struct Layout {
    double bottom;      // H
    int last_line;      // last horizontal grid line
    int bodies;         // transiting bodies 1..bodies
    double header_size;
    double label_size;
};

Layout layout_of(GraphKind kind, int samples) {
    switch (kind) {
    case GraphKind::Day: return {75, 74, 10, 5, 7};
    case GraphKind::Month: return {samples + 2.0, samples + 1, 9, 12, 12};
    case GraphKind::Year: return {81, 80, 9, 5, 7};
    }
    return {75, 74, 10, 5, 7};
}

// The picture surface of the graph window: colour, width and font as last set.
class Surface {
public:
    explicit Surface(DisplayList& out) : out_(out) {}
    void width(int w) { width_ = w; }
    void font_size(double size) { size_ = size; }
    void line(double x1, double y1, double x2, double y2, Rgb color = kForeground) {
        add_line(out_, x1, y1, x2, y2, color, width_);
    }
    // A row label: plain digits, in a text font.
    void label(double x, double y, std::string t, double size) {
        add_text(out_, x, y, kLabelFont, size, std::move(t), kForeground);
    }
    void text(double x, double y, std::string t) { add_text(out_, x, y, kGraphFont, size_, std::move(t), kForeground); }

private:
    DisplayList& out_;
    int width_ = 1;
    double size_ = 8.25;
};

// "07:05", "17.03": two whole numbers of at least two digits.
std::string two_digit_pair(double first, char between, double second) {
    std::string label;
    label.reserve(5);
    append_whole(label, first, 2);
    label += between;
    append_whole(label, second, 2);
    return label;
}

std::string day_label(double h) {
    const double g = std::floor(h);
    double minutes = (h - g) * 60;
    double hours = g;
    if (minutes > 59) {
        minutes = 0;
        hours = g + 1;
    }
    return two_digit_pair(hours, ':', minutes);
}

std::string day_month(int day, int month) { return two_digit_pair(day, '.', month); }

constexpr const char* kPointNames[] = {"",       "Меркурий", "Венера", "Марс",  "Юпитер",    "Сатурн", "Уран",
                                       "Нептун", "Плутон",   "Слънце", "Луна", "Асцендент", "MC"};

const char* aspect_name(int angle) {
    switch (angle) {
    case 0: return "съвпад";
    case 30: return "полусекстил";
    case 40: return "новил";
    case 45: return "полуквадрат";
    case 60: return "секстил";
    case 72: return "квинтил";
    case 90: return "квадрат";
    case 120: return "тригон";
    case 135: return "сескиквадрат";
    case 140: return "бинонагон";
    case 144: return "биквинтил";
    case 150: return "квинконс";
    case 180: return "опозиция";
    }
    return "";
}

std::string heading_of(GraphKind kind, const FieldData& d) {
    switch (kind) {
    case GraphKind::Day:
        return "Транзити за " + day_month(d.dd, d.mm) + "." + format_mask(d.yy, "0000") +
               "; часовете са по световно време (UT)";
    case GraphKind::Month:
        return "Транзити за " + format_mask(d.mm, "00") + "." + format_mask(d.yy, "0000") +
               " по дни, в местна полунощ";
    case GraphKind::Year:
        return "Транзити за " + format_mask(d.yy, "0000") + " през пет дни, в местна полунощ";
    }
    return {};
}

}  // namespace

const std::array<GraphAspect, kGraphAspectCount>& graph_aspects() {
    static const std::array<GraphAspect, kGraphAspectCount> table = {{
        {30, {252, 162, 156}},
        {40, {38, 46, 132}},
        {45, {70, 70, 70}},
        {60, {255, 0, 0}},
        {72, {35, 168, 2}},
        {135, {166, 166, 166}},
        {140, {85, 192, 233}},
        {144, {131, 253, 160}},
        {150, {233, 3, 192}},
        {90, {0, 0, 0}},
        {120, {184, 11, 1}},
        // Blue, as black is the square's.
        {180, {0, 0, 255}},
        {0, {192, 135, 58}},
    }};
    return table;
}

int graph_aspect_row(double natal, double transit) {
    double d = std::fabs(natal - transit);
    if (d > 180) d = 360 - d;
    // The angles are whole degrees, no two of them adjacent: within an open
    // orb of 1 degree only the angle Int(d), or Int(d) + 1 when d is not
    // whole, can match, and never two at once, so the order of the table
    // does not decide anything.
    static const std::array<int, 182> row_of_angle = [] {
        std::array<int, 182> t;
        t.fill(-1);
        for (int row = 0; row < kGraphAspectCount; ++row) t[graph_aspects()[row].angle] = row;
        return t;
    }();
    if (d < 1) return row_of_angle[0];
    if (!(d < 181)) return -1;  // also what is not a number
    const int below = static_cast<int>(d);
    if (row_of_angle[below] >= 0) return row_of_angle[below];
    return d > below ? row_of_angle[below + 1] : -1;
}

std::vector<GraphSample> graph_samples(GraphKind kind, const FieldData& d, DeltaT dt_kind) {
    std::vector<GraphSample> out;
    switch (kind) {
    case GraphKind::Day: {
        // Steps of a third of an hour, accumulated as the loop always has:
        // the last sample falls just short of 24 and is labelled 24:00.
        int n = 0;
        for (double h = 0; h <= 24; h += 1.0 / 3)
            out.push_back({++n, day_label(h), dynamical_mjd(dt_kind, d.dd, d.mm, d.yy, h)});
        break;
    }
    case GraphKind::Month: {
        const int days = days_in_month(d.mm, d.yy);
        for (int m = 1; m <= days; ++m)
            out.push_back({m, day_month(m, d.mm), dynamical_mjd(dt_kind, m, d.mm, d.yy, d.zone)});
        break;
    }
    case GraphKind::Year: {
        int n = 0;
        for (int month = 1; month <= 12; ++month) {
            const int days = days_in_month(month, d.yy);
            for (int day = 1; day <= 31 && day <= days; day += 5) {
                std::string label = day_month(day, month);
                label += '.';
                append_whole(label, d.yy, 4);
                out.push_back({++n, std::move(label), dynamical_mjd(dt_kind, day, month, d.yy, d.zone)});
            }
        }
        break;
    }
    }
    return out;
}

GraphLabelFit graph_label_fit(GraphKind kind, int samples) {
    const Layout lay = layout_of(kind, samples);
    const double row_px = kGraphHeightPx / std::max(1.0, lay.bottom - 1);
    const char* widest = kind == GraphKind::Day ? "00:00" : kind == GraphKind::Month ? "00.00" : "00.00.0000";
    const double room_px = kLabelRoomUnits * kGraphWidthPx / 841;
    const double wanted_px = std::min(lay.label_size * kPxPerPt, room_px / label_width_em(widest));
    // Strides that keep the labels on round values: whole hours of the day,
    // the 1st, 11th and 21st of a month in the year.
    static constexpr int kDayStrides[] = {1, 3, 6, 12}, kMonthStrides[] = {1, 2, 5, 10}, kYearStrides[] = {1, 2, 3, 6};
    const int* strides = kind == GraphKind::Day ? kDayStrides : kind == GraphKind::Month ? kMonthStrides : kYearStrides;
    int stride = strides[3];
    for (int i = 0; i < 4; ++i) {
        if (strides[i] * row_px >= std::min(wanted_px, kMinLabelPx)) {
            stride = strides[i];
            break;
        }
    }
    return {stride, std::min(wanted_px, stride * row_px) / kPxPerPt};
}

std::vector<bool> labelled_samples(GraphKind kind, const std::vector<GraphSample>& samples, int stride) {
    std::vector<bool> out(samples.size(), false);
    // Position of each sample in its month (year graph), and how many the
    // month has; one month for the other graphs.
    std::size_t first = 0;
    while (first < samples.size()) {
        std::size_t end = first + 1;
        while (kind == GraphKind::Year && end < samples.size() &&
               samples[end].label.substr(3, 2) == samples[first].label.substr(3, 2))
            ++end;
        if (kind != GraphKind::Year) end = samples.size();
        const bool next_month = end < samples.size();
        for (std::size_t k = first; k < end; k += static_cast<std::size_t>(stride)) {
            // Never within a stride of the first of the next month.
            if (next_month && end - k < static_cast<std::size_t>(stride) && k != first) break;
            out[k] = true;
        }
        first = end;
    }
    return out;
}

void build_transit_graph(GraphWindow& w, GraphKind kind, const FieldData& d, const PointArray& lg_radix,
                         double zone_radix, double tgr_radix, double fi_radix, double psi_radix, DeltaT dt_kind) {
    const std::vector<GraphSample> samples = graph_samples(kind, d, dt_kind);
    const Layout lay = layout_of(kind, static_cast<int>(samples.size()));
    w.kind = kind;
    w.heading = heading_of(kind, d);
    w.caption = w.heading;
    w.bars.clear();
    DisplayList& pic = w.picture;
    pic = DisplayList{};
    pic.left = 1;
    pic.top = 1;
    pic.right = 842;
    pic.bottom = lay.bottom;
    pic.background = kWindowColor;
    pic.width_px = kGraphWidthPx;
    pic.height_px = kGraphHeightPx;

    // Grid, symbols, labels and room for a bar in one sub-column in four.
    pic.items.reserve(lay.last_line + 14 + 24 + 120 + samples.size() * (2 + 12 * lay.bodies / 4));
    w.bars.reserve(samples.size() * 12 * lay.bodies / 4);
    Surface g(pic);
    const double H = lay.bottom;
    const double ux = 841 / kGraphWidthPx, uy = (H - 1) / kGraphHeightPx;
    const GraphLabelFit fit = graph_label_fit(kind, static_cast<int>(samples.size()));
    const std::vector<bool> labelled = labelled_samples(kind, samples, fit.stride);
    // The rows whose top carries a label; the month graph's last one (day
    // N + 1) lies on the bottom edge.
    std::vector<int> label_tops;
    for (std::size_t k = 0; k < samples.size(); ++k)
        if (labelled[k]) label_tops.push_back(samples[k].n + 1);
    if (kind == GraphKind::Month) label_tops.push_back(lay.last_line + 1);
    // The labels stand on a clear strip: there a grid line marks only the
    // row a label names (and the grid's top and bottom), and none runs
    // through a label; across the columns every line is drawn.
    const double label_height = fit.size_pt * kPxPerPt * uy;
    const auto clear_strip_line = [&](int y) {
        bool marks = y == 1 || y == lay.last_line;
        for (int top : label_tops) {
            if (y > top && y < top + label_height) return false;
            marks = marks || y == top;
        }
        return marks;
    };
    g.width(1);
    for (int y = 1; y <= lay.last_line; ++y) {
        if (clear_strip_line(y))
            g.line(1, y, 840, y);
        else
            g.line(60, y, 780, y);
    }
    if (kind == GraphKind::Month) {
        // Day N + 1 closes the last row: the first of the next month.
        for (int r = 1; r <= lay.last_line; ++r) {
            if (r <= static_cast<int>(samples.size()) && !labelled[static_cast<std::size_t>(r - 1)]) continue;
            const std::string label = r <= static_cast<int>(samples.size()) ? samples[r - 1].label
                                                                             : day_month(1, d.mm % 12 + 1);
            g.label(kLeftLabelX, r + 1, label, fit.size_pt);
            g.label(kRightLabelX, r + 1, label, fit.size_pt);
        }
    }
    // Symbols large enough to read: the header's above the grid, centred
    // on their columns; the bodies' under their own sub-columns, on three
    // staggered lines so that neighbours do not touch.
    const double header_pt = std::max(lay.header_size, kGraphSymbolPt);
    const double header_em_px = header_pt * kPxPerPt * kSymbolScale;
    for (int k = 1; k <= 14; ++k) {
        g.line(60.0 * k - 60, 1, 60.0 * k - 60, H);
        g.font_size(header_pt);
        if (k <= 12) {
            const double width_px = (k <= 10 ? 1.0 : 1.5) * header_em_px;
            g.text(60.0 * k + 30 - width_px / 2 * ux, 1 - (kSymbolLineEm * header_em_px + 2) * uy, kPointGlyphs[k]);
        }
    }
    g.font_size(kGraphSymbolPt);
    const double body_em_px = kGraphSymbolPt * kPxPerPt * kSymbolScale;
    for (int k = 1; k <= 12; ++k) {
        for (int j = 1; j <= 10; ++j) {
            const double x = 60.0 * k + 6.0 * j - 3 - body_em_px / 2 * ux;
            // Counted across the columns, so the Moon of one column and
            // Mercury of the next are on different lines too.
            const int line = (10 * (k - 1) + j - 1) % 3;
            const double y = H + (2 + line * kSymbolPitchEm * body_em_px) * uy;
            g.text(x, y, kPointGlyphs[j]);
        }
    }
    for (int k = 1; k <= 120; ++k) g.line(6.0 * k + 60, 2, 6.0 * k + 60, H);

    g.width(5);
    const auto& aspects = graph_aspects();
    PointArray transit{}, latitude{};
    CuspArray cusps{};
    for (const GraphSample& smp : samples) {
        const double n = smp.n;
        if (kind != GraphKind::Month && labelled[static_cast<std::size_t>(smp.n - 1)]) {
            g.label(kLeftLabelX, n + 1, smp.label, fit.size_pt);
            g.label(kRightLabelX, n + 1, smp.label, fit.size_pt);
        }
        planets(smp.mjd, transit, latitude);
        // The transiting angles complete the sample's chart; the graph does
        // not use them.
        houses(smp.mjd, zone_radix + tgr_radix, fi_radix, psi_radix, cusps);
        transit[11] = cusps[3];
        transit[12] = cusps[0];
        for (int i = 1; i <= 12; ++i) {
            for (int j = 1; j <= lay.bodies; ++j) {
                const int row = graph_aspect_row(lg_radix[i], transit[j]);
                if (row < 0) continue;
                const double x = 60.0 * i + 6.0 * j - 3;
                g.line(x, n + 1, x, n + 2, aspects[row].color);
                w.bars.push_back({i, j, row, smp.n, smp.label, x, n + 1, n + 2});
            }
        }
    }
}

DisplayList graph_picture(const GraphWindow& w) {
    DisplayList out = w.picture;
    const double height_px = out.height_px > 0 ? out.height_px : kGraphHeightPx;
    const double width_px = out.width_px > 0 ? out.width_px : kGraphWidthPx;
    // User units per pixel of the graph's area.
    const double ux = (out.right - out.left) / width_px;
    const double uy = (out.bottom - out.top) / height_px;
    // Above the scale the header's symbols; below it the columns' symbols
    // and the month graph's closing labels, then the legend, then the
    // heading.  A text's line is taken as 1.3 of its size, with room to
    // spare for a symbol, which is painted smaller.
    double above_px = 0, below_px = 0;
    for (const Primitive& p : w.picture.items) {
        if (p.kind != Primitive::Kind::Text || p.text.empty()) continue;
        above_px = std::max(above_px, (out.top - p.y1) / uy);
        below_px = std::max(below_px, (p.y1 - out.bottom) / uy + 1.3 * p.size * kPxPerPt);
    }
    constexpr double kAirPx = 2;
    const double top_px = above_px > 0 ? above_px + kAirPx : 0;
    out.top -= top_px * uy;
    const double base = w.picture.bottom + (std::max(0.0, below_px - 20)) * uy;
    constexpr double kLegendPx = 58;
    out.bottom = base + kLegendPx * uy;
    out.height_px = top_px + (out.bottom - w.picture.bottom) / uy + height_px;
    out.width_px = width_px;

    const double step = (width_px - 8) / kGraphAspectCount;
    for (int row = 0; row < kGraphAspectCount; ++row) {
        const GraphAspect& a = graph_aspects()[row];
        const double x0 = out.left + (4 + row * step) * ux;
        Primitive swatch;
        swatch.kind = Primitive::Kind::Line;
        swatch.x1 = x0;
        swatch.x2 = x0 + 16 * ux;
        swatch.y1 = swatch.y2 = base + 31 * uy;
        swatch.color = a.color;
        swatch.width = 10;
        out.items.push_back(swatch);
        Primitive label;
        label.kind = Primitive::Kind::Text;
        label.x1 = x0 + 20 * ux;
        label.y1 = base + 24 * uy;
        label.color = kForeground;
        label.font = "Arial";
        label.size = 7;
        label.text = std::to_string(a.angle) + "°";
        out.items.push_back(label);
    }
    Primitive heading;
    heading.kind = Primitive::Kind::Text;
    heading.x1 = out.left + 4 * ux;
    heading.y1 = base + 41 * uy;
    heading.color = kForeground;
    heading.font = "Arial";
    heading.size = 8;
    heading.text = w.heading;
    out.items.push_back(heading);
    return out;
}

const GraphBar* bar_at(const GraphWindow& w, double x, double y) {
    for (const GraphBar& b : w.bars)
        if (std::fabs(x - b.x) <= 3 && y >= b.y1 && y < b.y2) return &b;
    return nullptr;
}

std::string bar_description(const GraphBar& bar, GraphKind kind) {
    const GraphAspect& a = graph_aspects()[bar.aspect];
    return horary_to_unicode(kPointGlyphs[bar.natal]) + " " + kPointNames[bar.natal] + " (рожд.) – " +
           horary_to_unicode(kPointGlyphs[bar.body]) + " " + kPointNames[bar.body] + " (транзит): " +
           aspect_name(a.angle) + " " + std::to_string(a.angle) + "°, " + bar.label +
           (kind == GraphKind::Day ? " UT" : "");
}

namespace {

void run_graph(Session& s, GraphKind kind) {
    // Transits to an empty chart would be bars against 0 degrees Aries.
    if (!has_natal_chart(s.st)) {
        s.tell(no_natal_chart_message("графиката показва транзитите към нея."), "Zodikon");
        return;
    }
    // A typo in a field never becomes a graph.
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData& d = *checked;
    const ChartState& st = s.st;
    GraphWindow& w = graphs_part(s).Form1;
    build_transit_graph(w, kind, d, st.lg_radix, st.zone_radix, st.tgr_radix, st.fi_radix, st.psi_radix,
                        st.delta_t_kind);
    w.created = true;
    w.visible = true;
    ++w.runs;
}

}  // namespace

void yden_trans(Session& s) { run_graph(s, GraphKind::Day); }
void ymon_trns(Session& s) { run_graph(s, GraphKind::Month); }
void year_trans(Session& s) { run_graph(s, GraphKind::Year); }
