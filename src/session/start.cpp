/*
 * Puts the starting texts into the fields, then runs `now_date` on them.
 */
#include "session/commands.h"
#include "session/session.h"

void start_session(Session& s) {
    s.fields.Text11 = "Тук и Сега!!!";
    s.fields.Text6 = "-2";
    s.fields.Text7 = "-24.45";
    s.fields.Text8 = "42.09";
    run_command(s, "now_date");
}
