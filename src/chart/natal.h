#pragma once
#include <string>

#include "session/session.h"

struct FieldData;

// Recomputes the natal chart for the stored natal moment and place: planets,
// cusps, speeds and equatorial coordinates (no fields read, no file written).
void compute_natal_chart(Session& s);
void compute_natal_chart(ChartState& st);
// The natal chart of the fields' numbers `d` into `st`, whose settings (house
// system, delta T) it keeps: the moment, positions and houses.  Empty, or why
// no chart may come of it (a data file the ephemeris refused, a result that
// is not a number); `st` is then not to be used.
std::string cast_natal_chart(ChartState& st, const FieldData& d);
// Wheel of the natal chart alone.
void draw_natal_wheel(Session& s);

// Menu commands.  NATAL is true when it stored a chart (false when it
// refused the fields or the result).
bool NATAL(Session& s);
void now_date(Session& s);
void eqlipt(Session& s);
void ekvator(Session& s);

// natal$.txt: lg_radix 1..12 and mjd_radix, one per line, CR LF.
std::string natal_file_text(const ChartState& st);
inline constexpr const char* kNatalFileName = "natal$.txt";
