#include "session/commands.h"

#include <new>

#include "core/astro32.h"
#include "core/ephemeris_files.h"
#include "core/house_systems.h"
#include "session/installed_table.h"
#include "session/session.h"

namespace {

InstalledTable<CommandTable> g_commands("commands");

}  // namespace

void install_command_table(CommandTable (*make)()) { g_commands.install(make); }

const CommandTable& command_table() { return g_commands.get(); }

const Command* find_command(std::string_view name) {
    for (const Command& c : command_table())
        if (c.name == name) return &c;
    return nullptr;
}

bool run_command(Session& s, std::string_view name) {
    const Command* c = find_command(name);
    if (!c || !c->run) return false;
    clear_ephemeris_failure();
    clear_house_fallback();
    // A file or a request too large for the memory left ends the command with
    // a message, not the program with the user's unsaved work.
    try {
        c->run(s);
    } catch (const std::bad_alloc&) {
        s.tell(kOutOfMemoryMessage, "Zodikon");
        return true;
    }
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
