#include "drawing/transit_graphs.h"
#include "drawing/views.h"
#include "session/commands.h"

void add_drawing_commands(CommandTable& table) {
    table.push_back({"graph_radix", graph_radix});
    table.push_back({"graph_current", graph_current});
    table.push_back({"Graph_radcur", Graph_radcur});
    table.push_back({"Graph_curtorad", Graph_curtorad});
    table.push_back({"yden_trans", yden_trans});
    table.push_back({"ymon_trns", ymon_trns});
    table.push_back({"year_trans", year_trans});
    // The report's file dialog and printer belong to the window; a script
    // writes the report with "export report FILE".
    for (const char* name : {"save_report", "print_report"}) table.push_back({name, {}, true});
}
