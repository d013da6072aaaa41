#include "motions/motions.h"
#include "session/commands.h"

void add_motion_commands(CommandTable& table) {
    table.push_back({"DDirhouse", DDirhouse});
    table.push_back({"RDirhouse", RDirhouse});
    table.push_back({"DDirection", DDirection});
    table.push_back({"RDirection", RDirection});
    table.push_back({"ddirec_sun", ddirec_sun});
    table.push_back({"rdirec_sun", rdirec_sun});
    table.push_back({"ddirec_moon", ddirec_moon});
    table.push_back({"rdirec_moon", rdirec_moon});
    table.push_back({"user_direction", user_direction});
    table.push_back({"DProgression", DProgression});
    table.push_back({"RProgression", RProgression});
    table.push_back({"user_progression", user_progression});
    table.push_back({"DTransit", DTransit});
    table.push_back({"RTransit", RTransit});
    table.push_back({"sun_revol", sun_revol});
    table.push_back({"moon_revol", moon_revol});
    table.push_back({"dharmon", dharmon});
    table.push_back({"rharmon", rharmon});
}
