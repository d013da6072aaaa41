#include "chart/natal.h"

#include <cstdio>

#include "chart/moment.h"
#include "core/astro32.h"
#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "core/textnum.h"

void compute_natal_chart(ChartState& st) {
    const double k = 3.14159265 / 180;
    const double mjd = st.mjd_radix;
    planets(mjd + 1, st.lg_radix_next, st.sb_chart);
    planets(mjd, st.lg_radix, st.sb_chart);
    cast_houses(st.house_system, mjd, st.zone_radix + st.tgr_radix, st.fi_radix, st.psi_radix, st.house_radix,
                st.lg_radix);
    speed_rule(st.lg_radix_next, st.lg_radix, st.speed_radix);
    for (int i = 1; i <= 13; ++i) {
        double ra, dec;
        ecl_eq(mjd, st.sb_chart[i] * k, st.lg_radix[i] * k, &ra, &dec);
        st.ra_radix[i] = ra / k;
        st.decl_radix[i] = dec / k;
    }
    for (int j = 0; j <= 11; ++j) {
        double ra, dec;
        ecl_eq(mjd, 0, st.house_radix[j] * k, &ra, &dec);
        st.ra_house[j] = ra / k;
        st.decl_house[j] = dec;
    }
}

std::string natal_file_text(const ChartState& st) {
    std::string text;
    for (int i = 1; i <= 12; ++i) text += plain_number(st.lg_radix[i]) + kCrLf;
    text += plain_number(st.mjd_radix) + kCrLf;
    return text;
}

std::string cast_natal_chart(ChartState& st, const FieldData& d) {
    st.yy_radix = d.yy;
    st.mm_radix = d.mm;
    st.dd_radix = d.dd;
    st.zone_radix = d.zone;
    st.tgr_radix = d.tgr;
    st.fi_radix = d.fi;
    st.psi_radix = d.psi;
    st.mjd_radix = chart_mjd(d, st.delta_t_kind);
    compute_natal_chart(st);
    keep_longitudes_in_circle(st);
    // A chart from a data file the ephemeris refused is neither shown nor
    // written.
    if (std::string why = ephemeris_failure_message(); !why.empty()) {
        clear_ephemeris_failure();
        return why;
    }
    if (!chart_is_finite(st)) return kNotFiniteMessage;
    return {};
}

