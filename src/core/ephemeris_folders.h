// Where the ephemeris library's data files are.
#pragma once
#include <string>
#include <vector>

// The package folder of the data files.
inline constexpr const char* kPackageEphemerisFolder = "/usr/share/libswe/ephe";

// Where the library looks for its data files: the folders of SE_EPHE_PATH
// (':' between them) when it is set, as the library itself honours it, else
// the package folder.  Trailing slashes removed.
const std::vector<std::string>& ephemeris_folders();
// Whether the folders come from SE_EPHE_PATH.
bool ephemeris_folders_from_environment();

// Whether a read-only open of `path` is one of the library's data files,
// i.e. a file directly in one of ephemeris_folders().
bool is_ephemeris_file(const char* path, const char* mode);
