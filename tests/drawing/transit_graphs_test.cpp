// Transit graphs: samples, aspect rows, layout, bars against positions from
// Swiss Ephemeris's own swetest, and the graph window in the Session.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <set>
#include <sstream>
#include <tuple>
#include <unistd.h>

#include "session/fields.h"
#include "core/ephemeris.h"
#include "graphs/transit_graphs.h"
#include "session/commands.h"
#include "session/windows.h"
#include "support/test_session.h"

namespace {

// Checks the transit graphs at three levels: the sample moments and aspect rows they are computed
// from, the picture laid out from them, and the session window that shows the result. The plain
// tests build a `GraphWindow` from field data and a natal array, then sort its primitives by kind,
// font, width and position to tell labels, symbols, grid lines and bars apart. The `GraphSession`
// tests cast a natal chart first, since the graph commands draw against the chart held in the
// session, and then read the bars and picture left in `Form1`.
FieldData fields(int yy, int mm, int dd, int zone = -2) {
    FieldData d;
    d.yy = yy;
    d.mm = mm;
    d.dd = dd;
    d.zone = zone;
    return d;
}

int count_lines_of_width(const DisplayList& list, int width) {
    int n = 0;
    for (const Primitive& p : list.items) n += p.kind == Primitive::Kind::Line && p.width == width;
    return n;
}

// Gives each test its own session with the 1963 natal chart already cast, so a graph command has
// natal points to compare with. The process id in the directory name keeps test processes running
// at once apart.
class GraphSession : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_graph_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        start_test_session(s, dir);
        set_birth_1963(s.fields);
        run_command(s, "NATAL");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    Session s;
};

}  // namespace

TEST(TransitGraph, SamplesOfEachGraph) {
    struct Case {
        GraphKind kind;
        int yy, mm;
        std::size_t count;
        const char* first;
        const char* last;
    };
    // The day's 73 samples are 24 hours of three, plus the closing 24:00. The year's 79 equal 12
    // months of six, plus one more for each of the seven months with 31 days. Month 13 must give
    // an empty list.
    const Case cases[] = {
        {GraphKind::Day, 2024, 3, 73, "00:00", "24:00"},
        {GraphKind::Month, 1900, 2, 28, "01.02", "28.02"},  // not a leap year in the Gregorian calendar
        {GraphKind::Month, 2000, 2, 29, "01.02", "29.02"},
        {GraphKind::Month, 2024, 2, 29, "01.02", "29.02"},
        {GraphKind::Month, 1500, 2, 29, "01.02", "29.02"},  // Julian calendar
        {GraphKind::Month, 2024, 4, 30, "01.04", "30.04"},
        {GraphKind::Month, 2024, 13, 0, "", ""},
        {GraphKind::Year, 1900, 7, 79, "01.01.1900", "31.12.1900"},
        {GraphKind::Year, 2024, 7, 79, "01.01.2024", "31.12.2024"},
    };
    for (const Case& c : cases) {
        const std::vector<GraphSample> v = graph_samples(c.kind, fields(c.yy, c.mm, 15));
        SCOPED_TRACE(std::to_string(c.yy) + "-" + std::to_string(c.mm));
        ASSERT_EQ(v.size(), c.count);
        // front() and back() on an empty vector are undefined, so the month 13 case ends here.
        if (v.empty()) continue;
        EXPECT_EQ(v.front().label, c.first);
        EXPECT_EQ(v.back().label, c.last);
        // `n` counts from 1 while the vector counts from 0; bars refer to samples by this number.
        for (std::size_t k = 0; k < v.size(); ++k) EXPECT_EQ(v[k].n, static_cast<int>(k) + 1);
    }

    // Day: every 20 minutes of Universal Time plus delta T; the zone is not applied.
    const std::vector<GraphSample> day = graph_samples(GraphKind::Day, fields(2024, 3, 15, -2));
    EXPECT_EQ(day[1].label, "00:20");
    EXPECT_EQ(day[3].label, "01:00");
    EXPECT_EQ(day[71].label, "23:40");
    // The fields carry zone -2, yet the expected moment adds delta T alone; applying the zone
    // would shift it by hours, far beyond the tolerance.
    EXPECT_NEAR(day[0].mjd, date_mjd(15, 3, 2024, delta_t(2024)), 1e-9);
    EXPECT_NEAR(day[72].mjd - day[0].mjd, 1.0, 1e-9);

    // Year: February on days 1 to 26 whatever the year; each sample at local midnight.
    for (int yy : {1900, 2024}) {
        const std::vector<GraphSample> year = graph_samples(GraphKind::Year, fields(yy, 7, 15, -2));
        std::vector<std::string> february;
        // Year labels read dd.mm.yyyy, so the month is the two characters from offset 3.
        for (const GraphSample& g : year)
            if (g.label.substr(3, 2) == "02") february.push_back(g.label.substr(0, 2));
        EXPECT_EQ(february, (std::vector<std::string>{"01", "06", "11", "16", "21", "26"})) << yy;
        // January takes indices 0 to 6 (days 1 to 26 in steps of five, then 31), which makes index
        // 7 the 1st of February. Here the zone does enter the moment.
        EXPECT_NEAR(year[7].mjd, date_mjd(1, 2, yy, -2 + delta_t(yy)), 1e-9);
    }
}

