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

#include "core/ephemeris_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr double kJdMinusMjd = 2415020.0;
constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
constexpr int32 kEphemerisFlag = SEFLG_SWIEPH;

using Vec3 = std::array<double, 3>;

std::string joined_folders() {
    std::string path;
    for (const std::string& f : ephemeris_folders()) path += (path.empty() ? "" : ":") + f;
    return path;
}

// Owns the library's global state for the life of the process.  The library
// itself prefers SE_EPHE_PATH to the folder it is given; we give it the same.
struct Library {
    Library() {
        const std::string path = joined_folders();
        swe_set_ephe_path(path.c_str());
    }
    ~Library() { swe_close(); }
};

void ensure_library() { static Library lib; }

double jd_of(double mjd) { return mjd + kJdMinusMjd; }

bool g_failed = false;

// The data files can fail at their very edges (the Moon in the first seconds
// of 1800, where the interpolation wants the file before); the built-in
// analytical ephemeris covers those moments.  A moment outside every
// ephemeris gives an error and zeros: remember it so the command can say so.
// The analytical ephemeris is asked only inside its range: outside it the
// library's error text for a huge date overruns its own buffer.
constexpr double kAnalyticalFirstJd = 625000.5;
constexpr double kAnalyticalLastJd = 2818000.5;

// The span the data files of the package serve (1800 to 2400), a day in
// from either end: within it every position should come from them.
constexpr double kDataFilesFirstJd = 2378497.5;
constexpr double kDataFilesLastJd = 2597640.5;

bool g_fell_back = false;

// The library answers from its analytical ephemeris, without an error, when
// it finds no data file; the flags it returns say which ephemeris served.
void note_fallback(double jd) {
    if (g_fell_back || jd < kDataFilesFirstJd || jd > kDataFilesLastJd) return;
    g_fell_back = true;
    std::string text = "Файловете с данни на ефемеридата не са намерени в \"" + joined_folders() + "\"";
    if (ephemeris_folders_from_environment()) text += " (папката, която задава SE_EPHE_PATH)";
    text += ": положенията са изчислени по вградената аналитична ефемерида, с грешка до няколко секунди дъга.";
    add_ephemeris_notice(text);
}

