#include "chart/chart_state.h"

#include <cmath>

#include "core/ephemeris.h"

namespace {

template <std::size_t N>
bool all_finite(const std::array<double, N>& a) {
    for (double x : a)
        if (!std::isfinite(x)) return false;
    return true;
}

template <std::size_t N>
void into_circle(std::array<double, N>& a) {
    for (double& x : a) x = circle_deg(x);
}

}  // namespace

bool chart_is_finite(const ChartState& st) {
    for (const PointArray* a : {&st.lg_radix, &st.lg_current, &st.sb_chart, &st.lg_radix_next, &st.lg_current_next,
                                &st.speed_radix, &st.speed_current, &st.ra_radix, &st.decl_radix, &st.egr_sin_lg,
                                &st.egr_cos_lg, &st.egr_sin_house, &st.egr_cos_house, &st.egr_count})
        if (!all_finite(*a)) return false;
    for (const CuspArray* a : {&st.house_radix, &st.house_current, &st.ra_house, &st.decl_house})
        if (!all_finite(*a)) return false;
    for (double x : {st.mjd_radix, st.tgr_radix, st.fi_radix, st.psi_radix, st.tgr_current})
        if (!std::isfinite(x)) return false;
    return true;
}

void keep_longitudes_in_circle(ChartState& st) {
    for (PointArray* a : {&st.lg_radix, &st.lg_current, &st.lg_radix_next, &st.lg_current_next, &st.ra_radix})
        into_circle(*a);
    for (CuspArray* a : {&st.house_radix, &st.house_current, &st.ra_house}) into_circle(*a);
    for (PointArray* a : {&st.speed_radix, &st.speed_current})
        for (int i : {kAscendant, kMc}) (*a)[i] = circle_deg((*a)[i]);
}

namespace {
bool any_point_set(const PointArray& lg) {
    for (int i = 1; i <= 12; ++i)
        if (lg[i] != 0) return true;
    return false;
}
}  // namespace

bool has_natal_chart(const ChartState& st) { return any_point_set(st.lg_radix); }
bool has_second_chart(const ChartState& st) { return any_point_set(st.lg_current); }

std::string no_natal_chart_message(const std::string& why) {
    return "Първо изчислете рождената карта (\"Рождение\"): " + why;
}

std::string no_second_chart_message(const std::string& why) {
    return "Първо изчислете текуща карта (дирекция, прогресия, транзит, революция или хармоник от менюто "
           "\"Движения\"): " + why;
}
