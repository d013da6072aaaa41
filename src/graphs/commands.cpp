#include "graphs/transit_graphs.h"
#include "session/commands.h"

void add_graph_commands(CommandTable& table) {
    table.push_back({"yden_trans", yden_trans});
    table.push_back({"ymon_trns", ymon_trns});
    table.push_back({"year_trans", year_trans});
}
