// Data files served to the ephemeris library as FILE* streams from memory:
// a read-only mapping of the file, or a text the program checked.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include "core/fd.h"

// A stream of the regular file open on `fd` (`size` bytes, at `path`), read
// from a read-only mapping of it; when it cannot be mapped, from the
// descriptor itself.  A read of pages the file no longer backs (it was cut
// short under the mapping) fails with EIO and refuses the file
// (refuse_ephemeris_file) instead of killing the program.  Null when no
// stream could be made; the descriptor is closed then.
FILE* mapped_file_stream(Fd fd, const std::string& path, std::size_t size);

// A stream of `text`, which it keeps.
FILE* text_stream(std::string text);
