// The one way the program writes a file: completely or not at all.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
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
// every step checked, and only then put in the target's place by its name in
// that folder (renamed over it, or for a regenerated file swapped with it and
// the old one removed).  Returns an empty string on success, else the reason
// it failed, in Bulgarian (the old file, if any, is then untouched and no
// temporary file is left).
//
// Temporary files are named ".zodikon-PID-XXXXXX.tmp", short whatever the
// target's name.  SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE remove the one
// being written before the program ends (where the program has no handler of
// its own for them; they write the deferred files too, below), and the first
// write into a folder removes the temporary files there that are the user's
// and whose process no longer exists (a run that was killed).
//
// Permissions: a file the user may not write is not replaced.  The superuser
// passes every access check, so for the superuser a file with no write bit at
// all counts as read-only too: whoever made it so meant it.  A replaced file
// keeps its mode (and, where allowed, its owner); a new file gets 0666 less
// the umask.
//
// Symbolic links: a regenerated file is never written through one: a link
// at its name is replaced by the new file.  For user data a link is followed
// (the file it names is replaced, or made when there is none yet, in the
// folder the link names, which must exist), except a link of another user in
// a shared folder (sticky and writable by all, like /tmp), which is refused.
std::string write_file_atomically(const std::filesystem::path& path, std::string_view content,
                                  FileKind kind = FileKind::UserData);

// Adds `more` at the end of `path` (a new file when there is none; links as
// for user data above).  The file is locked (flock, exclusively) while it is
// added to, so appends of several programs never lose one another's; a
// failed append is cut off again, so the file holds all of `more` or none of
// it.  An existing file must be a regular file.  Empty string on success,
// else the reason.
std::string append_file_atomically(const std::filesystem::path& path, std::string_view more);

// As append_file_atomically, but what is added is made from the file's
// content as it is under the lock (empty for a new file): `make` returns the
// bytes to add, or nullopt to add nothing (the file is then left as it was,
// and a file made for the append removed again).  A file larger than
// `max_bytes` is not read: the reason says so.
std::string append_file_locked(const std::filesystem::path& path, std::size_t max_bytes,
                               const std::function<std::optional<std::string>(std::string_view content)>& make);

// For a run that rewrites the same files many times and reads none of them
// back (a zodikon-cli script): from now on a regenerated file this process
// has written once is not written again at once; its last content is
// written by write_deferred_files, at exit, or by the signals above that end
// the program.  The first write of each file is made at once, so a file
// that cannot be written is still told by the command that wrote it.  A
// forked child writes at once.  Turned off, what waits is written.
void defer_regenerated_rewrites(bool defer = true);

// Writes what defer_regenerated_rewrites holds back; returns one line per
// file that could not be written ("Файлът ... не може да бъде записан: ..."),
// or an empty string.
std::string write_deferred_files();

// Removes the temporary files of this writer in `folder` that belong to the
// user and to processes that no longer exist; returns how many it removed.
// The writer does this itself on its first write into a folder.
int remove_stale_temporary_files(const std::filesystem::path& folder);
