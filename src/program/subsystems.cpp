/*
 * Gathers the menu commands and the windows of the program's subsystems into two tables and
 * registers the functions that build them. Each subsystem appends its own entries through an add
 * function, so a new one must be called here to appear.
 */
#include "program/subsystems.h"

#include "chart_commands/chart_commands.h"
#include "graphs/transit_graphs.h"
#include "group/group.h"
#include "help/help.h"
#include "midpoints/midpoints.h"
#include "motions/motions.h"
#include "place/place_window.h"
#include "records/records.h"
#include "report/report.h"
#include "session/commands.h"
#include "session/settings.h"
#include "session/windows.h"
#include "status/status.h"
#include "tables/tables.h"

namespace {

CommandTable subsystem_commands() {
    CommandTable t;
    // More than 256 entries would still fit, but growing the table would move those already in it.
    t.reserve(256);  // one block for the whole menu, never moved
    add_chart_commands(t);
    add_chart_view_commands(t);
    add_graph_commands(t);
    add_report_commands(t);
    add_motion_commands(t);
    add_table_commands(t);
    add_midpoint_commands(t);
    add_status_commands(t);
    add_records_commands(t);
    add_group_commands(t);
    add_help_commands(t);
    add_settings_commands(t);
    add_place_commands(t);
    return t;
}

// Not every subsystem has windows: motions, reports and groups add commands only.
WindowTable subsystem_windows() {
    WindowTable t;
    add_main_windows(t);
    add_table_windows(t);
    add_midpoint_windows(t);
    add_status_windows(t);
    add_graph_windows(t);
    add_records_windows(t);
    add_help_windows(t);
    add_place_windows(t);
    return t;
}

}  // namespace

void install_subsystems() {
    // The builders themselves are passed, not finished tables.
    install_command_table(subsystem_commands);
    install_window_table(subsystem_windows);
}
