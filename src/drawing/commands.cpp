#include "session/commands.h"

void add_drawing_commands(CommandTable&) {}
