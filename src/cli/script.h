// zodikon-cli: scripts of menu commands run over the same Session as the window.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "session/session.h"

// Splits a script line into words; a word in double quotes may hold blanks.
std::vector<std::string> split_words(const std::string& line);

// Runs the script; returns the exit status: 0, or 2 after the first bad line,
// a line longer than 1 MiB (not read to its end), a line holding a NUL byte,
// or a failed read (the stream buffer throws std::system_error).  A message
// on `err` names the line and quotes at most its first 200 characters.
int run_script(std::istream& in, Session& s, std::ostream& out, std::ostream& err);

// The chart state as one JSON object.
std::string dump_json(const Session& s);
