#pragma once
#include "core/types.h"

// Topocentric house cusps.  `mjd` the chart moment, `ut` the Universal-Time
// hour (zone + local hour), `fi` latitude in degrees (north positive), `psi`
// longitude in hours (east negative).  Fills slots 0..11.
void houses(double mjd, double ut, double fi, double psi, CuspArray& cusps);

// Local sidereal time in hours as `houses` computes it (not reduced to 0..24).
double sidereal_time_hours(double mjd, double ut, double psi);