TEST(TransitGraph, AspectRowsHaveOpenOrbsOfOneDegree) {
    struct Case {
        double natal, transit;
        int angle;  // -1: no bar
    };
    // The orb is open, so 100 against 161 is 61° apart, exactly 1° off the sextile, and gives no
    // bar. Separation is taken the short way round: 359.5 against 0 is 0.5°. Near neighbours must
    // not be confused: 139.5° is 0.5° from 140 but 4.5° from 135.
    const Case cases[] = {
        {100, 160, 60},   {100, 161, -1},   {100, 159, -1},  {100, 40.5, 60},   // either side
        {0, 180, 180},    {10, 190, 180},   {0, 179, -1},    {0, 181, -1},      // opposition
        {10, 10.5, 0},    {359.5, 0, 0},    {0, 359.5, 0},   {0, 1, -1},        // conjunction across 0°
        {0, 45, 45},      {0, 44, -1},      {0, 139.5, 140}, {0, 144.9, 144},   // close neighbours
        {200, 50.5, 150}, {0, 90, 90},      {0, 120, 120},   {0, 72.99, 72},
    };
    for (const Case& c : cases) {
        const int row = graph_aspect_row(c.natal, c.transit);
        // A negative row means no aspect and must not be used as an index.
        EXPECT_EQ(row < 0 ? -1 : graph_aspects()[row].angle, c.angle) << c.natal << " " << c.transit;
    }
    EXPECT_EQ(graph_aspects()[graph_aspect_row(0, 90)].color, (Rgb{0, 0, 0}));
    EXPECT_EQ(graph_aspects()[graph_aspect_row(0, 180)].color, (Rgb{0, 0, 255}));
    EXPECT_EQ(graph_aspects()[graph_aspect_row(0, 0.5)].color, (Rgb{192, 135, 58}));
}

