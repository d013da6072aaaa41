// Numbers asked through input boxes, with the same answers to the user in
// every front end.
#pragma once
#include <optional>

#include "session/session.h"

// The answer as a number.  Cancel gives nothing and says nothing; an answer
// that is not a number gives nothing after a message saying so.
std::optional<double> ask_number(Session& s, const InputRequest& request);

// Asked again while the answer lies outside [low, high], each time after a
// message naming the range it wants.
std::optional<double> ask_number_in_range(Session& s, const InputRequest& request, double low, double high);
