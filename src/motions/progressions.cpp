/*
 * Maps the time lived since birth to a much shorter stretch of ephemeris time and casts the sky of
 * that moment as the second chart. The menu commands read the fields, work on a copy of the chart
 * state and hand it to show_second_chart, so an early return changes no chart. The fixed and the
 * user-given rate differ only in how the stretch is worked out; one helper then casts the chart.
 */
#include "session/fields.h"
#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/textnum.h"
#include "motions/motions.h"
#include "session/ask_number.h"

#include <cmath>

namespace {

// The sky of the progressed moment `h` at the natal hour and place, with the
// daily motions taken over the day after it.
void progressed_chart(ChartState& st, double h, PointArray& sg, PointArray& vsg, CuspArray& shouse,
                      double tgrold, int zoneold, double psiold, double fiold) {
    // The day after goes first, because both calls write sb_chart and it must end up holding
    // moment h. For the same reason sg must not be lg_current_next: the second call would
    // overwrite the later positions that speed_rule still needs.
    planets(h + 1, st.lg_current_next, st.sb_chart);
    planets(h, sg, st.sb_chart);
    cast_houses(st.house_system, h, zoneold + tgrold, fiold, psiold, shouse, sg);
    speed_rule(st.lg_current_next, sg, vsg);
}

}  // namespace

void progression(ChartState& st, int rflag, double mjdold, double mjdnew, PointArray& sg, PointArray& vsg,
                 CuspArray& shouse, double tgrold, int zoneold, double psiold, double fiold) {
    // At 30 years, 10957.5 days, e is 30, so the chart is cast 30 days after birth, or 30 days
    // before it with rflag -1.
    const double e = (mjdnew - mjdold) * rflag / 365.25;
    progressed_chart(st, mjdold + e, sg, vsg, shouse, tgrold, zoneold, psiold, fiold);
}

void userprog(ChartState& st, int rflag, double userdug, double mjdold, double mjdnew, PointArray& sg,
              PointArray& vsg, CuspArray& shouse, double tgrold, int zoneold, double psiold, double fiold) {
    // With userdug 730.5 the same 10957.5 days give 15 days of ephemeris.
    const double e = (mjdnew - mjdold) * rflag;
    progressed_chart(st, mjdold + e / userdug, sg, vsg, shouse, tgrold, zoneold, psiold, fiold);
}

namespace {

void plain_progression(Session& s, int rflag, const char* command) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    ChartState st = s.st;
    st.tgr_current = d.tgr;
    // The place goes in as psi before fi, while cast_houses takes fi before psi; all are doubles,
    // so a swap would still compile.
    progression(st, rflag, st.mjd_radix, chart_mjd(d, st.delta_t_kind), st.lg_current, st.speed_current,
                st.house_current, st.tgr_radix, st.zone_radix, st.psi_radix, st.fi_radix);
    show_second_chart(s, st, command);
}

}  // namespace

void DProgression(Session& s) { plain_progression(s, +1, "DProgression"); }
void RProgression(Session& s) { plain_progression(s, -1, "RProgression"); }

void user_progression(Session& s) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    const double mjdnew = chart_mjd(d, s.st.delta_t_kind);
    const std::optional<double> rate = ask_number(s, {kUserProgressionPrompt, kUserProgressionTitle, "365.25"});
    if (!rate) return;
    if (*rate == 0) {
        s.tell("Стъпката на прогресията не може да бъде 0: въведи броя дни от живота за един ден.",
               kUserProgressionTitle);
        return;
    }
    // Less than a day of life a day of ephemeris runs the progressed moment
    // out of any ephemeris, and a rate near 0 out of the numbers.
    if (std::fabs(*rate) < kMinProgressionRateDays) {
        s.tell(kProgressionRateLimitMessage, kUserProgressionTitle);
        return;
    }
    // The sign of the rate chooses the direction and its size the pace: -365.25 gives rflag -1 and
    // userdug 365.25, the same moment as RProgression.
    const int rflag = *rate >= 0 ? 1 : -1;
    const double userdug = *rate >= 0 ? *rate : -*rate;
    ChartState st = s.st;
    st.tgr_current = d.tgr;
    userprog(st, rflag, userdug, st.mjd_radix, mjdnew, st.lg_current, st.speed_current, st.house_current,
             st.tgr_radix, st.zone_radix, st.psi_radix, st.fi_radix);
    show_second_chart(s, st, "user_progression");
}
