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
