#include "core/astro32.h"
#include "session/fields.h"
#include "session/kept_place.h"
#include "session/session.h"

std::optional<FieldData> read_checked_data(Session& s) {
    // A place chosen from the atlas gives the zone in force at the date typed.
    if (!follow_kept_place(s)) return std::nullopt;
    const std::string why = check_fields(s.fields);
    if (!why.empty()) {
        s.tell(why, kFieldErrorTitle);
        return std::nullopt;
    }
    const FieldData d = read_data(s.fields);
    // The chart and the day after it, for the daily motions.
    const double mjd = chart_mjd(d, s.st.delta_t_kind);
    if (!ephemeris_covers(mjd) || !ephemeris_covers(mjd + 1)) {
        s.tell(kMomentOutOfRangeMessage, kFieldErrorTitle);
        return std::nullopt;
    }
    return d;
}
