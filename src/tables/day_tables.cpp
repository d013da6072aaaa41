// Transits for the day.
#include "session/fields.h"
#include "core/ephemeris.h"
#include "core/houses.h"
#include "tables/timing_search.h"
#include "tables/tables.h"

namespace {

constexpr const char* kDayHeader =
    "Транзити за деня  Дата и час в универсално време (UT); за България добавете 2 часа (зимно време) или 3 (лятно)";

// Transit bodies at `t`, with the Ascendant and MC the natal place has at the
// natal Universal-Time hour on that date; the table's own arrays.
void transit_points(const ChartState& st, double t, PointArray& pos) {
    PointArray sb{};
    CuspArray cusps{};
    planets(t, pos, sb);
    houses(t, st.zone_radix + st.tgr_radix, st.fi_radix, st.psi_radix, cusps);
    pos[kAscendant] = cusps[3];
    pos[kMc] = cusps[0];
}

void transit_table(Session& s, bool to_transits, const char* caption) {
    const PointNames names = point_names();
    const AspectAngles angles = aspect_angles();
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    const ChartState& st = s.st;
    // The delta T of the day's start serves the whole day.
    const double dt_hours = delta_t(st.delta_t_kind, d.yy, date_mjd(d.dd, d.mm, d.yy, d.zone));
    const double t_start = date_mjd(d.dd, d.mm, d.yy, d.zone + dt_hours);
    const double t_end = date_mjd(d.dd + 1, d.mm, d.yy, d.zone + dt_hours);
    if (!table_span_covered(s, t_start, t_end)) return;
    PointArray pos_start{}, pos_end{};
    transit_points(st, t_end, pos_end);
    transit_points(st, t_start, pos_start);
    // The header promises Universal Time: the same instants, less delta T.
    const double dt_days = dt_hours / 24;
    const std::string table =
        to_transits ? aspect_times(names, angles, pos_start, pos_end, pos_start, pos_end, t_start - dt_days,
                                   t_end - dt_days, true)
                    : aspect_times(names, angles, st.lg_radix, st.lg_radix, pos_start, pos_end, t_start - dt_days,
                                   t_end - dt_days);
    show_timing_table(s, caption, kDayHeader, table);
}

}  // namespace

void trans_year(Session& s) { transit_table(s, false, "Транзити за деня"); }
void trans_trans(Session& s) { transit_table(s, true, "Транзити към транзити за деня"); }
