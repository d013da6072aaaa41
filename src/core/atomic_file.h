// The one way the program writes a file: completely or not at all.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// What a file holds, and so whether it must reach the disk before it counts
// as written.
enum class FileKind {
    UserData,     // records, record files, pictures, PDFs: flushed (fsync)
    Regenerated,  // written again by every run of a command: not flushed
};

// Writes `content` to `path` completely or not at all: a temporary file in the
// same folder is written, flushed to the disk (user data only) and closed,
// every step checked, and only then put in the target's place (renamed over
// it, or for a regenerated file swapped with it and the old one removed).
// Returns an empty string on success, else the reason it failed (the old
// file, if any, is then untouched and no temporary file is left).
//
// Permissions: a file the user may not write is not replaced.  The superuser
// passes every access check, so for the superuser a file with no write bit at
// all counts as read-only too: whoever made it so meant it.  A replaced file
// keeps its mode (and, where allowed, its owner); a new file gets 0666 less
// the umask.  A symbolic link is followed: the file it names is replaced, or
// made when there is none yet (in the folder the link names, which must exist).
std::string write_file_atomically(const std::filesystem::path& path, std::string_view content,
                                  FileKind kind = FileKind::UserData);

// Adds `more` at the end of `path` (a new file when there is none), the whole
// file written as by write_file_atomically; an existing file must be a
// regular file.  Empty string on success, else
// the reason.
std::string append_file_atomically(const std::filesystem::path& path, std::string_view more);
