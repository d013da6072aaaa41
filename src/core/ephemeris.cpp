#include "core/ephemeris.h"

#include <cmath>

#include "core/astro32.h"
#include "core/time_scales.h"

double delta_t(DeltaT kind, int year, double mjd_ut) {
    if (kind == DeltaT::Described) return delta_t(year);
    return library_delta_t_days(mjd_ut + 2415020) * 24;
}

double delta_t_of_dynamical(DeltaT kind, int year, double mjd) {
    if (kind == DeltaT::Described) return delta_t(year);
    // One step back to Universal Time is plenty: delta T changes by well
    // under a millisecond over its own size.
    return delta_t(kind, year, mjd - library_delta_t_days(mjd + 2415020));
}

double dynamical_mjd(DeltaT kind, int day, int month, int year, double ut_hour) {
    // The hour may pass 24 once delta T is added; date_mjd just adds hour / 24, so the moment runs
    // on into the next day.
    return date_mjd(day, month, year, ut_hour + delta_t(kind, year, date_mjd(day, month, year, ut_hour)));
}

void apparent_place(double mjd, double& lon_rad, double& lat_rad, double sun_true_lon_rad) {
    // ecl_eq, nut_eq, ab_eq, eq_ecl without turning the place into angles
    // between them; the adapter's aberration needs no Sun.
    (void)sun_true_lon_rad;
    mean_to_apparent(mjd, lon_rad, lat_rad, true);
}

void planets(double mjd, PointArray& lg, PointArray& sb) {
    // sunpos, moon and plans with apparent_place on each (the Moon comes
    // apparent apart from nutation, which alone is added), in one pass.
    double lon[11], lat[11];
    apparent_places(mjd, lon, lat);
    for (int i = 1; i <= 10; ++i) {
        lg[i] = circle_deg(rad_deg(lon[i]));
        sb[i] = rad_deg(lat[i]);
    }
}

double rad_deg(double x) { return x * 180 / 3.14159265; }

double circle_deg(double deg) {
    if (deg >= 0 && deg < 360) return deg;
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360;
    // A tiny negative remainder plus 360 rounds to 360 itself.
    return r >= 360 ? 0 : r;
}

namespace {
// Whole units of the last printed field, rounded half away from zero as the
// number masks round.
int round_half_away(double x) { return to_int(std::round(x)); }
}  // namespace

Dms dms_rounded_to_seconds(double x) {
    int d, m;
    double s;
    deg_dms(std::fabs(x), d, m, s);
    Dms r{d, m, round_half_away(s)};
    // Seconds carry before minutes, because that carry can itself make the minutes 60: 29.99999
    // splits into 29°59'59.96", rounds to 60 seconds and ends as 30°0'0".
    if (r.sec >= 60) {
        r.sec -= 60;
        ++r.min;
    }
    if (r.min >= 60) {
        r.min -= 60;
        ++r.deg;
    }
    return r;
}

Dms dms_rounded_to_minutes(double x) {
    int d, m;
    double s;
    deg_dms(std::fabs(x), d, m, s);
    Dms r{d, m, 0};
    if (s >= 30) ++r.min;
    if (r.min >= 60) {
        r.min -= 60;
        ++r.deg;
    }
    return r;
}

SignPosition sign_position(double lon) {
    Dms r = dms_rounded_to_seconds(circle_deg(lon));
    if (r.deg >= 360) r.deg -= 360;
    return {r.deg / 30 + 1, r.deg % 30, r.min, r.sec};
}

void deg_dms(double x, int& deg, int& min, double& sec) {
    const double a = std::fabs(x);
    const double d = Int(a);
    const double t = (a - d) * 60;
    const double m = Int(t);
    deg = to_int(d);
    min = to_int(m);
    sec = (t - m) * 60;
    // With a zero degree part the sign would be lost, so it moves down: -0.5 gives 0, -30, 0.
    if (x < 0) {
        if (deg != 0)
            deg = -deg;
        else if (min != 0)
            min = -min;
        else
            sec = -sec;
    }
}
