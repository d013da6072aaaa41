// The chart wheel as a display list.
#pragma once
#include "core/types.h"
#include "drawing/display_list.h"

void polar_xy(double& x, double& y, double ang, double r);

// Inner chart `lg` with its houses `shouse` and aspects; with `cur_flag`
// non-zero the outer chart `sg` around the zodiac ring.  `shouse2` is accepted
// and not used.
void draw_chart(DisplayList& out, const CuspArray& shouse, const PointArray& lg, const PointArray& vlg,
                const CuspArray& shouse2, const PointArray& sg, const PointArray& vsg, int cur_flag);

// Moves the points' glyphs of each ring apart along the ring so that none
// overlaps another: every glyph goes to its ring's first radius, and crowded
// glyphs spread to both sides of their points, as little as it takes.  The
// rest of the drawing stays as it is.
void spread_glyphs(DisplayList& list);
// How wide a point's glyph is on the wheel, in wheel units (an estimate: one
// em per symbol).
double glyph_width_units(const Primitive& p);
