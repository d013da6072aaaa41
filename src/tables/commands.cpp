#include "session/commands.h"
#include "tables/tables.h"

void add_table_commands(CommandTable& table) {
    table.push_back({"efemerm", efemerm});
    table.push_back({"efemeryear", efemeryear});
    table.push_back({"dir_year", dir_year});
    table.push_back({"prog_year", prog_year});
    table.push_back({"prog_prog", prog_prog});
    table.push_back({"trans_year", trans_year});
    table.push_back({"trans_trans", trans_trans});
}
