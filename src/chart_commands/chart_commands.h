// The chart commands of the main window: the natal chart ("Рождение"), now
// ("Сега"), the coordinates of the listings, the four views of the "Графика"
// menu, and the main window's own controls.
#pragma once
#include <string>

#include "chart/natal.h"
#include "session/commands.h"
#include "session/windows.h"

struct Session;

// The natal chart recomputed for the stored moment and place.
void compute_natal_chart(Session& s);
// Wheel of the natal chart alone.
void draw_natal_wheel(Session& s);

// Menu commands.  NATAL is true when it stored a chart (false when it
// refused the fields or the result).
bool NATAL(Session& s);
void now_date(Session& s);
void eqlipt(Session& s);
void ekvator(Session& s);

// "Рожден": the natal chart recomputed from the stored natal moment and place.
void graph_radix(Session& s);
// "Текущ": the second chart alone, with its own houses and aspects.
void graph_current(Session& s);
// "Рожден+Текущ": natal houses and aspects inside, the second chart outside.
void Graph_radcur(Session& s);
// "Текущ->Рожден": the second chart becomes the natal chart.
void Graph_curtorad(Session& s);

void add_chart_commands(CommandTable& table);
// The "Графика" views.
void add_chart_view_commands(CommandTable& table);
// The main window "glava".
void add_main_windows(WindowTable& table);

// The main window's title: the program and its version, and the house
// system when it is not the default one.
std::string main_window_caption(const Session& s);
