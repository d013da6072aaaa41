// The four views of the "Графика" menu over the charts the main window holds.
#pragma once
#include "session/session.h"

// "Рожден": the natal chart recomputed from the stored natal moment and place.
void graph_radix(Session& s);
// "Текущ": the second chart alone, with its own houses and aspects.
void graph_current(Session& s);
// "Рожден+Текущ": natal houses and aspects inside, the second chart outside.
void Graph_radcur(Session& s);
// "Текущ->Рожден": the second chart becomes the natal chart.
void Graph_curtorad(Session& s);

// Draws the wheel (inner chart with its houses and aspects; with `cur_flag`
// the outer chart) with the orbs the Session holds, and remembers what it drew
// so that a change of setting can draw it again.
void draw_wheel(Session& s, const CuspArray& shouse, const PointArray& lg, const PointArray& vlg,
                const PointArray& sg, const PointArray& vsg, int cur_flag);
// Draws the last wheel again with the settings as they are now (where the
// wheel is drawn on demand: when it is next asked for).
void redraw_wheel(Session& s);
// The wheel as the last chart and the settings give it.
const DisplayList& wheel_picture(Session& s);
