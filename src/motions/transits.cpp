/*
 * Casts the sky of a given moment as the second chart, either the moment in the fields or its
 * mirror image before or after birth. Both commands fill a copy of the chart state through
 * cast_transit, which leaves the day-later positions that speed_rule then needs.
 */
#include "session/fields.h"
#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "motions/motions.h"

void cast_transit(ChartState& st, double t, double ut, double fi, double psi) {
    // Both calls write sb_chart, so the moment itself comes second and its values remain.
    planets(t + 1, st.lg_current_next, st.sb_chart);
    planets(t, st.lg_current, st.sb_chart);
    cast_houses(st.house_system, t, ut, fi, psi, st.house_current, st.lg_current);
}

void DTransit(Session& s) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    ChartState st = s.st;
    st.tgr_current = d.tgr;
    const double t = chart_mjd(d, s.st.delta_t_kind);
    cast_transit(st, t, d.zone + st.tgr_current, d.fi, d.psi);
    speed_rule(st.lg_current_next, st.lg_current, st.speed_current);
    show_second_chart(s, st, "DTransit");
}

void RTransit(Session& s) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    ChartState st = s.st;
    const double m = chart_mjd(d, s.st.delta_t_kind);
    // The input moment mirrored about the natal moment.
    const double t = st.mjd_radix - (m - st.mjd_radix);
    int day = 0, month = 0, year = 0;
    double hour = 0;
    // The year found here selects delta T below. No zone is added, since t does not come from a
    // local clock.
    mjd_date(t, day, month, year, hour);
    st.tgr_current = hour;
    // The hour of t is dynamical time; less delta T it is Universal Time.
    cast_transit(st, t, st.tgr_current - delta_t_of_dynamical(st.delta_t_kind, year, t), d.fi, d.psi);
    speed_rule(st.lg_current_next, st.lg_current, st.speed_current);
    show_second_chart(s, st, "RTransit");
}
