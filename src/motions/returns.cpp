#include <algorithm>
#include <cmath>
#include <string>

#include "session/fields.h"
#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/textnum.h"
#include "motions/motions.h"
#include "session/labels.h"

MotionsPart& motions_part(Session& s) { return s.parts.get<MotionsPart>(); }

// Newton's method on the body's longitude less the natal one, with a forward
// difference.  The difference is kept signed (not its absolute value) so the
// difference quotient stays right when the small step crosses the return, and
// the step is one the ephemeris time scale can resolve (a Julian Day as a
// double is only good to about 5e-10 day).  Like the absolute difference it
// is not reduced across 0/360 degrees, so the search heads for the same return.
ReturnSearch search_return(int p, double natal_deg, double start_mjd, PointArray& now, PointArray& next,
                           PointArray& sb) {
    ReturnSearch r;
    double t = start_mjd;
    for (r.iterations = 1; r.iterations <= kReturnMaxIterations; ++r.iterations) {
        planets(t + kReturnStepDays, next, sb);
        const double g1 = next[p] - natal_deg;
        planets(t, now, sb);
        const double g0 = now[p] - natal_deg;
        if (std::fabs(g0) < kReturnToleranceDeg) {
            r.mjd = t;
            r.found = true;
            return r;
        }
        const double slope = g1 - g0;
        if (slope == 0 || !std::isfinite(slope)) break;
        const double t_next = t - g0 * kReturnStepDays / slope;
        if (!std::isfinite(t_next)) break;
        t = t_next;
    }
    r.iterations = std::min(r.iterations, kReturnMaxIterations);
    r.mjd = t;
    return r;
}

void write_moment_fields(Fields& f, double mjd, int zone, DeltaT kind) {
    int day = 0, month = 0, year = 0;
    double hour = 0;
    mjd_date(mjd, day, month, year, hour);
    // Reading the fields back adds the zone and the delta T of the year shown,
    // so take off that year's delta T; when the local date falls in another
    // year than the moment's, once more with that year's.
    double minutes = 0;  // local time in whole minutes since 1900-01-01 0h
    for (int pass = 0; pass < 2; ++pass) {
        const double local = mjd - (zone + delta_t_of_dynamical(kind, year, mjd)) / 24;
        minutes = std::round((local - 0.5) * 1440);
        const int year_used = year;
        mjd_date(Int(minutes / 1440) + 0.5, day, month, year, hour);
        if (year == year_used) break;
    }
    const double day_start = Int(minutes / 1440);
    const int minute_of_day = to_int(minutes - day_start * 1440);
    mjd_date(day_start + 0.5, day, month, year, hour);
    f.Text2 = std::to_string(year);
    f.Text3 = std::to_string(month);
    f.Text4 = std::to_string(day);
    f.Text5 = format_mask(minute_of_day / 60 + (minute_of_day % 60) / 100.0, "00.00");
}

namespace {

// True when the return became the second chart.
bool revolution(Session& s, int p) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return false;
    const FieldData d = *checked;
    ChartState st = s.st;
    st.tgr_current = d.tgr;
    const ReturnSearch r = search_return(p, st.lg_radix[p], chart_mjd(d, st.delta_t_kind), st.lg_current,
                                         st.lg_current_next, st.sb_chart);
    if (!r.found) {
        s.tell(std::string("Моментът на ") + (p == kSun ? "слънчевата" : "лунната") +
                   " революция не беше намерен. Нищо не е променено.",
               "Революции");
        return false;
    }
    int day = 0, month = 0, year = 0;
    double hour = 0;
    mjd_date(r.mjd, day, month, year, hour);
    st.tgr_current = hour;
    cast_houses(st.house_system, r.mjd, st.tgr_current - delta_t_of_dynamical(st.delta_t_kind, year, r.mjd), d.fi,
                d.psi, st.house_current, st.lg_current);
    // Motion over the search's small step: only its sign is shown.
    speed_rule(st.lg_current_next, st.lg_current, st.speed_current);
    if (!show_second_chart(s, st)) return false;
    // The moment goes into the fields in the zone in force then at the place
    // the atlas gave; without one, in the zone the fields hold.
    const double ut_mjd = r.mjd - delta_t_of_dynamical(st.delta_t_kind, year, r.mjd) / 24;
    const std::optional<MomentZone> at = kept_place_zone_at(s, ut_mjd);
    const int zone = at ? at->zone : d.zone;
    write_moment_fields(s.fields, r.mjd, zone, st.delta_t_kind);
    const char* what = p == kSun ? "Моментът на слънчевата революция" : "Моментът на лунната революция";
    if (!at) {
        // Said once a run: the zone may be another at the return's moment.
        if (!motions_part(s).return_zone_told)
            s.tell(std::string(what) + " е записан в зона " + std::to_string(zone) +
                       ", зоната в полетата. Ако на мястото тогава е било друго часово време, изберете мястото от "
                       "атласа (\"Място...\"): моментът ще се запише в зоната в сила тогава.",
                   "Революции");
        motions_part(s).return_zone_told = true;
        return true;
    }
    s.fields.Text6 = std::to_string(zone);
    kept_place_zone_written(s, *at);
    if (!at->whole_hours)
        s.tell(std::string(what) + " е " + at->words +
                   ", а зоната се въвежда в цели часове: датата и часът са записани в универсално време (UT), зона 0.",
               "Революции");
    else if (zone != d.zone)
        s.tell(std::string(what) + " е " + at->words + ": зоната в полетата е сменена от " + std::to_string(d.zone) +
                   " на " + std::to_string(zone) + ".",
               "Революции");
    return true;
}

}  // namespace

// The label is taken once the return's moment is in the fields.
void sun_revol(Session& s) {
    if (revolution(s, kSun)) label_second_chart(s, "sun_revol");
}
void moon_revol(Session& s) {
    if (revolution(s, kMoon)) label_second_chart(s, "moon_revol");
}
