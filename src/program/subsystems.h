// The list of subsystems, written once: the window program, zodikon-cli and
// the tests install the same commands and windows from it.
#pragma once

// Gives the command table and the window table every subsystem's
// registration, in menu order (each table is made when first used).  Called
// at start-up, before the first Session runs a command.
void install_subsystems();
