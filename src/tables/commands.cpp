#include "session/commands.h"

void add_table_commands(CommandTable&) {}
