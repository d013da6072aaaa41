#include "chart/listing.h"
#include "chart/read_data.h"
#include "core/astro32.h"
#include "drawing/views.h"
#include "motions/motions.h"
#include "session/commands.h"

// A command computes into a copy of the chart state and commits it here only
// when it has a chart, so a cancelled or failed command leaves the charts,
// panes and wheel as they were.  A chart of numbers that are not finite, or
// of positions the ephemeris could not give, is not committed: false.
bool show_second_chart(Session& s, const ChartState& computed) {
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
    return true;
}

void add_motion_commands(CommandTable& table) {
    table.push_back({"DDirhouse", DDirhouse});
    table.push_back({"RDirhouse", RDirhouse});
    table.push_back({"DDirection", DDirection});
    table.push_back({"RDirection", RDirection});
    table.push_back({"ddirec_sun", ddirec_sun});
    table.push_back({"rdirec_sun", rdirec_sun});
    table.push_back({"ddirec_moon", ddirec_moon});
    table.push_back({"rdirec_moon", rdirec_moon});
    table.push_back({"user_direction", user_direction});
    table.push_back({"DProgression", DProgression});
    table.push_back({"RProgression", RProgression});
    table.push_back({"user_progression", user_progression});
    table.push_back({"DTransit", DTransit});
    table.push_back({"RTransit", RTransit});
    table.push_back({"sun_revol", sun_revol});
    table.push_back({"moon_revol", moon_revol});
    table.push_back({"dharmon", dharmon});
    table.push_back({"rharmon", rharmon});
}
