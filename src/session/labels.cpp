/*
 * Builds a chart's label from the fields and settings as they stand at the call, so it has to be
 * made before either changes. Both charts share `label_from_fields`; the second one then adds its
 * technique. When the second chart becomes the natal one, its label moves over instead of being
 * read again from the fields, which may have changed since.
 */
#include "session/labels.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "atlas/zones.h"
#include "core/ephemeris.h"
#include "core/house_systems.h"
#include "session/fields.h"
#include "session/menu_tree.h"
#include "session/session.h"

namespace {

// The clock at the place when the fields hold Universal Time in zone 0
// because the place's zone had an offset of no whole hours.
void note_local_clock(ChartLabel& l, const std::string& zone) {
    const std::int64_t ut = std::llround(date_mjd(l.dd, l.mm, l.yy, 0) - date_mjd(1, 1, 1970, 0)) * 86400 +
                            std::llround(l.tgr * 3600);
    // The lookup wants local time but the fields give Universal Time, so the first answer serves
    // as a guess: 12:00 with an offset of 19800 seconds is looked up again as 17:30.
    const std::optional<LocalInZone> guess = zone_at_local(zone, ut);
    if (!guess) return;
    const std::optional<LocalInZone> at = zone_at_local(zone, ut + guess->first.offset_seconds);
    if (!at || at->first.offset_seconds % 3600 == 0) return;
    l.local_offset_seconds = at->first.offset_seconds;
    l.mean_time = at->first.abbrev.size() >= 2 && at->first.abbrev.ends_with("MT");
}

ChartLabel label_from_fields(const Session& s) {
    ChartLabel l;
    l.set = true;
    l.name = s.fields.Text11;
    const FieldData d = read_data(s.fields);
    l.yy = d.yy;
    l.mm = d.mm;
    l.dd = d.dd;
    l.tgr = d.tgr;
    l.zone = d.zone;
    l.psi = d.psi;
    l.fi = d.fi;
    l.house_fallback = house_fallback_happened();
    l.house_system = s.st.house_system;
    l.delta_t_kind = s.st.delta_t_kind;
    l.sb = s.st.sb_chart;
    // The atlas place's name only while the fields still hold its coordinates.
    const std::optional<KeptPlace>& k = s.kept_place;
    // The texts are compared as written, so "23.3" typed over "23.30" loses the name; the zone
    // field is not compared.
    if (k && !k->name.empty() && k->Text7 == s.fields.Text7 && k->Text8 == s.fields.Text8) {
        l.place = k->name;
        if (l.zone == 0) note_local_clock(l, k->zone);
    }
    return l;
}

}  // namespace

void label_natal_chart(Session& s) { s.radix_label = label_from_fields(s); }

void label_second_chart(Session& s, std::string_view command) {
    s.current_label = label_from_fields(s);
    s.current_label.technique = menu_path(command);
}

void label_second_chart_as_natal(Session& s) {
    s.radix_label = s.current_label;
    s.radix_label.technique.clear();
    s.current_label = {};
}
