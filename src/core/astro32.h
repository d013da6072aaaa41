// The ephemeris functions every position in the program comes from.  Times are
// MJD (Julian Day - 2415020) in dynamical time; all angles are radians.
#pragma once
#include <string>

// Sun: geocentric ecliptic longitude (its true longitude) and latitude, mean
// equinox of date, without nutation and aberration.  `rsn` is not filled.
void sunpos(double mjd, double* lsn, double* rsn, double* bsn);

// Moon: geocentric ecliptic longitude and latitude of the mean equinox of date,
// its apparent place apart from nutation.  The last three outputs are not filled.
void moon(double mjd, double* lam, double* bet, double* rho, double* msp, double* mdp);

// Planet `p` (0 Mercury .. 7 Pluto): geocentric ecliptic longitude and latitude
// of the mean equinox of date, light time and deflection applied, without
// nutation and aberration.  Only `lam` and `bet` are filled.
void plans(double mjd, int p, double* lpd0, double* psi0, double* rp0, double* rho0,
           double* lam, double* bet, double* dia, double* mag);

// Ecliptic of date to the mean equator of date (mean obliquity of `mjd`).
void ecl_eq(double mjd, double lat, double lng, double* ra, double* dec);
// True equator of date to the ecliptic of date (true obliquity of `mjd`).
void eq_ecl(double mjd, double ra, double dec, double* lat, double* lng);
// Mean equator of date to the true equator of date.
void nut_eq(double mjd, double* ra, double* dec);
// Annual aberration on the true equator of date; `lsn` is accepted and not
// needed, the Earth's barycentric velocity comes from the ephemeris.
void ab_eq(double mjd, double lsn, double* ra, double* dec);
// ecl_eq, nut_eq, ab_eq (when `aberration`) and eq_ecl in turn on an
// ecliptic place (radians), as one chain of rotations: the position loops of
// the tables and the status call it thousands of times.
void mean_to_apparent(double mjd, double& lng, double& lat, bool aberration);
// The apparent places of one moment in one pass, the places sunpos, moon and
// plans followed by the chain above give: slots 1..8 Mercury..Pluto, 9 the
// Sun, 10 the Moon, radians.  The library's J2000 place with its own
// aberration is precessed and nutated as a vector, so no angle is taken and
// turned back on the way.
void apparent_places(double mjd, double lon_rad[11], double lat_rad[11]);

// Whether a position was asked for a moment that no ephemeris covers (about
// 3000 BC to 3000 AD) since the last clear: the values given then are zeros.
bool ephemeris_failed();
// Whether a position can be computed at `mjd` (dynamical time).
bool ephemeris_covers(double mjd);
void clear_ephemeris_failure();
// Why positions were refused since the last clear, when the reason is a data
// file of the ephemeris (damaged, cut short, not a regular file): a message
// naming the file.  Empty otherwise (then a failure means a moment beyond
// every ephemeris).
std::string ephemeris_failure_message();
// Whether, in this run, a position within the span of the data files (1800
// to 2400) came from the library's analytical ephemeris because no data file
// served it.  The user is told once (take_ephemeris_notices).
bool ephemeris_fell_back();

// The ephemeris library's version ("2.10.03") and the folder of its data files
// (the folders SE_EPHE_PATH names, ':' between them, when it is set).
std::string ephemeris_library_version();
std::string ephemeris_data_path();
// House cusps of one of the library's systems (`hsys` its letter: 'T', 'P',
// 'K', 'R', 'C', 'O', 'E', 'W') for a moment in Universal Time (Julian Day),
// latitude in degrees (north positive) and longitude in degrees (east
// positive), with true sidereal time and true obliquity.  cusps[1..12] are
// houses 1..12, ascmc[0] the Ascendant and ascmc[1] the MC, in degrees.
// Returns false when the system is not defined there (Placidus and Koch
// beyond the polar circles): the cusps are then Porphyry's.
bool library_houses(double jd_ut, double lat_deg, double lon_east_deg, char hsys, double cusps[13],
                    double ascmc[10]);

namespace astro32_bench {
// Makes exactly the library calls that one `planets` evaluation makes, with
// none of our arithmetic: the baseline the adapter's overhead is measured on.
void bare_library_calls(double mjd);
}

// Delta T (dynamical minus universal time) in days that the library uses at a
// moment of Universal Time (Julian Day): measured values up to the present,
// its extrapolation after.
double library_delta_t_days(double jd_ut);
