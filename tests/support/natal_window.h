// A main window for the window tests: its files in a folder of the test's
// own, the fixed clock, and the natal chart of the reference birth record.
#pragma once
#include <QTemporaryDir>

#include "support/test_session.h"
#include "ui/main_window.h"

inline void compute_reference_natal(glava& w, const QTemporaryDir& dir) {
    w.session().workdir = dir.path().toStdString();
    w.session().clock = [] { return kTestClock; };
    set_birth_1963(w.session().fields);
    w.run("NATAL");
}
