// The record libraries loaded on demand (see record_libraries.cpp).
#pragma once
#include <string>

// Loads the record library whose file name starts with `soname_start`
// ("libmdb") now, in this process: a process about to fork a child that
// will call it loads it first, so the child neither loads a library after
// the fork nor ends on a missing one.  Empty, or why it cannot be loaded.
std::string load_record_library(const std::string& soname_start);
