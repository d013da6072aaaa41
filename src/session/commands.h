// Every menu command by its menu name.  The window builds one action per
// entry; the batch front end and the tests call the same table.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Session;

struct Command {
    std::string name;
    std::function<void(Session&)> run;  // empty for commands only a window can do
    bool needs_window = false;
};

using CommandTable = std::vector<Command>;

// The program's commands: `make` gives them from the list of subsystems
// (program/subsystems.h); installed at start-up, called when a command is
// first looked up.
void install_command_table(CommandTable (*make)());
const CommandTable& command_table();
const Command* find_command(std::string_view name);
// Runs a command that needs no window; false when the name is unknown or the
// command needs a window.
bool run_command(Session& s, std::string_view name);
// After a command: what the ephemeris has to tell once per run (the data
// files did not serve, a delta T table refused), and why positions were
// refused, if they were.
void tell_ephemeris_news(Session& s);

inline constexpr const char* kOutOfEphemerisMessage =
    "Датата е извън обхвата на ефемеридата (от 3000 г. пр.н.е. до 3000 г.): положенията на планетите не са "
    "верни.";

inline constexpr const char* kOutOfMemoryMessage =
    "Няма достатъчно памет за тази команда; тя е прекратена.";
