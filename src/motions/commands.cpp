#include "session/commands.h"

void add_motion_commands(CommandTable&) {}
