/*
 * Multiplies the natal longitudes by a number the user gives and shows the result as the second
 * chart. Both menu commands share one routine, which works on a copy of the chart state, so
 * stopping at either question leaves the session's chart untouched. A transit chart for the moment
 * in the fields is cast first and stands as it is when the number is 1; otherwise its longitudes
 * and cusps are overwritten.
 */
#include <cmath>
#include <optional>

#include "session/fields.h"
#include "core/textnum.h"
#include "motions/motions.h"
#include "session/ask_number.h"

namespace {

// 360 subtracted while above 360 (exactly 360 stays), as a remainder so that
// the work does not grow with the value.
double reduce_above_360(double deg) {
    if (deg > 360) {
        const double r = std::fmod(deg, 360.0);
        // 725 becomes 5, while 720 leaves remainder 0 and becomes 360, as repeated subtraction
        // would give.
        deg = r == 0 ? 360 : r;
    }
    return deg;
}

void harmonic(Session& s, bool time_harmonic, const char* command) {
    const std::optional<FieldData> checked = read_checked_data(s);
    if (!checked) return;
    const FieldData d = *checked;
    ChartState st = s.st;
    st.tgr_current = d.tgr;
    const double t = chart_mjd(d, s.st.delta_t_kind);
    cast_transit(st, t, d.zone + st.tgr_current, d.fi, d.psi);

    // The time harmonic offers the age in years at the fields' moment: 3652.422 days after birth
    // gives 10.
    const InputRequest number{kHarmonicPrompt, kHarmonicTitle,
                              time_harmonic ? default_number_text((t - st.mjd_radix) / 365.2422) : "1"};
    const std::optional<double> n = ask_number_in_range(s, number, time_harmonic ? 0 : 1, 999);
    if (!n) return;
    // The first harmonic is the transit chart itself, with its own cusps.
    if (*n != 1) {
        for (int l = 1; l <= 13; ++l) {
            st.lg_current[l] = reduce_above_360(st.lg_radix[l] * *n);
            st.lg_current_next[l] = reduce_above_360(st.lg_radix_next[l] * *n);
        }
        const InputRequest origin{kHouseOriginPrompt, kHouseOriginTitle, "1", true, 1999, 2999};
        const std::optional<double> o = ask_number_in_range(s, origin, 1, 2);
        if (!o) return;
        double h0 = 0;
        if (*o == 2) {
            h0 = st.lg_current[kMc];
        } else {
            // Starting 90 degrees before the Ascendant puts slot 3 on it: with the Ascendant at
            // 30, h0 is 300 and slots 1 to 3 get 330, 360 and 30.
            h0 = st.lg_current[kAscendant] - 90;
            if (h0 < 0) h0 += 360;
        }
        st.house_current[0] = h0;
        for (int i = 1; i <= 12; ++i) {
            double c = h0 + 30 * i;
            if (c > 360) c -= 360;
            st.house_current[i] = c;
        }
    }
    speed_rule(st.lg_current_next, st.lg_current, st.speed_current);
    show_second_chart(s, st, command);
}

}  // namespace

void dharmon(Session& s) { harmonic(s, false, "dharmon"); }
void rharmon(Session& s) { harmonic(s, true, "rharmon"); }
