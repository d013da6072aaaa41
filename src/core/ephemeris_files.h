// The ephemeris library's data files, as the program hands them to it:
// checked before first use and served from a read-only mapping.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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

// Opens a data file for the library.  A file that is missing gives null with
// errno ENOENT, as fopen would.  A file that is there but is not a regular
// file, is too large, empty, cut short, has no sane header, or does not match
// the digest its package lists, is refused (null, errno EIO) and the refusal
// is recorded (ephemeris_file_fault).  A good file is served from a read-only
// mapping (or, when it cannot be mapped, from its descriptor).
// `sedeltat.txt` and `swe_deltat.txt` are parsed by check_delta_t_table and
// the library gets the checked copy, or no file at all.
FILE* open_ephemeris_file(const char* path);

// The refusal of a data file since the last clear, worded for the user and
// naming the file; empty when none was refused.
const std::string& ephemeris_file_fault();
void clear_ephemeris_file_fault();
// Records that the library could not read its data files although they
// passed our checks (`library_error`: its own words, naming the file).
void refuse_ephemeris_data(const std::string& library_error);
// Things to tell the user once per run (a delta T table refused, say): each
// text is handed out once.
std::vector<std::string> take_ephemeris_notices();
void add_ephemeris_notice(const std::string& text);

// MD5 of a byte string, as 32 lower-case hex digits.
std::string md5_hex(std::string_view bytes);

// The digests a package lists for its files (dpkg's md5sums: "<md5>  <path
// relative to />"), by absolute path.  Lines that are not of that form are
// skipped.
std::map<std::string, std::string> parse_md5sums(std::string_view text);

// Why a data file's first bytes and its size do not make a sane data file,
// or empty: a text heading of three lines starting "SWISSEPH", then the
// byte-order mark and the file length that must equal `file_size`.
std::string data_file_header_fault(std::string_view head, std::uintmax_t file_size);

// The identity a verdict is kept under.
struct FileIdentity {
    unsigned long long dev = 0, ino = 0, size = 0;
    long long mtime_sec = 0, mtime_nsec = 0;
};

// Verdicts "this file matched this digest", kept in a small file of the
// user's cache so later runs only stat and look up.  A cache that is damaged,
// of another format or not the user's own is ignored (and rewritten on the
// next verdict).
class DigestVerdicts {
public:
    explicit DigestVerdicts(std::filesystem::path file) : file_(std::move(file)) {}
    bool matched(const FileIdentity& id, const std::string& digest);
    void remember(const FileIdentity& id, const std::string& digest);

private:
    struct Entry {
        FileIdentity id;
        std::string digest;
    };
    void load();
    std::filesystem::path file_;
    bool loaded_ = false;
    std::vector<Entry> entries_;
};

// Why the data file open on `fd` (at `path`) is not fit to serve, in the
// user's words, or empty: not a regular file, empty, larger than any data
// file, a ".se1" file without a sane header or of another length than its
// header gives, or a file `digests` lists whose MD5 differs.  A file whose
// digest matched is remembered in `verdicts` and not hashed again while its
// identity stays the same.
std::string data_file_fault(int fd, const std::string& path, const std::map<std::string, std::string>& digests,
                            DigestVerdicts& verdicts);

// The verdict cache of this user: $XDG_CACHE_HOME/zodikon/ephemeris-digests
// (~/.cache when XDG_CACHE_HOME is unset); empty when neither is known.
std::filesystem::path digest_cache_file();

// The delta T table a user puts in the data folder: lines of year and
// seconds, '#' lines and blank lines skipped.  Returns the checked copy the
// library may read, or nullopt with `why` naming the line at fault.
std::optional<std::string> check_delta_t_table(std::string_view text, std::string& why);

namespace ephemeris_files_test {
// Copies `n` bytes of `src` to `dst` as the data-file reader does; false when
// the memory went away under it (SIGBUS: the mapped file was cut short).
bool guarded_copy(void* dst, const void* src, std::size_t n);
}  // namespace ephemeris_files_test