// For the benchmarks that feed swetest the moments a run computes: with
// ZK_MOMENT_LOG naming a file, each new moment asked of the library is
// appended to it as a "j<JD>" line (Julian Day, dynamical time).
void log_moment(double jd) {
    static FILE* const log = [] {
        const char* path = std::getenv("ZK_MOMENT_LOG");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    static double last = std::numeric_limits<double>::quiet_NaN();
    if (!log || jd == last) return;
    last = jd;
    std::fprintf(log, "j%.9f\n", jd);
}

void calc(double mjd, int body, int32 flags, double* x) {
    char serr[AS_MAXCH];
    const double jd = jd_of(mjd);
    log_moment(jd);
    const int32 served = swe_calc(jd, body, flags, x, serr);
    // A data file refused while the library looked for it: nothing computed
    // now may pass for a position from the data files.
    const bool refused = !ephemeris_file_fault().empty();
    if (refused) g_failed = true;
    if (served >= 0) {
        if (!refused && (flags & SEFLG_SWIEPH) && !(served & SEFLG_SWIEPH)) note_fallback(jd);
        return;
    }
    // Within the data files' years an error is the files' own (a block the
    // library cannot read): no position from them, nor one put in their place.
    if (!refused && jd >= kDataFilesFirstJd && jd <= kDataFilesLastJd) {
        refuse_ephemeris_data(serr);
        g_failed = true;
    }
    const int32 analytical = (flags & ~SEFLG_SWIEPH) | SEFLG_MOSEPH;
    if (jd >= kAnalyticalFirstJd && jd <= kAnalyticalLastJd && swe_calc(jd, body, analytical, x, serr) >= 0) return;
    std::fill(x, x + 6, 0.0);
    g_failed = true;
}

using Matrix3 = std::array<Vec3, 3>;

Vec3 times(const Matrix3& m, const Vec3& u) {
    return {m[0][0] * u[0] + m[0][1] * u[1] + m[0][2] * u[2], m[1][0] * u[0] + m[1][1] * u[1] + m[1][2] * u[2],
            m[2][0] * u[0] + m[2][1] * u[1] + m[2][2] * u[2]};
}

// Rotation about the x axis (the equinox direction) by an angle given by its
// cosine and sine: equator to ecliptic for the obliquity.
Vec3 equator_to_ecliptic(const Vec3& u, double c, double s) {
    return {u[0], c * u[1] + s * u[2], -s * u[1] + c * u[2]};
}
Vec3 ecliptic_to_equator(const Vec3& u, double c, double s) { return equator_to_ecliptic(u, c, -s); }

// Obliquities and nutation of one date, with the sines and cosines every
// conversion of that date needs.
struct Nutation {
    double mjd = std::numeric_limits<double>::quiet_NaN();
    double cos_mean = 1, sin_mean = 0;  // mean obliquity
    double cos_true = 1, sin_true = 0;  // true obliquity
    // Mean equator of date to true equator of date: R1(-eps) R3(-dpsi) R1(eps0).
    Matrix3 nutation{};
};

// The conversions of one planets() evaluation share one MJD; keep the last.
const Nutation& nutation_of(double mjd) {
    static Nutation cache;
    if (cache.mjd != mjd) {
        ensure_library();
        double x[6] = {};
        calc(mjd, SE_ECL_NUT, kEphemerisFlag, x);
        const double eps_true = x[0] * kRadPerDeg, eps_mean = x[1] * kRadPerDeg, dpsi = x[2] * kRadPerDeg;
        cache.cos_mean = std::cos(eps_mean);
        cache.sin_mean = std::sin(eps_mean);
        cache.cos_true = std::cos(eps_true);
        cache.sin_true = std::sin(eps_true);
        const double cp = std::cos(dpsi), sp = std::sin(dpsi);
        for (int col = 0; col < 3; ++col) {
            Vec3 e{};
            e[col] = 1;
            e = equator_to_ecliptic(e, cache.cos_mean, cache.sin_mean);
            e = ecliptic_to_equator({cp * e[0] - sp * e[1], sp * e[0] + cp * e[1], e[2]}, cache.cos_true,
                                    cache.sin_true);
            for (int row = 0; row < 3; ++row) cache.nutation[row][col] = e[row];
        }
        cache.mjd = mjd;
    }
    return cache;
}

// The Earth's velocity is asked for on the J2000 equator, which spares the
// library a precession per date; we turn it to the true equator of date.
constexpr int32 kEarthVelocityFlags = kEphemerisFlag | SEFLG_BARYCTR | SEFLG_XYZ | SEFLG_EQUATORIAL |
                                      SEFLG_SPEED | SEFLG_TRUEPOS | SEFLG_NOABERR | SEFLG_NOGDEFL |
                                      SEFLG_J2000;

Vec3 unit_vector(double lon, double lat) {
    const double cl = std::cos(lat);
    return {cl * std::cos(lon), cl * std::sin(lon), std::sin(lat)};
}

void angles_of(const Vec3& u, double* lon, double* lat) {
    double l = std::atan2(u[1], u[0]);
    if (l < 0) l += 2 * 3.14159265358979323846;
    *lon = l;
    *lat = std::atan2(u[2], std::sqrt(u[0] * u[0] + u[1] * u[1]));
}

// Precession from the J2000 equator to the mean equator of date (IAU 1976).
// It only turns the Earth's velocity for the aberration: an error of an arc
// minute in that direction moves a place by less than 0.01".
Matrix3 precession_from_j2000(double mjd) {
    const double t = (jd_of(mjd) - 2451545.0) / 36525;
    const double arcsec = kRadPerDeg / 3600;
    const double zeta = (2306.2181 + (0.30188 + 0.017998 * t) * t) * t * arcsec;
    const double z = (2306.2181 + (1.09468 + 0.018203 * t) * t) * t * arcsec;
    const double theta = (2004.3109 - (0.42665 + 0.041833 * t) * t) * t * arcsec;
    const double cze = std::cos(zeta), sze = std::sin(zeta), cz = std::cos(z), sz = std::sin(z);
    const double ct = std::cos(theta), st = std::sin(theta);
    return {{{cze * ct * cz - sze * sz, -sze * ct * cz - cze * sz, -st * cz},
             {cze * ct * sz + sze * cz, -sze * ct * sz + cze * cz, -st * sz},
             {cze * st, -sze * st, ct}}};
}

// The Earth's barycentric velocity on the true equator of date, in units of c.
const Vec3& earth_velocity_c(double mjd) {
    static double cached_mjd = std::numeric_limits<double>::quiet_NaN();
    static Vec3 v{};
    if (cached_mjd != mjd) {
        ensure_library();
        double x[6] = {};
        calc(mjd, SE_EARTH, kEarthVelocityFlags, x);
        // AU per day to units of the speed of light.
        const double au_per_day_to_c = 1.49597870700e11 / 86400.0 / 299792458.0;
        const Vec3 v_j2000{x[3] * au_per_day_to_c, x[4] * au_per_day_to_c, x[5] * au_per_day_to_c};
        v = times(nutation_of(mjd).nutation, times(precession_from_j2000(mjd), v_j2000));
        cached_mjd = mjd;
    }
    return v;
}

}  // namespace

