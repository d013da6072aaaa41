#include <cmath>

#include "session/fields.h"
#include "core/angles.h"
#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/textnum.h"
#include "motions/motions.h"
#include "session/ask_number.h"

double reduce_once(double deg) {
    if (deg > 360) deg -= 360;
    if (deg < 0) deg += 360;
    return deg;
}

namespace {

// The natal bodies, and the angles of the cusps cast for `cusp_mjd` at the
// natal hour and place.
void natal_bodies_directed_angles(ChartState& st, double mjdold, double cusp_mjd, double tgrold, int zoneold,
                                  double psiold, double fiold, PointArray& sg, CuspArray& shouse) {
    planets(mjdold, sg, st.sb_chart);
    cast_houses(st.house_system, cusp_mjd, zoneold + tgrold, fiold, psiold, shouse, sg);
}

}  // namespace

void direction(ChartState& st, int rflag, double mjdold, double mjdnew, double tgrold, int zoneold,
               double psiold, double fiold, PointArray& sg, CuspArray& shouse) {
    const double arc = (mjdnew - mjdold) * rflag / 365.25;
    // The arc in degrees counts as days after birth for the angles.
    natal_bodies_directed_angles(st, mjdold, mjdold + arc, tgrold, zoneold, psiold, fiold, sg, shouse);
    for (int i = 1; i <= 10; ++i) sg[i] = reduce_once(sg[i] + arc);
}

void userdirection(ChartState& st, int rflag, double dugdir, double mjdold, double mjdnew, double tgrold,
                   int zoneold, double psiold, double fiold, PointArray& sg, CuspArray& shouse) {
    const double arc = (mjdnew - mjdold) * rflag / 365.25 * dugdir;
    natal_bodies_directed_angles(st, mjdold, mjdold + arc, tgrold, zoneold, psiold, fiold, sg, shouse);
    for (int i = 1; i <= 10; ++i) sg[i] = reduce_repeated(sg[i] + arc);
}

void direchouse(ChartState& st, int rflag, double mjdold, double mjdnew, double tgrold, int zoneold,
                double psiold, double fiold, PointArray& sg, CuspArray& shouse) {
    const double years = (mjdnew - mjdold) * rflag / 365.25;
    natal_bodies_directed_angles(st, mjdold, mjdold + years, tgrold, zoneold, psiold, fiold, sg, shouse);
    CuspArray& hr = st.house_radix;
    const PointArray& lr = st.lg_radix;
    hr[12] = hr[0];
    shouse[12] = shouse[0];
    for (int k = 0; k <= 11; ++k) {
        for (int i = 1; i <= 10; ++i) {
            double wn = hr[k + 1] - hr[k];
            double wd = shouse[k + 1] - shouse[k];
            if (wd < 0) wd += 360;
            if (wn > 0) {
                if (hr[k] < lr[i] && lr[i] < hr[k + 1]) sg[i] = (lr[i] - hr[k]) * wd / wn + shouse[k];
            } else {
                // The house that holds 0 degrees Aries.
                wn += 360;
                if (lr[i] > hr[k]) sg[i] = (lr[i] - hr[k]) * (wd / wn) + shouse[k];
                if (lr[i] < hr[k + 1]) sg[i] = (lr[i] + 360 - hr[k]) * (wd / wn) + shouse[k];
            }
            if (sg[i] > 360) sg[i] -= 360;
        }
    }
}

namespace {

enum class Kind { OneDegree, House };

void plain_direction(Session& s, int rflag, Kind kind, const char* command) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    const double mjdnew = chart_mjd(d, s.st.delta_t_kind);
    ChartState st = s.st;
    if (kind == Kind::OneDegree)
        direction(st, rflag, st.mjd_radix, mjdnew, st.tgr_radix, st.zone_radix, st.psi_radix, st.fi_radix,
                  st.lg_current, st.house_current);
    else
        direchouse(st, rflag, st.mjd_radix, mjdnew, st.tgr_radix, st.zone_radix, st.psi_radix, st.fi_radix,
                   st.lg_current, st.house_current);
    // Directed points carry no retrograde mark.
    for (int i = 1; i <= 12; ++i) st.speed_current[i] = 0;
    show_second_chart(s, st, command);
}

// Solar (p = Sun) or lunar (p = Moon) arc: every natal point moved by the
// progressed body's arc; the angles are the progressed ones.
void arc_direction(Session& s, int rflag, int p, const char* command) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    ChartState st = s.st;
    st.tgr_current = d.tgr;
    const double mjdnew = chart_mjd(d, s.st.delta_t_kind);
    progression(st, rflag, st.mjd_radix, mjdnew, st.lg_current, st.speed_current, st.house_current,
                st.tgr_radix, st.zone_radix, st.psi_radix, st.fi_radix);
    double arc = st.lg_current[p] - st.lg_radix[p];
    if (rflag > 0 && arc < 0) arc += 360;
    for (int i = 1; i <= 12; ++i) st.lg_current[i] = reduce_once(st.lg_radix[i] + arc);
    st.lg_current[kAscendant] = st.house_current[3];
    st.lg_current[kMc] = st.house_current[0];
    show_second_chart(s, st, command);
}

}  // namespace

void DDirection(Session& s) { plain_direction(s, +1, Kind::OneDegree, "DDirection"); }
void RDirection(Session& s) { plain_direction(s, -1, Kind::OneDegree, "RDirection"); }
void DDirhouse(Session& s) { plain_direction(s, +1, Kind::House, "DDirhouse"); }
void RDirhouse(Session& s) { plain_direction(s, -1, Kind::House, "RDirhouse"); }
void ddirec_sun(Session& s) { arc_direction(s, +1, kSun, "ddirec_sun"); }
void rdirec_sun(Session& s) { arc_direction(s, -1, kSun, "rdirec_sun"); }
void ddirec_moon(Session& s) { arc_direction(s, +1, kMoon, "ddirec_moon"); }
void rdirec_moon(Session& s) { arc_direction(s, -1, kMoon, "rdirec_moon"); }

void user_direction(Session& s) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    const double mjdnew = chart_mjd(d, s.st.delta_t_kind);
    const std::optional<double> rate = ask_number(s, {kUserDirectionPrompt, kUserDirectionTitle, "1.0"});
    if (!rate) return;
    // Faster rates move the angles by thousands of years of sidereal time
    // and soon by nothing that is a number.
    if (std::fabs(*rate) > kMaxDirectionRateDeg) {
        s.tell(kDirectionRateLimitMessage, kUserDirectionTitle);
        return;
    }
    const int rflag = *rate >= 0 ? 1 : -1;
    const double dugdir = *rate >= 0 ? *rate : -*rate;
    ChartState st = s.st;
    userdirection(st, rflag, dugdir, st.mjd_radix, mjdnew, st.tgr_radix, st.zone_radix, st.psi_radix,
                  st.fi_radix, st.lg_current, st.house_current);
    for (int i = 1; i <= 12; ++i) st.speed_current[i] = 0;
    show_second_chart(s, st, "user_direction");
}
