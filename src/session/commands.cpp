#include "session/commands.h"

#include <new>

#include <cmath>
#include <cstdint>

#include "atlas/zones.h"
#include "chart/read_data.h"
#include "core/ephemeris.h"
#include "core/astro32.h"
#include "core/ephemeris_files.h"
#include "core/house_systems.h"
#include "core/textnum.h"
#include "session/menu_tree.h"
#include "session/session.h"

const CommandTable& command_table() {
    static const CommandTable table = [] {
        CommandTable t;
        t.reserve(256);  // one block for the whole menu, never moved
        add_chart_commands(t);
        add_drawing_commands(t);
        add_motion_commands(t);
        add_table_commands(t);
        add_midpoint_commands(t);
        add_status_commands(t);
        add_records_commands(t);
        add_group_commands(t);
        add_help_commands(t);
        add_settings_commands(t);
        add_atlas_commands(t);
        return t;
    }();
    return table;
}

const Command* find_command(std::string_view name) {
    for (const Command& c : command_table())
        if (c.name == name) return &c;
    return nullptr;
}

namespace {

// The menu path of a command: "Транзити — Прави" (mnemonic marks dropped).
std::string menu_path(std::string_view name) {
    std::string path[3];
    for (int i = 0; i < kMenuTreeSize; ++i) {
        const MenuEntry& e = kMenuTree[i];
        std::string caption = e.caption;
        std::erase(caption, '&');
        if (e.level < 3) path[e.level] = caption;
        if (name != e.name) continue;
        std::string o;
        for (int l = e.level == 0 ? 0 : 1; l <= e.level; ++l) o += (o.empty() ? "" : " — ") + path[l];
        return o;
    }
    return std::string(name);
}

// The clock at the place when the fields hold Universal Time in zone 0
// because the place's zone had an offset of no whole hours.
void note_local_clock(ChartLabel& l, const std::string& zone) {
    const std::int64_t ut = std::llround(date_mjd(l.dd, l.mm, l.yy, 0) - date_mjd(1, 1, 1970, 0)) * 86400 +
                            std::llround(l.tgr * 3600);
    const std::optional<LocalInZone> guess = zone_at_local(zone, ut);
    if (!guess) return;
    const std::optional<LocalInZone> at = zone_at_local(zone, ut + guess->first.offset_seconds);
    if (!at || at->first.offset_seconds % 3600 == 0) return;
    l.local_offset_seconds = at->first.offset_seconds;
    l.mean_time = at->first.abbrev.size() >= 2 && at->first.abbrev.ends_with("MT");
}

ChartLabel label_from_fields(const Session& s, bool house_fallback) {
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
    l.house_fallback = house_fallback;
    l.house_system = s.st.house_system;
    l.delta_t_kind = s.st.delta_t_kind;
    l.sb = s.st.sb_chart;
    // The place's name only while the fields still hold its coordinates.
    const PlaceWindow& w = s.frmPlace;
    if (w.selected >= 0 && w.selected < static_cast<int>(w.places.size())) {
        const Place& p = w.places[static_cast<std::size_t>(w.selected)];
        if (longitude_field(p.longitude_deg) == s.fields.Text7 && latitude_field(p.latitude_deg) == s.fields.Text8) {
            l.place = p.name;
            if (l.zone == 0 && !w.cboZone.empty()) note_local_clock(l, trim_blanks(w.cboZone));
        }
    }
    return l;
}

// Keeps with each chart what it was computed from, when the command replaced it.
void label_charts(Session& s, std::string_view name, const PointArray& radix_before, const PointArray& current_before,
                  int casts_before) {
    const bool fallback = house_fallback_happened();
    // A natal chart cast from the fields takes their label, even the same
    // chart again under another name; one refused keeps the label it had,
    // and so does the stored chart recomputed ("Графика" -> "Рожден").
    const bool cast = s.natal_casts != casts_before;
    if (cast || (s.st.lg_radix != radix_before && name != "graph_radix")) {
        // "Текущ->Рожден" makes the second chart the natal one.
        s.radix_label = name == "Graph_curtorad" ? s.current_label : label_from_fields(s, fallback);
        s.radix_label.technique.clear();
        if (name == "Graph_curtorad") s.current_label = {};
    }
    if (s.st.lg_current != current_before && name != "Graph_curtorad") {
        s.current_label = label_from_fields(s, fallback);
        s.current_label.technique = menu_path(name);
    }
}

}  // namespace

bool run_command(Session& s, std::string_view name) {
    const Command* c = find_command(name);
    if (!c || !c->run) return false;
    clear_ephemeris_failure();
    clear_house_fallback();
    const PointArray radix_before = s.st.lg_radix, current_before = s.st.lg_current;
    const int casts_before = s.natal_casts;
    // A file or a request too large for the memory left ends the command with
    // a message, not the program with the user's unsaved work.
    try {
        c->run(s);
    } catch (const std::bad_alloc&) {
        s.tell(kOutOfMemoryMessage, "Zodikon");
        return true;
    }
    label_charts(s, name, radix_before, current_before, casts_before);
    if (house_fallback_happened())
        s.tell(std::string("Системата домове \"") + house_system_info(s.st.house_system).caption +
                   "\" не е определена на тази географска ширина (отвъд полярния кръг): домовете са изчислени по "
                   "Порфирий.",
               "Домове");
    tell_ephemeris_news(s);
    return true;
}

void tell_ephemeris_news(Session& s) {
    for (const std::string& notice : take_ephemeris_notices()) s.tell(notice, "Zodikon");
    // The ephemeris gives zeros outside its range, and nothing from a data
    // file it refused; a chart built on them must not pass for a real one.
    if (ephemeris_failed()) {
        const std::string why = ephemeris_failure_message();
        s.tell(why.empty() ? kOutOfEphemerisMessage : why, "Zodikon");
    }
}