// The library's own precession of a J2000 equatorial vector to the mean
// equator of `jd` (direction -1), the model it applies to every position.
extern "C" int swi_precess(double* R, double J, int32 iflag, int direction);

namespace {

// The library precesses each body's place on its own, and its long-term
// precession costs dozens of sines a call.  A moment's ten bodies share one
// rotation: we ask for J2000 places and turn them with the library's own
// precession, taken once per moment as a matrix.
const Matrix3& precession_of(double mjd) {
    static double cached_mjd = std::numeric_limits<double>::quiet_NaN();
    static Matrix3 p{};
    if (cached_mjd != mjd) {
        ensure_library();
        for (int col = 0; col < 3; ++col) {
            double e[3] = {0, 0, 0};
            e[col] = 1;
            swi_precess(e, jd_of(mjd), kEphemerisFlag, -1);
            for (int row = 0; row < 3; ++row) p[row][col] = e[row];
        }
        cached_mjd = mjd;
    }
    return p;
}

constexpr int32 kJ2000VectorFlags = SEFLG_J2000 | SEFLG_EQUATORIAL | SEFLG_XYZ;

// Ecliptic longitude and latitude of the mean equinox of date: the J2000
// place precessed, then turned by the mean obliquity, as the library does.
void body_position(double mjd, int body, int32 flags, double* lon, double* lat) {
    ensure_library();
    double x[6] = {};
    calc(mjd, body, kEphemerisFlag | flags | kJ2000VectorFlags, x);
    const Nutation& n = nutation_of(mjd);
    const Vec3 mean_equator = times(precession_of(mjd), Vec3{x[0], x[1], x[2]});
    angles_of(equator_to_ecliptic(mean_equator, n.cos_mean, n.sin_mean), lon, lat);
}

constexpr int32 kMeanPlaceFlags = SEFLG_NONUT | SEFLG_NOABERR;
constexpr int kPlanetBody[8] = {SE_MERCURY, SE_VENUS, SE_MARS,    SE_JUPITER,
                                SE_SATURN,  SE_URANUS, SE_NEPTUNE, SE_PLUTO};

}  // namespace

#ifdef ZK_WRAP_FOPEN
extern "C" FILE* __real_fopen(const char* path, const char* mode);
extern "C" FILE* __wrap_fopen(const char* path, const char* mode) {
    if (is_ephemeris_file(path, mode)) return open_ephemeris_file(path);
    return __real_fopen(path, mode);
}
#endif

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
    const Nutation& n = nutation_of(mjd);
    angles_of(ecliptic_to_equator(unit_vector(lng, lat), n.cos_mean, n.sin_mean), ra, dec);
}

void eq_ecl(double mjd, double ra, double dec, double* lat, double* lng) {
    const Nutation& n = nutation_of(mjd);
    angles_of(equator_to_ecliptic(unit_vector(ra, dec), n.cos_true, n.sin_true), lng, lat);
}

void nut_eq(double mjd, double* ra, double* dec) {
    angles_of(times(nutation_of(mjd).nutation, unit_vector(*ra, *dec)), ra, dec);
}

