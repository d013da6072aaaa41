// A system error as a Bulgarian message gives it.
#pragma once
#include <string>

// The reason behind `err` (an errno value) in Bulgarian, the system's own
// words after it in parentheses, so that the user can look them up:
// "няма място на диска (No space left on device)".
std::string system_error_text(int err);
