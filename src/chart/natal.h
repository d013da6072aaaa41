// The natal chart of a moment and place: positions, houses, speeds and
// equatorial coordinates, and the file other programs read it from.
#pragma once
#include <string>

#include "chart/chart_state.h"

struct FieldData;

// Recomputes the natal chart for the stored natal moment and place: planets,
// cusps, speeds and equatorial coordinates (no fields read, no file written).
void compute_natal_chart(ChartState& st);
// The natal chart of the fields' numbers `d` into `st`, whose settings (house
// system, delta T) it keeps: the moment, positions and houses.  Empty, or why
// no chart may come of it (a data file the ephemeris refused, a result that
// is not a number); `st` is then not to be used.
std::string cast_natal_chart(ChartState& st, const FieldData& d);

// natal$.txt: lg_radix 1..12 and mjd_radix, one per line, CR LF.
std::string natal_file_text(const ChartState& st);
inline constexpr const char* kNatalFileName = "natal$.txt";