TEST(TransitGraph, LayoutOfEachGraph) {
    PointArray lg{};
    for (int i = 1; i <= 12; ++i) lg[i] = 30.0 * i;
    struct Case {
        GraphKind kind;
        int mm;
        double bottom;
        int horizontal;
        double header_size;
        int labels;
    };
    // Labels on both sides: every hour of the day; every day of the month
    // and the 1st of the next; the 1st, 11th and 21st of each month of the
    // year (and the 31st of December, which no month follows).
    const Case cases[] = {
        {GraphKind::Day, 3, 75, 74, kGraphSymbolPt, 2 * 25},
        {GraphKind::Month, 2, 31, 30, 12, 2 * 30},  // 2024: 29 days, labels to day N + 1
        {GraphKind::Year, 3, 81, 80, kGraphSymbolPt, 2 * 37},
    };
    for (const Case& c : cases) {
        GraphWindow w;
        build_transit_graph(w, c.kind, fields(2024, c.mm, 15), lg, -2, 5, 42.15, -1.65);
        const DisplayList& p = w.picture;
        EXPECT_EQ(p.left, 1);
        EXPECT_EQ(p.top, 1);
        EXPECT_EQ(p.right, 842);
        EXPECT_EQ(p.bottom, c.bottom);
        int horizontal = 0, vertical = 0, labels = 0, header = 0, body = 0;
        for (const Primitive& q : p.items) {
            // Texts are told apart by place and font: above y = 1 they are the header, in Arial
            // the row labels, and otherwise the body symbols under the columns.
            if (q.kind == Primitive::Kind::Text) {
                if (q.y1 < 1) {
                    ++header;
                    EXPECT_EQ(q.size, c.header_size);
                } else if (q.font == "Arial") {
                    ++labels;
                } else {
                    ++body;
                    EXPECT_GE(q.y1, c.bottom) << "under the columns";
                    EXPECT_EQ(q.size, kGraphSymbolPt);
                }
            } else if (q.width == 1) {
                if (q.y1 == q.y2) {
                    ++horizontal;
                    // Through the label strips, or across the columns only.
                    EXPECT_TRUE((q.x1 == 1 && q.x2 == 840) || (q.x1 == 60 && q.x2 == 780)) << q.x1 << " " << q.x2;
                } else {
                    ++vertical;
                    EXPECT_EQ(q.y2, c.bottom);
                }
            }
        }
        EXPECT_EQ(horizontal, c.horizontal);
        // The 120 are the sub-columns, ten bodies in each of twelve natal columns; the same
        // product gives the symbol count below.
        EXPECT_EQ(vertical, 14 + 120);
        EXPECT_EQ(header, 12);
        EXPECT_EQ(body, 120) << "one symbol per sub-column";
        EXPECT_EQ(labels, c.labels);
        // Every bar is a width-5 line in its sub-column and row, in its aspect's colour.
        EXPECT_EQ(count_lines_of_width(p, 5), static_cast<int>(w.bars.size()));
        ASSERT_FALSE(w.bars.empty());
        std::size_t k = 0;
        // Walks the picture and `w.bars` in step, so the bars must be drawn in the order they are
        // stored. A sub-column is 6 units wide and the bar runs down its middle: natal point 2
        // with body 3 stands at 120 + 18 - 3 = 135. Sample 1 fills y = 2 to 3, leaving the row
        // from 1 to 2 to the header.
        for (const Primitive& q : p.items) {
            if (q.width != 5) continue;
            const GraphBar& b = w.bars[k++];
            EXPECT_EQ(q.x1, 60 * b.natal + 6 * b.body - 3);
            EXPECT_EQ(q.x2, q.x1);
            EXPECT_EQ(q.y1, b.sample + 1);
            EXPECT_EQ(q.y2, b.sample + 2);
            EXPECT_EQ(q.color, graph_aspects()[b.aspect].color);
        }
    }
}

