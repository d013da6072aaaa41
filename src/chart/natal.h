#pragma once
#include "session/session.h"

// Recomputes the natal chart for the stored natal moment and place: planets,
// cusps, speeds and equatorial coordinates (no fields read, no file written).
void compute_natal_chart(Session& s);
void compute_natal_chart(ChartState& st);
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
