// Transit graphs over a day, a month or a year, drawn in the graph window
// `Form1`: a column per natal point, a narrow sub-column per transiting body,
// time running down in rows, and a coloured bar wherever the body stands in one
// of thirteen aspects to the point.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/ephemeris.h"
#include "core/types.h"
#include "drawing/display_list.h"
#include "session/commands.h"
#include "session/windows.h"

struct Session;
struct FieldData;

enum class GraphKind { Day, Month, Year };

// One row of the graphs' aspect table, in the order it is tested.
struct GraphAspect {
    int angle;
    Rgb color;
};
inline constexpr int kGraphAspectCount = 13;
const std::array<GraphAspect, kGraphAspectCount>& graph_aspects();

// The row (0-based) of the first aspect within an open orb of 1 degree of the
// separation of two longitudes, or -1 for none.
int graph_aspect_row(double natal, double transit);

// One sample of a graph: its row n (from 1), label text and moment (MJD,
// dynamical time).
struct GraphSample {
    int n = 0;
    std::string label;
    double mjd = 0;
};
// The samples of a graph for the fields as `read_data` reads them.
std::vector<GraphSample> graph_samples(GraphKind kind, const FieldData& d, DeltaT dt_kind = DeltaT::Described);

// How the row labels fit the graph at the window's own size: every
// `stride`-th row is labelled (and the first of each month in the year
// graph), at `size_pt` points, never taller than the rows between two labels
// nor wider than the strip beside the columns.
struct GraphLabelFit {
    int stride = 1;
    double size_pt = 0;
};
GraphLabelFit graph_label_fit(GraphKind kind, int samples);
// Which samples carry a label.
std::vector<bool> labelled_samples(GraphKind kind, const std::vector<GraphSample>& samples, int stride);
// Width of a row label in ems, for the widest of the fonts it may be drawn in:
// the labels are laid out to fit at this width.
double label_width_em(const std::string& text);
// Point size of the header's and the columns' symbols: their smallest symbol
// (the Sun) is then 9 pixels high in the window at its own size.
inline constexpr double kGraphSymbolPt = 12.5 / kSymbolScale * 72 / 96;

// What a bar stands for, kept beside the display list (for tooltips and dump).
struct GraphBar {
    int natal = 0;   // point index 1..12
    int body = 0;    // point index 1..10
    int aspect = 0;  // row of graph_aspects()
    int sample = 0;  // n
    std::string label;
    double x = 0, y1 = 0, y2 = 0;  // the bar in the graph's user scale
};

// The graph window: created on first use, reused, each graph replacing the
// picture of the one before.
struct GraphWindow {
    bool created = false;
    bool visible = false;  // a request to show it
    GraphKind kind = GraphKind::Day;
    std::string caption = "Form1";
    // A line saying what the graph shows (and in which time its labels are).
    std::string heading;
    DisplayList picture;  // the graph in its scale (1, 1)-(842, H)
    std::vector<GraphBar> bars;
    int runs = 0;
};

struct GraphsPart {
    GraphWindow Form1;
};
// The graph window of a Session.
GraphsPart& graphs_part(Session& s);
const GraphsPart& graphs_part(const Session& s);

// The graph for fields `d` and natal longitudes `lg_radix`; the natal place
// and time serve only the houses computed per sample.  Fills everything but
// `created`, `visible` and `runs`.
void build_transit_graph(GraphWindow& w, GraphKind kind, const FieldData& d, const PointArray& lg_radix,
                         double zone_radix, double tgr_radix, double fi_radix, double psi_radix,
                         DeltaT dt_kind = DeltaT::Described);

// The picture the window shows, prints and exports: the graph with a strip
// below it holding the legend (a swatch and the angle of each aspect row) and
// the heading.  The graph's own primitives come first, unchanged; the scale
// is extended downward to make room.
DisplayList graph_picture(const GraphWindow& w);

// The bar under a point of the graph's user scale, or null.
const GraphBar* bar_at(const GraphWindow& w, double x, double y);
// A bar in words: natal point, transiting body, aspect, sample label.
std::string bar_description(const GraphBar& bar, GraphKind kind);

// Size of the graph window's drawing area in pixels (11085 by 8310 twips less
// the frame and the menu bar).
inline constexpr double kGraphWidthPx = 731;
inline constexpr double kGraphHeightPx = 505;

// Menu commands.
void yden_trans(Session& s);
void ymon_trns(Session& s);
void year_trans(Session& s);

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_graph_commands(CommandTable& table);
void add_graph_windows(WindowTable& table);