// Labels are never taller than the rows from one to the next, never wider
// than the strip beside the columns, and every month starts with one.
TEST(TransitGraph, LabelsFitTheirRowsAndStrip) {
    PointArray lg{};
    const struct {
        GraphKind kind;
        int mm;
    } cases[] = {{GraphKind::Day, 3}, {GraphKind::Month, 2}, {GraphKind::Month, 1}, {GraphKind::Year, 1}};
    for (const auto& c : cases) {
        GraphWindow w;
        const FieldData d = fields(2024, c.mm, 15);
        build_transit_graph(w, c.kind, d, lg, -2, 5, 42.15, -1.65);
        const std::vector<GraphSample> samples = graph_samples(c.kind, d);
        const GraphLabelFit fit = graph_label_fit(c.kind, static_cast<int>(samples.size()));
        // The picture's units start at 1, so its height is bottom - 1 and its width 842 - 1 = 841.
        const double row_px = kGraphHeightPx / (w.picture.bottom - 1);
        const double px_per_unit = kGraphWidthPx / 841;
        std::vector<double> rows;
        for (const Primitive& q : w.picture.items) {
            if (q.font != "Arial") continue;
            // Points to pixels at 96 per inch: 12 pt is 16 px.
            const double em_px = q.size * 96 / 72;
            EXPECT_LE(em_px, fit.stride * row_px + 1e-9) << q.text;
            EXPECT_GE(em_px, 8) << q.text << ": legible";
            // As wide as the widest font at hand draws it.
            const double em = label_width_em(q.text);
            // The text width is turned back from pixels into picture units before it is added to
            // x1. A left label must end before the columns begin at 60, a right one before the
            // picture's edge at 842.
            EXPECT_LE(q.x1 + em * em_px / px_per_unit, q.x1 < 60 ? 60 : 842) << q.text;
            // Only the left strip is collected; mixing in the right one would put equal rows side
            // by side and spoil the spacing check.
            if (q.x1 < 60) rows.push_back(q.y1);
        }
        ASSERT_GE(rows.size(), 2u);
        for (std::size_t k = 1; k < rows.size(); ++k) EXPECT_GE(rows[k] - rows[k - 1], fit.stride);
        const std::vector<bool> shown = labelled_samples(c.kind, samples, fit.stride);
        // The day graph is left out because "01" there is an hour, as in 01:00, and not the first
        // of a month.
        for (std::size_t k = 0; k < samples.size(); ++k)
            if (samples[k].label.substr(0, 2) == "01" && c.kind != GraphKind::Day) {
                EXPECT_TRUE(shown[k]) << samples[k].label;
            }
        if (c.kind == GraphKind::Day) {
            // Three samples of 20 minutes make the hour.
            EXPECT_EQ(fit.stride, 3) << "every hour";
        }
    }
}

