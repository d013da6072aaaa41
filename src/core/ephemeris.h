// Calendar arithmetic, delta T, the bodies' apparent places and angle helpers.
#pragma once
#include "core/types.h"

// Civil date and decimal hour to MJD (JD - 2415020).  Julian calendar up to
// 4 October 1582, Gregorian from 15 October 1582 on, as `mjd_date` counts.
double date_mjd(int day, int month, int year, double hour);
// Whether `date_mjd` counts the date as Gregorian (15 October 1582 and later).
bool is_gregorian(int day, int month, int year);
// Days in a month of the calendar `date_mjd` counts in (October 1582 has the
// 31 numbers, ten of which never were).  0 for a month outside 1..12.
int days_in_month(int month, int year);
// A date the calendar has: month 1..12, a day the month has, and not
// 5..14 October 1582, which the reform skipped.
bool date_exists(int day, int month, int year);
// MJD to civil date and decimal hour.
void mjd_date(double mjd, int& day, int& month, int& year, double& hour);
// Delta T (dynamical minus universal time) in hours for a year.
double delta_t(int year);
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

// floor, as the calendar formulas use it.
double Int(double x);
// Truncation to int that saturates instead of overflowing (NaN gives 0).
int to_int(double x);
