// The descriptor holder: each descriptor closed exactly once, whichever way
// it leaves a scope, and none closed that was handed on.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "core/fd.h"

namespace {

// F_GETFD only reads the descriptor's flags, so the probe changes nothing. A closed number can be
// handed out again by the next open, so each check for a closed descriptor has to come before
// another one is opened.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int open_null() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

}  // namespace

TEST(Fd, ClosesOnceWhetherMovedAssignedOrReleased) {
    int raw;
    {
        Fd a{open_null()};
        raw = a.get();
        ASSERT_TRUE(is_open(raw));
        Fd b{std::move(a)};
        EXPECT_FALSE(a.valid());
        EXPECT_EQ(b.get(), raw);
        EXPECT_TRUE(is_open(raw)) << "the moved-from holder closed what it gave away";
    }
    EXPECT_FALSE(is_open(raw)) << "not closed at the end of the scope";

    Fd first{open_null()};
    const int old = first.get();
    Fd second{open_null()};
    const int kept = second.get();
    first = std::move(second);
    EXPECT_FALSE(is_open(old)) << "the descriptor assigned over was leaked";
    EXPECT_TRUE(is_open(kept));
    EXPECT_EQ(first.get(), kept);
    // Moving a holder into itself must leave it holding the same descriptor, neither closed nor
    // emptied.
    first = std::move(first);
    EXPECT_TRUE(is_open(kept)) << "self-assignment closed the descriptor";

    const int handed = first.release();
    EXPECT_FALSE(first.valid());
    // After release() the holder is empty, so reset() has nothing to close; the test owns the
    // number and closes it itself.
    first.reset();
    EXPECT_TRUE(is_open(handed)) << "a released descriptor was closed";
    ::close(handed);
}

TEST(Fd, PreadAllTellsAShortFileFromAnError) {
    char name[] = "/tmp/zk_fd_XXXXXX";
    Fd f{::mkstemp(name)};
    ASSERT_TRUE(f.valid());
    ::unlink(name);
    const std::string text = "0123456789";
    ASSERT_EQ(::write(f.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));

    char buf[8] = {};
    int err = -1;
    // Offset 6 plus 4 bytes ends exactly at the file's 10 bytes, the last range that can be
    // filled. One byte more, below, runs past the end and fails with err at 0.
    ASSERT_TRUE(pread_all(f.get(), buf, 4, 6, err));
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_FALSE(pread_all(f.get(), buf, 5, 6, err));
    EXPECT_EQ(err, 0) << "the file's end is not an error";
    EXPECT_FALSE(pread_all(-1, buf, 1, 0, err));
    EXPECT_EQ(err, EBADF);
}
