// The ephemeris library's data files, as the program hands them to it:
// checked before first use and served from a read-only mapping.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "core/digest_verdicts.h"
#include "core/ephemeris_faults.h"
#include "core/ephemeris_folders.h"

// Opens a data file for the library.  A file that is missing gives null with
// errno ENOENT, as fopen would.  A file that is there but is not a regular
// file, is too large, empty, cut short, has no sane header, or does not match
// the digest its package lists, is refused (null, errno EIO) and the refusal
// is recorded (ephemeris_file_fault).  A good file is served from a read-only
// mapping (or, when it cannot be mapped, from its descriptor).
// `sedeltat.txt` and `swe_deltat.txt` are parsed by check_delta_t_table and
// the library gets the checked copy, or no file at all.
FILE* open_ephemeris_file(const char* path);

// Why a data file's first bytes and its size do not make a sane data file,
// or empty: a text heading of three lines starting "SWISSEPH", then the
// byte-order mark and the file length that must equal `file_size`.
std::string data_file_header_fault(std::string_view head, std::uintmax_t file_size);

// Why the data file open on `fd` (at `path`) is not fit to serve, in the
// user's words, or empty: not a regular file, empty, larger than any data
// file, a ".se1" file without a sane header or of another length than its
// header gives, or a file `digests` lists whose MD5 differs.  A file whose
// digest matched is remembered in `verdicts` and not hashed again while its
// identity stays the same.
std::string data_file_fault(int fd, const std::string& path, const std::map<std::string, std::string>& digests,
                            DigestVerdicts& verdicts);
