#include "session/commands.h"

const CommandTable& command_table() {
    static const CommandTable table = [] {
        CommandTable t;
        add_chart_commands(t);
        add_drawing_commands(t);
        add_motion_commands(t);
        add_table_commands(t);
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
    c->run(s);
    return true;
}
