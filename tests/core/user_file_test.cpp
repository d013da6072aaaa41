// Reading a file the user named: regular files only, up to a size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/user_file.h"

namespace fs = std::filesystem;

TEST(UserFile, ReadsRegularFilesUpToTheLimitAndRefusesTheRest) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("zk_user_file_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "ten.txt", std::ios::binary) << "0123456789";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    // A relative target is resolved from the link's own directory, so "ten.txt" is found and
    // "nowhere.txt" is not.
    fs::create_symlink("ten.txt", dir / "link");
    fs::create_symlink("fifo", dir / "fifo-link");
    fs::create_symlink("nowhere.txt", dir / "dangling");
    struct Case {
        fs::path path;
        std::size_t max;
        ReadFailure failure;
        const char* content;  // when read
    };
    // The limit is inclusive: ten bytes pass with 10 and fail with 9. Links are followed, and the
    // kind of their target decides the result.
    const Case cases[] = {
        {dir / "ten.txt", 10, ReadFailure::None, "0123456789"},
        {dir / "link", 100, ReadFailure::None, "0123456789"},
        {dir / "ten.txt", 9, ReadFailure::TooLarge, nullptr},
        // Neither may wait for a writer or read without end.
        {dir / "fifo", 100, ReadFailure::NotRegular, nullptr},
        {dir / "fifo-link", 100, ReadFailure::NotRegular, nullptr},
        {"/dev/zero", 100, ReadFailure::NotRegular, nullptr},
        {dir / "folder", 100, ReadFailure::NotRegular, nullptr},
        {dir / "missing.txt", 100, ReadFailure::Missing, nullptr},
        {dir / "dangling", 100, ReadFailure::Missing, nullptr},
    };
    for (const Case& c : cases) {
        std::string why;
        // Starts at a value that no case expects, so a successful read has to set None itself.
        ReadFailure failure = ReadFailure::Other;
        const std::optional<std::string> got = read_regular_file(c.path, c.max, why, &failure);
        EXPECT_EQ(failure, c.failure) << c.path;
        EXPECT_EQ(got.has_value(), c.content != nullptr) << c.path;
        if (got && c.content) {
            EXPECT_EQ(*got, c.content) << c.path;
        }
        if (!got) {
            // Whatever the reason, the message must contain the file's name.
            EXPECT_NE(not_read_message(c.path, failure, why, c.max).find(c.path.filename().string()), std::string::npos);
        }
    }
    std::string why;
    ReadFailure failure;
    read_regular_file(dir / "ten.txt", 9, why, &failure);
    // The size in the message comes from the last argument, not from the failed read: 64 << 20
    // bytes are written as 64 MiB, so no large file is needed.
    EXPECT_NE(not_read_message(dir / "ten.txt", failure, why, std::size_t{64} << 20).find("64 MiB"), std::string::npos);
    fs::remove_all(dir);
}