// The row labels stand on a clear strip: no grid line runs through a label,
// and every label lies inside the picture, some pixels clear of its edges.
// The legend gives each aspect a colour of its own.
TEST(TransitGraph, LabelsOnAClearStripInsideThePictureAndColoursApart) {
    PointArray lg{};
    for (int i = 1; i <= 12; ++i) lg[i] = 29.0 * i + 1.5;
    const struct {
        GraphKind kind;
        int mm;
    } cases[] = {{GraphKind::Day, 3}, {GraphKind::Month, 2}, {GraphKind::Month, 12}, {GraphKind::Year, 1}};
    for (const auto& c : cases) {
        GraphWindow w;
        build_transit_graph(w, c.kind, fields(2024, c.mm, 15), lg, -2, 5, 42.15, -1.65);
        const DisplayList pic = graph_picture(w);
        // Picture units per pixel on each axis, so `2 * ux` below is a margin of two pixels
        // whatever the scale.
        const double ux = (pic.right - pic.left) / pic.width_px, uy = (pic.bottom - pic.top) / pic.height_px;
        // A label's box: as wide as its digits and points at their widest,
        // one em high, from its top-left anchor.
        struct Box {
            double left, top, right, bottom;
            std::string text;
        };
        std::vector<Box> boxes;
        for (const Primitive& q : w.picture.items) {
            if (q.kind != Primitive::Kind::Text || q.font != "Arial") continue;
            const double em_px = q.size * 96 / 72;
            const double em = label_width_em(q.text);
            boxes.push_back({q.x1, q.y1, q.x1 + em * em_px * ux, q.y1 + em_px * uy, q.text});
        }
        ASSERT_GE(boxes.size(), 20u);
        int strip_lines = 0;
        for (const Box& b : boxes) {
            const std::string what = std::to_string(static_cast<int>(c.kind)) + " " + b.text + " at " +
                                     std::to_string(b.left) + ", " + std::to_string(b.top);
            EXPECT_GE(b.left, pic.left + 2 * ux) << what;
            EXPECT_LE(b.right, pic.right - 2 * ux) << what;
            EXPECT_GE(b.top, pic.top) << what;
            EXPECT_LE(b.bottom, pic.bottom) << what;
            for (const Primitive& q : pic.items) {
                if (q.kind != Primitive::Kind::Line) continue;
                const double x1 = std::min(q.x1, q.x2), x2 = std::max(q.x1, q.x2);
                const double y1 = std::min(q.y1, q.y2), y2 = std::max(q.y1, q.y2);
                // A line counts as crossing only when strictly inside the box; one that runs along
                // its edge is allowed.
                const bool across = y1 > b.top && y1 < b.bottom && x1 < b.right && x2 > b.left;
                const bool down = x1 > b.left && x1 < b.right && y1 < b.bottom && y2 > b.top;
                // Horizontal lines are judged by `across` and vertical ones by `down`; a slanting
                // line passes unjudged.
                EXPECT_FALSE(y1 == y2 ? across : x1 == x2 && down)
                    << what << ": line " << q.x1 << "," << q.y1 << " - " << q.x2 << "," << q.y2;
                // Counts horizontal lines that reach past both sides of a label, at whatever
                // height. Without this count the test would also pass if the strips had lost all
                // their grid lines.
                strip_lines += y1 == y2 && x1 < b.left && x2 > b.right;
            }
        }
        EXPECT_GT(strip_lines, 0) << "the strips keep lines beside their labels";

        std::vector<Rgb> legend;
        // `graph_picture` puts the legend after the graph's own items, so everything from that
        // index on belongs to the legend, and its lines are the colour swatches in aspect order.
        for (std::size_t k = w.picture.items.size(); k < pic.items.size(); ++k)
            if (pic.items[k].kind == Primitive::Kind::Line) legend.push_back(pic.items[k].color);
        ASSERT_EQ(legend.size(), static_cast<std::size_t>(kGraphAspectCount));
        for (std::size_t i = 0; i < legend.size(); ++i)
            for (std::size_t k = i + 1; k < legend.size(); ++k) {
                const Rgb a = legend[i], b = legend[k];
                // Distance is the sum of the three channel differences: black against (0, 0, 255)
                // is 255. Anything under 60 is taken as too alike.
                EXPECT_GE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 60)
                    << graph_aspects()[i].angle << "° and " << graph_aspects()[k].angle << "° look alike";
            }
    }
}

// The line under the month's last row is labelled with the day after the month.
TEST(TransitGraph, MonthClosesWithTheFirstOfTheNextMonth) {
    PointArray lg{};
    // Month labels carry no year, so December closes with plain "01.01". The two Februaries show
    // that the closing day follows the real length of the month.
    const struct {
        int yy, mm;
        const char* last_day;
        const char* closing;
    } cases[] = {{2024, 6, "30.06", "01.07"}, {2024, 12, "31.12", "01.01"}, {2023, 2, "28.02", "01.03"},
                 {2024, 2, "29.02", "01.03"}};
    for (const auto& c : cases) {
        GraphWindow w;
        build_transit_graph(w, GraphKind::Month, fields(c.yy, c.mm, 1), lg, -2, 5, 42.15, -1.65);
        std::vector<std::string> left;
        // Restricted to the left strip, so that the last two entries are the last day and the
        // closing label, not the same label from both sides.
        for (const Primitive& q : w.picture.items)
            if (q.font == "Arial" && q.x1 < 60) left.push_back(q.text);
        ASSERT_GE(left.size(), 2u);
        EXPECT_EQ(left[left.size() - 2], c.last_day);
        EXPECT_EQ(left.back(), c.closing);
    }
}

