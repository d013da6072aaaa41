// The settings as the window keeps them: QSettings across runs, the orbs
// dialog, and the caption that names the house system.
#pragma once
#include <QString>
#include <QWidget>

#include "session/session.h"

// Reads the kept settings into the Session; a value that is no longer valid
// is passed over (the default stays).
void load_settings(Session& s);
void save_settings(const Session& s);

// The aspect-orbs dialog: the ten rows with their angles and orbs, a button
// that restores the defaults.  True when the user changed the orbs.
bool edit_orbs(QWidget* parent, Session& s);

// The main window's caption: the program and, unless it is the default, the
// house system charts are cast in.
QString main_caption(const Session& s);
