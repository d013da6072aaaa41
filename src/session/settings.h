// The user's choices that outlive a run: the house system, the delta T and
// the wheel's aspect orbs.  The window keeps them with QSettings; scripts set
// them with `setting`, so a script gives the same result whatever the
// desktop chose.
#pragma once
#include <string>
#include "session/commands.h"

struct Session;

// `key` is "houses" (value a system's script name: described, placidus, ...),
// "deltat" (described or measured) or "orb.N" (N the aspect row 1..10, value
// degrees 0..15).  Returns "" when taken, else why not (nothing changed then).
std::string apply_setting(Session& s, const std::string& key, const std::string& value);
// An orb as typed: degrees 0..15.  Returns "" and sets `deg`, else why not.
std::string read_orb(const std::string& value, double& deg);
// The name of a setting's value now ("placidus", "8").
std::string setting_value(const Session& s, const std::string& key);

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_settings_commands(CommandTable& table);
