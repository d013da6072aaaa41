// The aspect timing search: the moments inside an interval at which moving
// points perfect aspects to fixed (or themselves moving) points, as a text
// table sorted by time.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/types.h"

// Slots 1..12 by point index, each name 8 characters wide.
using PointNames = std::array<std::string, 13>;
// Slots 1..58 in degrees (bounds 0..60 as the tables declare them).
using AspectAngles = std::array<int, 61>;

PointNames point_names();
AspectAngles aspect_angles();

// Days after t_start at which a point moving uniformly from mov_start to
// mov_end meets a point moving uniformly from asp_start to asp_end, or -1 when
// they do not meet strictly inside the interval.  A step of more than 16
// degrees is read as a crossing of 0 degrees.
double crossing_time(double asp_start, double asp_end, double mov_start, double mov_end,
                     double t_start, double t_end);

// One line per meeting (CR LF each), sorted by time; empty when none.  Dates
// and hours are those of the MJD scale passed in.  `one_chart`: the fixed and
// the moving points are one chart's, so each pair of points is searched once
// (a lower-numbered point as the fixed one), not once each way.
std::string aspect_times(const PointNames& names, const AspectAngles& angles, const PointArray& fix_start,
                         const PointArray& fix_end, const PointArray& mov_start, const PointArray& mov_end,
                         double t_start, double t_end, bool one_chart = false);

// The same search over consecutive sub-intervals: fix[k], mov[k] are the
// positions at t[k] (at least two moments, increasing).  Each sub-interval is
// searched and sorted on its own, and a meeting falling exactly on an inner
// boundary is listed at that boundary, so splitting an interval whose points
// move too far for one search loses nothing.  With two moments this is
// `aspect_times`.
std::string aspect_times_stepped(const PointNames& names, const AspectAngles& angles,
                                 const std::vector<PointArray>& fix, const std::vector<PointArray>& mov,
                                 const std::vector<double>& t, bool one_chart = false);

// The largest step a point may make within one search interval and still be
// timed correctly (larger steps are read as a crossing of 0 degrees).
inline constexpr double kMaxStepDeg = 16;
