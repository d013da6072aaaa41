// Calendar arithmetic, delta T, the bodies' apparent places and angle helpers.
#pragma once
#include "core/types.h"

// Civil date and decimal hour to MJD (JD - 2415020).  Julian calendar before
// 1582, Gregorian from 1582 on (the whole year).
double date_mjd(int day, int month, int year, double hour);
// Days in a month of the calendar `date_mjd` counts in: Julian before 1582,
// Gregorian from 1582 on.  0 for a month outside 1..12.
int days_in_month(int month, int year);
// MJD to civil date and decimal hour.
void mjd_date(double mjd, int& day, int& month, int& year, double& hour);
// Delta T (dynamical minus universal time) in hours for a year.
double delta_t(int year);
// Apparent geocentric ecliptic longitude and latitude (degrees) of bodies
// 1..10 at `mjd` (dynamical time) into slots 1..10; other slots untouched.
void planets(double mjd, PointArray& lg, PointArray& sb);
// Nutation and annual aberration applied to an ecliptic place (radians).
void apparent_place(double mjd, double& lon_rad, double& lat_rad, double sun_true_lon_rad);
// Radians to degrees with pi taken as 3.14159265.
double rad_deg(double x);
// Decimal degrees to degrees, minutes, seconds; for a negative angle the sign
// goes on the first non-zero part.
void deg_dms(double x, int& deg, int& min, double& sec);
// floor, as the calendar formulas use it.
double Int(double x);
// Truncation to int that saturates instead of overflowing (NaN gives 0).
int to_int(double x);
