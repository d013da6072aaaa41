#include "session/commands.h"

#include "core/astro32.h"
#include "session/session.h"

const CommandTable& command_table() {
    static const CommandTable table = [] {
        CommandTable t;
        add_chart_commands(t);
        add_drawing_commands(t);
        add_motion_commands(t);
        add_table_commands(t);
        add_group_commands(t);
        add_help_commands(t);
        return t;
    }();
    return table;
}

const Command* find_command(std::string_view name) {
    for (const Command& c : command_table())
        if (c.name == name) return &c;
    return nullptr;
}

bool run_command(Session& s, std::string_view name) {
    const Command* c = find_command(name);
    if (!c || !c->run) return false;
    clear_ephemeris_failure();
    c->run(s);
    // The ephemeris gives zeros outside its range; a chart built on them must
    // not pass for a real one.
    if (ephemeris_failed()) s.tell(kOutOfEphemerisMessage, "Zodikon");
    return true;
}
