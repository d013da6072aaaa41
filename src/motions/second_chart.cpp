#include "motions/motions.h"

#include "core/astro32.h"
#include "session/fields.h"
#include "session/labels.h"
#include "session/panes.h"

// A command computes into a copy of the chart state and commits it here only
// when it has a chart, so a cancelled or failed command leaves the charts,
// panes and wheel as they were.  A chart of numbers that are not finite, or
// of positions the ephemeris could not give, is not committed: false.
bool show_second_chart(Session& s, const ChartState& computed, const char* command) {
    if (ephemeris_failed()) {
        const std::string why = ephemeris_failure_message();
        s.tell(why.empty() ? kMomentOutOfRangeMessage : why, "Zodikon");
        clear_ephemeris_failure();
        return false;
    }
    if (!chart_is_finite(computed)) {
        s.tell(kNotFiniteMessage, "Zodikon");
        return false;
    }
    s.st = computed;
    ChartState& st = s.st;
    keep_longitudes_in_circle(st);
    print_koor(s, st.lg_radix, st.sb_chart, st.house_current);
    draw_wheel(s, st.house_radix, st.lg_radix, st.speed_radix, st.lg_current, st.speed_current, 1);
    if (command) label_second_chart(s, command);
    return true;
}
