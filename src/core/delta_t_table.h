// The delta T table a user puts in the data folder (sedeltat.txt or
// swe_deltat.txt), read by our own reader before the library sees it.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

// The table's lines of year and seconds, '#' lines and blank lines skipped.
// Returns the checked copy the library may read, or nullopt with `why`
// naming the line at fault.
std::optional<std::string> check_delta_t_table(std::string_view text, std::string& why);

// The checked copy of the table open on `fd` (at `path`, `st` its fstat) as a
// stream for the library.  A table that is not a regular file, too large,
// unreadable or fails the check gives null with errno ENOENT, so that the
// library keeps its own values, and a notice (add_ephemeris_notice) saying so.
FILE* delta_t_table_stream(int fd, const std::string& path, const struct stat& st);