namespace {

// Annual aberration of a unit vector on the true equator of date.
Vec3 aberrated(const Vec3& u, const Vec3& v) {
    const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double b_1 = std::sqrt(1.0 - v2);
    const double f1 = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double f2 = 1.0 + f1 / (1.0 + b_1);
    Vec3 w;
    for (int i = 0; i < 3; ++i) w[i] = (b_1 * u[i] + f2 * v[i]) / (1.0 + f1);
    return w;
}

}  // namespace

void ab_eq(double mjd, double, double* ra, double* dec) {
    angles_of(aberrated(unit_vector(*ra, *dec), earth_velocity_c(mjd)), ra, dec);
}

void mean_to_apparent(double mjd, double& lng, double& lat, bool aberration) {
    const Nutation& n = nutation_of(mjd);
    Vec3 u = times(n.nutation, ecliptic_to_equator(unit_vector(lng, lat), n.cos_mean, n.sin_mean));
    if (aberration) u = aberrated(u, earth_velocity_c(mjd));
    angles_of(equator_to_ecliptic(u, n.cos_true, n.sin_true), &lng, &lat);
}

void apparent_places(double mjd, double lon_rad[11], double lat_rad[11]) {
    ensure_library();
    const Nutation& n = nutation_of(mjd);
    const Matrix3& p = precession_of(mjd);
    // The library's J2000 place with its own aberration (on the J2000 frame,
    // which the rotations after it commute with), precessed and nutated.
    const auto place = [&](int slot, int body) {
        double x[6] = {};
        calc(mjd, body, kEphemerisFlag | SEFLG_NONUT | kJ2000VectorFlags, x);
        const Vec3 u = times(n.nutation, times(p, Vec3{x[0], x[1], x[2]}));
        angles_of(equator_to_ecliptic(u, n.cos_true, n.sin_true), &lon_rad[slot], &lat_rad[slot]);
    };
    place(9, SE_SUN);
    place(10, SE_MOON);
    for (int code = 0; code <= 7; ++code) place(code + 1, kPlanetBody[code]);
}

bool ephemeris_failed() { return g_failed; }
bool ephemeris_covers(double mjd) {
    const double jd = jd_of(mjd);
    return jd >= kAnalyticalFirstJd && jd <= kAnalyticalLastJd;
}
void clear_ephemeris_failure() {
    g_failed = false;
    clear_ephemeris_file_fault();
}
std::string ephemeris_failure_message() { return ephemeris_file_fault(); }
bool ephemeris_fell_back() { return g_fell_back; }

bool library_houses(double jd_ut, double lat_deg, double lon_east_deg, char hsys, double cusps[13],
                    double ascmc[10]) {
    ensure_library();
    char serr[AS_MAXCH] = "";
    double cusp_speed[13], ascmc_speed[10];
    return swe_houses_ex2(jd_ut, 0, lat_deg, lon_east_deg, hsys, cusps, ascmc, cusp_speed, ascmc_speed, serr) >= 0;
}

namespace astro32_bench {
void bare_library_calls(double mjd) {
    ensure_library();
    const double jd = jd_of(mjd);
    double x[6];
    char serr[AS_MAXCH];
    swe_calc(jd, SE_ECL_NUT, kEphemerisFlag, x, serr);
    for (int col = 0; col < 3; ++col) {
        double e[3] = {0, 0, 0};
        e[col] = 1;
        swi_precess(e, jd, kEphemerisFlag, -1);
    }
    swe_calc(jd, SE_SUN, kEphemerisFlag | SEFLG_NONUT | kJ2000VectorFlags, x, serr);
    swe_calc(jd, SE_MOON, kEphemerisFlag | SEFLG_NONUT | kJ2000VectorFlags, x, serr);
    for (int body : kPlanetBody) swe_calc(jd, body, kEphemerisFlag | SEFLG_NONUT | kJ2000VectorFlags, x, serr);
}
}  // namespace astro32_bench

std::string ephemeris_library_version() {
    char version[256] = {0};
    swe_version(version);
    return version;
}

std::string ephemeris_data_path() { return joined_folders(); }

double library_delta_t_days(double jd_ut) {
    ensure_library();
    char serr[AS_MAXCH] = "";
    return swe_deltat_ex(jd_ut, kEphemerisFlag, serr);
}