// Natal point 1 set on the Moon of the first sample: a conjunction bar in the
// Moon's sub-column, which only the day graph has.
TEST(TransitGraph, MoonColumnOnlyInTheDayGraph) {
    const FieldData d = fields(2024, 3, 1);
    PointArray lg{}, sb{};
    // Fills `lg` with the positions at the first day sample; copying the Moon's place into slot 1
    // then makes the separation zero at that very sample, so the bar is certain to be due.
    planets(graph_samples(GraphKind::Day, d)[0].mjd, lg, sb);
    lg[1] = lg[kMoon];
    for (GraphKind kind : {GraphKind::Day, GraphKind::Month, GraphKind::Year}) {
        GraphWindow w;
        build_transit_graph(w, kind, d, lg, -2, 0, 42, -1.6);
        int moon = 0;
        for (const GraphBar& b : w.bars) moon += b.body == kMoon;
        if (kind == GraphKind::Day) {
            EXPECT_GT(moon, 0);
            bool conjunction = false;
            for (const GraphBar& b : w.bars)
                conjunction |= b.sample == 1 && b.natal == 1 && b.body == kMoon && graph_aspects()[b.aspect].angle == 0;
            EXPECT_TRUE(conjunction);
        } else {
            EXPECT_EQ(moon, 0);
            // Nothing in the Moon's sub-column (x = 60 i + 57).
            for (const Primitive& q : w.picture.items) {
                if (q.width == 5) {
                    // Takes x modulo 60, the offset within a natal column. Body 9 stands at 6 * 9
                    // - 3 = 51 and the Moon at 57, so a bar at 177 would give 57 and fail.
                    EXPECT_LE(q.x1 - 60 * std::floor(q.x1 / 60), 51);
                }
            }
        }
    }
}

// The month graph of March 2024 for the 1963 natal chart against the bodies'
// places as swetest gives them at the graph's sample moments.
TEST_F(GraphSession, BarsAgreeWithSwetestPositions) {
    std::ifstream in(std::string(ZK_TEST_DATA) + "/swetest_graph_month.txt");
    ASSERT_TRUE(in) << "fixture missing";
    std::vector<std::vector<double>> places;  // per day: bodies 1..10 (slot 0 unused)
    std::string line;
    // Starting at 10 makes the first data line open a new day. Each day takes ten lines in body
    // order, and `++body` fills slots 1 to 10.
    int body = 10;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '$') continue;
        std::istringstream f(line);
        double jd = 0, lon = 0;
        f >> jd >> lon;
        if (body == 10) {
            places.emplace_back(11, 0.0);
            body = 0;
        }
        places.back()[++body] = lon;
    }
    // Must hold before the loops below, which index `places` by day up to 30.
    ASSERT_EQ(places.size(), 31u);

    // Only the year and month fields change; the 1963 natal points stay in the session's chart
    // state, where the comparison reads them.
    s.fields.Text2 = "2024";
    s.fields.Text3 = "3";
    run_command(s, "ymon_trns");
    std::set<std::tuple<int, int, int, int>> drawn;
    // Keyed by the angle rather than the row number, so the check does not depend on the order of
    // the aspect table. A set also folds repeated bars into one; the size comparison at the end
    // still notices them.
    for (const GraphBar& b : graphs_part(s).Form1.bars) drawn.insert({b.sample, b.natal, b.body, graph_aspects()[b.aspect].angle});

    const int angles[] = {0, 30, 40, 45, 60, 72, 90, 120, 135, 140, 144, 150, 180};
    int expected = 0, near_edge = 0;
    for (int n = 1; n <= 31; ++n) {
        for (int i = 1; i <= 12; ++i) {
            // Body 10 is the Moon, which has no bars in the month graph.
            for (int j = 1; j <= 9; ++j) {
                double d = std::fmod(std::fabs(s.st.lg_radix[i] - places[n - 1][j]), 360.0);
                // Folds the difference to the short way round: 350° against 10° is 340, hence 20.
                if (d > 180) d = 360 - d;
                int angle = -1;
                bool edge = false;
                // The closest angles in the list, 140 and 144, are 4° apart, so their 1° orbs
                // cannot overlap and at most one angle fits.
                for (int a : angles) {
                    // Within 1e-4° of the orb's limit, a tiny difference between two calculations
                    // could decide whether a bar is due, so such a case is not judged. The count
                    // of them must turn out zero, so nothing is passed over silently.
                    if (std::fabs(std::fabs(d - a) - 1) < 1e-4) edge = true;
                    if (std::fabs(d - a) < 1) angle = a;
                }
                if (edge) {
                    ++near_edge;
                    continue;
                }
                // When an aspect is due, exactly that bar must exist; when none is, the cell for
                // this day, natal point and body must hold no bar of whatever angle.
                const bool is_drawn = angle >= 0 ? drawn.count({n, i, j, angle}) > 0
                                                 : std::none_of(drawn.begin(), drawn.end(), [&](const auto& t) {
                                                       return std::get<0>(t) == n && std::get<1>(t) == i &&
                                                              std::get<2>(t) == j;
                                                   });
                EXPECT_TRUE(is_drawn) << "day " << n << " natal " << i << " body " << j << " d " << d;
                expected += angle >= 0;
            }
        }
    }
    EXPECT_EQ(near_edge, 0);
    EXPECT_GT(expected, 50);
    // The loops only look up cells they visit. Equal totals also rule out duplicate bars and bars
    // for other bodies, such as the Moon.
    EXPECT_EQ(static_cast<int>(graphs_part(s).Form1.bars.size()), expected);
}

