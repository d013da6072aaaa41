// Verdicts "this file matched this digest", kept in a small file of the
// user's cache so that later runs only stat and look up.
#pragma once
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

// The identity a verdict is kept under.
struct FileIdentity {
    unsigned long long dev = 0, ino = 0, size = 0;
    long long mtime_sec = 0, mtime_nsec = 0;
};
FileIdentity identity_of(const struct stat& st);
bool same_identity(const FileIdentity& a, const FileIdentity& b);

// A cache that is damaged, of another format or not the user's own is
// ignored (and rewritten on the next verdict).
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

// The verdict cache of this user: $XDG_CACHE_HOME/zodikon/ephemeris-digests
// (~/.cache when XDG_CACHE_HOME is unset); empty when neither is known.
std::filesystem::path digest_cache_file();
