// Calendar arithmetic and the formula of delta T: plain arithmetic on dates,
// nothing asked of the ephemeris library, so the data-file checks below the
// ephemeris adapter can use it.
#pragma once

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

// floor, as the calendar formulas use it.
double Int(double x);
// Truncation to int that saturates instead of overflowing (NaN gives 0).
int to_int(double x);