TEST_F(GraphSession, GraphsLeaveTheChartAloneAndReplaceThePicture) {
    // A copy, not a reference: the graph commands run on the same session, and the comparison
    // needs the state from before them.
    const ChartState before = s.st;
    s.fields.Text2 = "2024";
    run_command(s, "year_trans");
    EXPECT_TRUE(graphs_part(s).Form1.created);
    EXPECT_EQ(graphs_part(s).Form1.picture.bottom, 81);
    const std::size_t year_items = graphs_part(s).Form1.picture.items.size();
    run_command(s, "yden_trans");
    EXPECT_EQ(graphs_part(s).Form1.runs, 2);
    EXPECT_EQ(graphs_part(s).Form1.picture.bottom, 75);
    // If the second graph were appended to the first, the list would hold all the year's items
    // plus a whole day graph, well over this bound.
    EXPECT_LT(graphs_part(s).Form1.picture.items.size(), year_items + 10);
    for (const Primitive& q : graphs_part(s).Form1.picture.items)
        if (q.kind == Primitive::Kind::Text && q.x1 < 60) {
            // Year labels end in the year, as in "01.01.2024"; one found here would be left over
            // from the first graph.
            EXPECT_EQ(q.text.find(".2024"), std::string::npos);
        }
    EXPECT_NE(graphs_part(s).Form1.caption.find("UT"), std::string::npos);
    const ChartState& after = s.st;
    EXPECT_EQ(after.lg_radix, before.lg_radix);
    EXPECT_EQ(after.lg_current, before.lg_current);
    EXPECT_EQ(after.sb_chart, before.sb_chart);
    EXPECT_EQ(after.house_current, before.house_current);
    EXPECT_EQ(after.house_radix, before.house_radix);
    EXPECT_EQ(after.speed_current, before.speed_current);
    EXPECT_EQ(after.tgr_current, before.tgr_current);
    EXPECT_EQ(after.mjd_radix, before.mjd_radix);
}

