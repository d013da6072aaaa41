// What the user is told of the ephemeris' data files: the refusal of a file,
// worded once for the chart that could not be computed, and the notices of
// the run.
#pragma once
#include <string>
#include <vector>

// The refusal of a data file since the last clear, worded for the user and
// naming the file; empty when none was refused.
const std::string& ephemeris_file_fault();
void clear_ephemeris_file_fault();
// Records that the data file `path` was refused for `reason` (the user's
// words, e.g. "празен е").  Only the first refusal since the clear is kept:
// it is the one the failed chart came from.
void refuse_ephemeris_file(const std::string& path, const std::string& reason);
// Records that the library could not read its data files although they
// passed our checks (`library_error`: its own words, naming the file).
void refuse_ephemeris_data(const std::string& library_error);
// A system error on reading a file, as a reason for refuse_ephemeris_file.
std::string unreadable_reason(int err);

// Things to tell the user once per run (a delta T table refused, say): each
// text is handed out once.
std::vector<std::string> take_ephemeris_notices();
void add_ephemeris_notice(const std::string& text);
