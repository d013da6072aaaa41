// Delta T of either kind, the bodies' apparent places and angle helpers.
// The calendar and the formula of delta T are in core/time_scales.h, which
// comes with this header.
#pragma once
#include "core/time_scales.h"
#include "core/types.h"

// Which delta T turns Universal Time into the dynamical time of the
// positions: the program's formula of the year, or the values the ephemeris
// library uses (measured up to the present, its extrapolation after).
enum class DeltaT { Described, Measured };
// Delta T in hours of a moment of Universal Time `mjd_ut` in civil year
// `year` (the formula needs only the year).
double delta_t(DeltaT kind, int year, double mjd_ut);
// The same of a moment given in dynamical time.
double delta_t_of_dynamical(DeltaT kind, int year, double mjd);
// The dynamical-time MJD of a date and Universal-Time hour:
// date_mjd(day, month, year, ut_hour + delta T).
double dynamical_mjd(DeltaT kind, int day, int month, int year, double ut_hour);
// Apparent geocentric ecliptic longitude, in [0, 360), and latitude (degrees)
// of bodies 1..10 at `mjd` (dynamical time) into slots 1..10; other slots
// untouched.
void planets(double mjd, PointArray& lg, PointArray& sb);
// Nutation and annual aberration applied to an ecliptic place (radians).
void apparent_place(double mjd, double& lon_rad, double& lat_rad, double sun_true_lon_rad);
// Radians to degrees with pi taken as 3.14159265.
double rad_deg(double x);
// Decimal degrees to degrees, minutes, seconds; for a negative angle the sign
// goes on the first non-zero part.
void deg_dms(double x, int& deg, int& min, double& sec);
// An angle in degrees brought into [0, 360).
double circle_deg(double deg);

// |x| split for printing, rounded once at the last printed field and carried
// into the fields before it, so that no minute or second shows 60.
struct Dms {
    int deg = 0, min = 0, sec = 0;
};
Dms dms_rounded_to_seconds(double x);
// Rounded to whole minutes (30 seconds and more round up); sec is 0.
Dms dms_rounded_to_minutes(double x);
// A longitude as sign (1..12), degrees within the sign, minutes and seconds,
// rounded to the second with the carry going on into the sign: 29°59'59.6"
// of Pisces is 0° of Aries.
struct SignPosition {
    int sign = 1, deg = 0, min = 0, sec = 0;
};
SignPosition sign_position(double lon);

