// The labels kept with the charts (what each was computed from), set by the
// commands that make the charts.
#pragma once
#include <string_view>

struct Session;

// A natal chart was just made from the fields: it takes their label.
void label_natal_chart(Session& s);
// A second chart was just made from the fields by the menu command
// `command`: it takes their label and the command's menu path as technique.
void label_second_chart(Session& s, std::string_view command);
// "Текущ->Рожден": the second chart's label becomes the natal chart's.
void label_second_chart_as_natal(Session& s);
