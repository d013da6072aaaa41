// zodikon-cli --table: one CSV row of positions, angles and cusps for every
// birth record of a file, read and written as a stream.
#pragma once
#include <cstdio>
#include <ostream>

#include "session/session.h"

struct TableOptions {
    bool aspects = false;  // an `aspects` column of "body aspect body orb" items
    bool header = true;    // the header row first
};

// Reads records from `fd` (the record-file form of eight items, or CSV with a
// header row naming the items) and writes one row each to `out`.  A record the
// fields refuse gets a row with its name and the message in the `error`
// column.  Returns 0 when every row was computed, 1 when any was refused, 2
// when the input could not be read (the reason on `err`).
int run_table(int fd, const Session& s, const TableOptions& options, std::FILE* out, std::ostream& err);
