#pragma once
#include <filesystem>
#include <string>

// Writes `content` to `path` completely or not at all: a temporary file in the
// same folder, flushed, then renamed over the target.  Returns an empty string
// on success, else the reason it failed.
std::string write_file_atomically(const std::filesystem::path& path, const std::string& content);
