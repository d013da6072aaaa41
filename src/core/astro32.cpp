// Adapter over Swiss Ephemeris.  This is the only file that sees the library.
//
// The four conversions are chosen so that ecl_eq, nut_eq, ab_eq, eq_ecl in
// that order reproduce the library's apparent place of date exactly:
//   ecliptic of date --(mean obliquity)--> mean equator
//   --(nutation rotation R1(-eps) R3(-dpsi) R1(eps0))--> true equator
//   --(relativistic aberration with the Earth's barycentric velocity expressed
//      on the true equator; a rotation commutes with it)--> apparent, true equator
//   --(true obliquity)--> apparent ecliptic of date.
#include "core/astro32.h"

#include <swephexp.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double kJdMinusMjd = 2415020.0;
constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
constexpr const char* kEphemerisPath = "/usr/share/libswe/ephe";
constexpr int32 kEphemerisFlag = SEFLG_SWIEPH;

using Vec3 = std::array<double, 3>;

// Owns the library's global state for the life of the process.
struct Library {
    Library() { swe_set_ephe_path(kEphemerisPath); }
    ~Library() { swe_close(); }
};

void ensure_library() { static Library lib; }

double jd_of(double mjd) { return mjd + kJdMinusMjd; }

struct Nutation {
    double mjd = std::numeric_limits<double>::quiet_NaN();
    double eps_mean_rad = 0, eps_true_rad = 0, dpsi_rad = 0;
};

// The conversions of one planets() evaluation share one MJD; keep the last.
const Nutation& nutation_of(double mjd) {
    static Nutation cache;
    if (cache.mjd != mjd) {
        ensure_library();
        double x[6] = {};
        char serr[AS_MAXCH];
        swe_calc(jd_of(mjd), SE_ECL_NUT, kEphemerisFlag, x, serr);
        cache.eps_true_rad = x[0] * kRadPerDeg;
        cache.eps_mean_rad = x[1] * kRadPerDeg;
        cache.dpsi_rad = x[2] * kRadPerDeg;
        cache.mjd = mjd;
    }
    return cache;
}

constexpr int32 kEarthVelocityFlags = kEphemerisFlag | SEFLG_BARYCTR | SEFLG_XYZ |
                                      SEFLG_EQUATORIAL | SEFLG_SPEED | SEFLG_TRUEPOS |
                                      SEFLG_NOABERR | SEFLG_NOGDEFL;

// The Earth's barycentric velocity on the true equator of date, in units of c.
const Vec3& earth_velocity_c(double mjd) {
    static double cached_mjd = std::numeric_limits<double>::quiet_NaN();
    static Vec3 v{};
    if (cached_mjd != mjd) {
        ensure_library();
        double x[6] = {};
        char serr[AS_MAXCH];
        swe_calc(jd_of(mjd), SE_EARTH, kEarthVelocityFlags, x, serr);
        // AU per day to units of the speed of light.
        const double au_per_day_to_c = 1.49597870700e11 / 86400.0 / 299792458.0;
        for (int i = 0; i < 3; ++i) v[i] = x[3 + i] * au_per_day_to_c;
        cached_mjd = mjd;
    }
    return v;
}

Vec3 unit_vector(double lon, double lat) {
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

void angles_of(const Vec3& u, double* lon, double* lat) {
    double l = std::atan2(u[1], u[0]);
    if (l < 0) l += 2 * 3.14159265358979323846;
    *lon = l;
    *lat = std::atan2(u[2], std::hypot(u[0], u[1]));
}

// Rotation about the x axis (the equinox direction) by `eps`: equator -> ecliptic.
Vec3 equator_to_ecliptic(const Vec3& u, double eps) {
    const double c = std::cos(eps), s = std::sin(eps);
    return {u[0], c * u[1] + s * u[2], -s * u[1] + c * u[2]};
}

Vec3 ecliptic_to_equator(const Vec3& u, double eps) { return equator_to_ecliptic(u, -eps); }

void body_position(double mjd, int body, int32 flags, double* lon, double* lat) {
    ensure_library();
    double x[6] = {};
    char serr[AS_MAXCH];
    swe_calc(jd_of(mjd), body, kEphemerisFlag | flags, x, serr);
    *lon = x[0] * kRadPerDeg;
    *lat = x[1] * kRadPerDeg;
}

constexpr int32 kMeanPlaceFlags = SEFLG_NONUT | SEFLG_NOABERR;
constexpr int kPlanetBody[8] = {SE_MERCURY, SE_VENUS, SE_MARS,    SE_JUPITER,
                                SE_SATURN,  SE_URANUS, SE_NEPTUNE, SE_PLUTO};

}  // namespace

void sunpos(double mjd, double* lsn, double*, double* bsn) {
    body_position(mjd, SE_SUN, kMeanPlaceFlags, lsn, bsn);
}

void moon(double mjd, double* lam, double* bet, double*, double*, double*) {
    body_position(mjd, SE_MOON, SEFLG_NONUT, lam, bet);
}

void plans(double mjd, int p, double*, double*, double*, double*, double* lam, double* bet,
           double*, double*) {
    if (p < 0 || p > 7) {
        *lam = 0;
        *bet = 0;
        return;
    }
    body_position(mjd, kPlanetBody[p], kMeanPlaceFlags, lam, bet);
}

void ecl_eq(double mjd, double lat, double lng, double* ra, double* dec) {
    const Vec3 u = ecliptic_to_equator(unit_vector(lng, lat), nutation_of(mjd).eps_mean_rad);
    angles_of(u, ra, dec);
}

void eq_ecl(double mjd, double ra, double dec, double* lat, double* lng) {
    const Vec3 u = equator_to_ecliptic(unit_vector(ra, dec), nutation_of(mjd).eps_true_rad);
    angles_of(u, lng, lat);
}

void nut_eq(double mjd, double* ra, double* dec) {
    const Nutation& n = nutation_of(mjd);
    double lon, lat;
    angles_of(equator_to_ecliptic(unit_vector(*ra, *dec), n.eps_mean_rad), &lon, &lat);
    angles_of(ecliptic_to_equator(unit_vector(lon + n.dpsi_rad, lat), n.eps_true_rad), ra, dec);
}

void ab_eq(double mjd, double, double* ra, double* dec) {
    const Vec3& v = earth_velocity_c(mjd);
    const Vec3 u = unit_vector(*ra, *dec);
    const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double b_1 = std::sqrt(1.0 - v2);
    const double f1 = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double f2 = 1.0 + f1 / (1.0 + b_1);
    Vec3 w;
    for (int i = 0; i < 3; ++i) w[i] = (b_1 * u[i] + f2 * v[i]) / (1.0 + f1);
    angles_of(w, ra, dec);
}

namespace astro32_bench {
void bare_library_calls(double mjd) {
    ensure_library();
    const double jd = jd_of(mjd);
    double x[6];
    char serr[AS_MAXCH];
    swe_calc(jd, SE_SUN, kEphemerisFlag | kMeanPlaceFlags, x, serr);
    swe_calc(jd, SE_MOON, kEphemerisFlag | SEFLG_NONUT, x, serr);
    for (int body : kPlanetBody) swe_calc(jd, body, kEphemerisFlag | kMeanPlaceFlags, x, serr);
    swe_calc(jd, SE_ECL_NUT, kEphemerisFlag, x, serr);
    swe_calc(jd, SE_EARTH, kEarthVelocityFlags, x, serr);
}
}  // namespace astro32_bench
