// What the main window shows of the charts: the listing panes and their
// heading, and the wheel.  Every chart command fills them through these.
#pragma once
#include <string>

#include "core/types.h"
#include "drawing/display_list.h"

struct Session;

// The heading over the two listings (Label4): which chart each pane lists and
// in which coordinates.
std::string listing_heading(const Session& s);

// Natal listing into Text1, aspects into Text10.
void printr_koor(Session& s, const PointArray& lg, const PointArray& sb, const CuspArray& shouse);
// Second-chart listing (of lg_current) into Text9, natal-to-second aspects into Text10.
void print_koor(Session& s, const PointArray& lg, const PointArray& sb, const CuspArray& shouse);

// Draws the wheel (inner chart with its houses and aspects; with `cur_flag`
// the outer chart) with the orbs the Session holds, and remembers what it drew
// so that a change of setting can draw it again.
void draw_wheel(Session& s, const CuspArray& shouse, const PointArray& lg, const PointArray& vlg,
                const PointArray& sg, const PointArray& vsg, int cur_flag);
// Draws the last wheel again with the settings as they are now (where the
// wheel is drawn on demand: when it is next asked for).
void redraw_wheel(Session& s);
// The wheel as the last chart and the settings give it.
const DisplayList& wheel_picture(Session& s);