TEST_F(GraphSession, LegendBelowTheGraphAndBarsInWords) {
    run_command(s, "ymon_trns");
    const GraphWindow& w = graphs_part(s).Form1;
    const DisplayList pic = graph_picture(w);
    // The graph's own primitives first and unchanged, then the legend below its scale.
    ASSERT_GT(pic.items.size(), w.picture.items.size());
    for (std::size_t k = 0; k < w.picture.items.size(); ++k) {
        EXPECT_EQ(pic.items[k].x1, w.picture.items[k].x1);
        EXPECT_EQ(pic.items[k].text, w.picture.items[k].text);
    }
    EXPECT_GT(pic.bottom, w.picture.bottom);
    EXPECT_EQ(pic.width_px, w.picture.width_px);
    EXPECT_GT(pic.height_px, w.picture.height_px);
    std::vector<std::string> angles;
    std::vector<Rgb> swatches;
    for (std::size_t k = w.picture.items.size(); k < pic.items.size(); ++k) {
        const Primitive& q = pic.items[k];
        EXPECT_GT(q.y1, w.picture.bottom);
        EXPECT_LT(q.y1, pic.bottom);
        if (q.kind == Primitive::Kind::Line) swatches.push_back(q.color);
        // The size is in bytes: the degree sign takes two in UTF-8, so "180°" is exactly 5. Longer
        // legend texts are left out.
        if (q.kind == Primitive::Kind::Text && q.text.size() <= 5) angles.push_back(q.text);
    }
    ASSERT_EQ(swatches.size(), 13u);
    EXPECT_EQ(angles, (std::vector<std::string>{"30°", "40°", "45°", "60°", "72°", "135°", "140°", "144°", "150°",
                                                "90°", "120°", "180°", "0°"}));
    // The swatches follow the table's row order, which is not by angle: 90°, 120°, 180° and 0°
    // come last, as in the list above.
    for (int row = 0; row < 13; ++row) EXPECT_EQ(swatches[row], graph_aspects()[row].color);

    ASSERT_FALSE(w.bars.empty());
    const GraphBar& b = w.bars.front();
    // `b.x` is the bar's middle, so 2.5 to the right is still inside its 6-unit sub-column. The
    // result is compared by address, which works because `w` refers to the session's window and is
    // not a copy.
    EXPECT_EQ(bar_at(w, b.x + 2.5, b.y1 + 0.5), &b);
    EXPECT_EQ(bar_at(w, b.x, 1.5), nullptr);  // the header row
    const std::string words = bar_description(b, w.kind);
    EXPECT_NE(words.find(b.label), std::string::npos) << words;
    EXPECT_NE(words.find(std::to_string(graph_aspects()[b.aspect].angle) + "°"), std::string::npos) << words;
}

TEST_F(GraphSession, WindowDumpListsEveryBar) {
    const WindowDef* form1 = find_window("Form1");
    ASSERT_NE(form1, nullptr);
    // The natal chart alone does not bring the window into being; the first graph command does.
    EXPECT_FALSE(form1->exists(s));
    run_command(s, "yden_trans");
    const std::string json = window_json(s, *form1);
    std::size_t lines = 0;
    // Counts the objects that open with an "x" member. The dump lists the primitives too, so this
    // equals the number of bars only while nothing else there opens the same way.
    for (std::size_t at = json.find("{\"x\": "); at != std::string::npos; at = json.find("{\"x\": ", at + 1)) ++lines;
    EXPECT_EQ(lines, graphs_part(s).Form1.bars.size());
    const GraphBar& b = graphs_part(s).Form1.bars.back();
    std::ostringstream bar;
    // Rebuilds the start of the last bar's entry with default stream formatting, so the dump has
    // to print its numbers the same way. The colour list is left open, its values not being
    // compared.
    bar << "{\"x\": " << b.x << ", \"y1\": " << b.y1 << ", \"y2\": " << b.y2 << ", \"color\": [";
    EXPECT_NE(json.find(bar.str()), std::string::npos) << bar.str();
    EXPECT_NE(json.find("\"graph\": \"day\""), std::string::npos);
    // The caption must appear as raw text, with its ampersand and Cyrillic letters unescaped.
    EXPECT_NE(json.find("{\"name\": \"Print\", \"kind\": \"menu\", \"caption\": \"&Печат\"}"), std::string::npos);
    EXPECT_NE(json.find("\"primitives\": ["), std::string::npos);
}
