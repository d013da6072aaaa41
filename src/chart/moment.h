// The chart moment and the motions from the fields' numbers.
#pragma once

#include "core/ephemeris.h"
#include "core/types.h"

// The input fields as numbers: year, month, day, decimal local hour, zone,
// longitude in hours (east negative), latitude in degrees (north positive).
struct FieldData {
    int yy = 0, mm = 0, dd = 0;
    double tgr = 0;
    int zone = 0;
    double psi = 0, fi = 0;
};

// hours.minutes (or degrees.minutes) to decimal: Int(x) + (x - Int(x)) / 0.6.
double sexagesimal_to_decimal(double x);

// Daily motions from positions now and one day later, slots 1..10; slots 11
// and 12 take the Ascendant and MC longitudes themselves, slot 13 gets 0.
void speed_rule(const PointArray& next, const PointArray& now, PointArray& speed);

// The chart moment of the fields: date_mjd(dd, mm, yy, zone + tgr + delta T),
// delta T of the kind chosen.
double chart_mjd(const FieldData& d, DeltaT kind);
