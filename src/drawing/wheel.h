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
