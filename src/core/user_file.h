// Reading a file the user named: a regular file only, and only up to a size.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

// Why a read gave nothing.
enum class ReadFailure { None, Missing, NotRegular, TooLarge, Other };

// The whole of `path` when it is a regular file (links followed) of at most
// `max_bytes`; else nullopt, the reason in `why` and its kind in `failure`.
// A FIFO, a device or a folder is refused before it is opened, so a read never
// waits for a writer that may never come and never runs on without end; a file
// that grows past the limit while it is read is refused too.
std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes,
                                             std::string& why, ReadFailure* failure = nullptr);

// A size as a message gives it: "64 MiB", "1 KiB", "100 bytes".
std::string size_text(std::size_t bytes);

// What the user is told when `path` was not read: `failure` and `why` as
// read_regular_file gave them, `max_bytes` the limit it was read with.
std::string not_read_message(const std::filesystem::path& path, ReadFailure failure, const std::string& why,
                             std::size_t max_bytes);

// read_regular_file with the reason worded for the user (not_read_message)
// in `message`.
std::optional<std::string> read_user_file(const std::filesystem::path& path, std::size_t max_bytes,
                                          std::string& message, ReadFailure* failure = nullptr);
