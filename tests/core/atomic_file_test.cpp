// Files are written completely or not at all, with the modes the user chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/atomic_file.h"
#include "support/file_faults.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" and NUL bytes as they are. A file that cannot be opened reads as an
// empty string, so a comparison with expected text fails without an exception.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

// The mask drops the file type bits, so the result compares directly with values such as 0644. The
// struct starts zeroed, so a failed stat gives mode 0.
mode_t mode_of(const fs::path& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st.st_mode & 07777;
}

// Names in `dir` other than `keep`: temporary files left behind.
std::vector<std::string> others(const fs::path& dir, const std::vector<std::string>& keep) {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // A name in `keep` need not exist, so callers may list a file that is there only in some
        // cases, such as "filler".
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) left.push_back(name);
    }
    return left;
}

// Gives each test a folder of its own, named by process id and removed in TearDown, which also
// runs after a failed assertion. The shared check for failed writes lives here because a full disk
// and a size limit must have the same outcome and differ only in the reason.
class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zk_atomic_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A write that fails part-way: the reason is given, the old file is
    // whole and nothing else is left in its folder.
    void expect_failed_write_keeps_old(const fs::path& folder, const std::string& why) {
        // The caller must have written "old chart\r\n" to this file before making writes fail;
        // every comparison below is with that text.
        const fs::path file = folder / "natal$.txt";
        // Far larger than the 4096-byte limit one caller sets, so the write fails after it has
        // begun.
        const std::string big(200000, 'n');
        for (const FileKind kind : {FileKind::UserData, FileKind::Regenerated}) {
            EXPECT_EQ(write_file_atomically(file, big, kind), why);
            EXPECT_EQ(read_all(file), "old chart\r\n");
        }
        // Append is held to the same rule: no part of the added text may show up behind the old
        // text.
        EXPECT_EQ(append_file_atomically(file, big), why);
        EXPECT_EQ(read_all(file), "old chart\r\n");
        EXPECT_EQ(others(folder, {"natal$.txt", "filler"}), std::vector<std::string>{});
    }

    fs::path dir;
};

}  // namespace

TEST_F(AtomicFile, WritesReplacesAppendsAndFollowsLinks) {
    const fs::path file = dir / "status_d.txt";
    // An empty string means success; otherwise the result is the reason for the failure.
    EXPECT_EQ(write_file_atomically(file, "one\r\n"), "");
    EXPECT_EQ(append_file_atomically(file, "two\r\n"), "");
    EXPECT_EQ(append_file_atomically(dir / "records.txt", "first\r\n"), "") << "append makes a new file";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(append_file_atomically(dir / "fifo", "x"), "not a regular file") << "no wait for a writer";
    EXPECT_EQ(read_all(file), "one\r\ntwo\r\n");
    EXPECT_EQ(read_all(dir / "records.txt"), "first\r\n");
    // The length is given because a string made from the bare literal would end at the NUL and
    // hold only "a".
    EXPECT_EQ(write_file_atomically(file, std::string("a\0b", 3)), "");
    EXPECT_EQ(read_all(file), std::string("a\0b", 3)) << "every byte, NUL included";

    // A link is followed: the file it names gets the new text, the link stays.
    fs::create_symlink("status_d.txt", dir / "link.txt");
    EXPECT_EQ(write_file_atomically(dir / "link.txt", "through the link"), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_all(file), "through the link");

    // What cannot be a file to replace is refused with the reason.
    fs::create_directory(dir / "folder");
    EXPECT_EQ(write_file_atomically(dir / "folder", "x"), "Is a directory");
    EXPECT_EQ(write_file_atomically(dir / "missing" / "x.txt", "x"), "No such file or directory");
    // Ten bytes: "x.png", the NUL and ".svg". System calls read a name only up to its NUL, so
    // without the refusal the text would land in x.png, which the next check rules out.
    EXPECT_EQ(write_file_atomically(dir / std::string("x.png\0.svg", 10), "x"), "the file name holds a NUL byte");
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    // One listing at the end covers the successful writes and the refusals alike: neither may
    // leave a temporary file.
    EXPECT_EQ(others(dir, {"status_d.txt", "records.txt", "link.txt", "folder", "fifo"}), std::vector<std::string>{});
}

TEST_F(AtomicFile, ALinkToAFileNotYetMadeMakesThatFile) {
    fs::create_directory(dir / "charts");
    struct Case {
        const char* link;
        fs::path points_to;
        fs::path made;  // the file that must hold the text; empty when refused
    };
    // A relative target counts from the folder of the link, not from the working directory.
    // "chain" passes through a second link before it reaches a file name, so following one link is
    // not enough.
    const Case cases[] = {
        {"relative", "charts/natal.txt", dir / "charts" / "natal.txt"},
        {"absolute", dir / "charts" / "abs.txt", dir / "charts" / "abs.txt"},
        {"chain", "relative2", dir / "charts" / "chained.txt"},  // relative2 -> charts/chained.txt
        {"no-folder", "missing/x.txt", {}},
    };
    fs::create_symlink("charts/chained.txt", dir / "relative2");
    // fs::path accepts both kinds of target, and none of the targets exists yet, so every link
    // dangles at this point.
    for (const Case& c : cases) fs::create_symlink(c.points_to, dir / c.link);
    for (const Case& c : cases) {
        for (const FileKind kind : {FileKind::UserData, FileKind::Regenerated}) {
            const std::string why = write_file_atomically(dir / c.link, "text", kind);
            EXPECT_TRUE(fs::is_symlink(dir / c.link)) << c.link << ": the link stays";
            // An empty `made` marks the refused case: the missing folder is reported and must not
            // be created on the way.
            if (c.made.empty()) {
                EXPECT_EQ(why, "No such file or directory") << c.link;
                EXPECT_FALSE(fs::exists(dir / "missing")) << c.link;
            } else {
                EXPECT_EQ(why, "") << c.link;
                EXPECT_EQ(read_all(c.made), "text") << c.link;
            }
        }
    }
    // Temporary files would be most likely beside the real targets, so that folder is listed, not
    // the one with the links.
    EXPECT_EQ(others(dir / "charts", {"natal.txt", "abs.txt", "chained.txt"}), std::vector<std::string>{});
}

TEST_F(AtomicFile, KeepsModesAndRefusesReadOnlyFiles) {
    struct Case {
        // A signed int, unlike the other modes, so that -1 can stand for no file.
        int old_mode;  // -1: no old file
        mode_t umask_bits;
        const char* why;  // expected reason, "" when written
        mode_t mode_after;
    };
    // A new file gets 0666 without the umask's bits: 022 leaves 0644 and 077 leaves 0600. With an
    // old file the umask has no say, so 0640 stays 0640 even under 077. The read-only case has two
    // texts because root passes the system's own permission check, so the refusal is worded
    // differently there.
    const Case cases[] = {
        {-1, 022, "", 0644},    // new file: what the umask allows
        {-1, 077, "", 0600},
        {-1, 0, "", 0666},
        {0600, 022, "", 0600},  // replaced file keeps its mode, not the umask's
        {0640, 077, "", 0640},
        {0664, 022, "", 0664},
        {0444, 022, ::geteuid() == 0 ? "Permission denied (the file is read-only)" : "Permission denied", 0444},
    };
    // A regenerated file takes the other way into place (a swap with the old
    // file, which is then removed): the same modes, nothing left behind.
    for (const FileKind kind : {FileKind::UserData, FileKind::Regenerated}) {
        for (const Case& c : cases) {
            const fs::path file = dir / "natal$.txt";
            // Each case starts without the file of the case before, whose mode and text would
            // otherwise carry over.
            fs::remove(file);
            if (c.old_mode >= 0) {
                // The temporary stream closes at the end of this statement, so the text is on file
                // before chmod, which then sets the exact mode whatever umask was in force.
                std::ofstream(file) << "old";
                ::chmod(file.c_str(), static_cast<mode_t>(c.old_mode));
            }
            // The umask belongs to the whole process, so it is changed for this one write and put
            // back before anything else is created.
            const mode_t previous_umask = ::umask(c.umask_bits);
            const std::string why = write_file_atomically(file, "new", kind);
            ::umask(previous_umask);
            // to_string prints decimal, so a failure with mode 0600 and umask 022 is labelled "old
            // mode 384, umask 18".
            const std::string label = "old mode " + std::to_string(c.old_mode) + ", umask " +
                                      std::to_string(c.umask_bits) +
                                      (kind == FileKind::Regenerated ? ", regenerated" : "");
            EXPECT_EQ(why, c.why) << label;
            // The first character of an empty reason is the terminating NUL, so this expects "new"
            // after a success and "old" after a refusal.
            EXPECT_EQ(read_all(file), *c.why ? "old" : "new") << label;
            EXPECT_EQ(mode_of(file), c.mode_after) << label;
            EXPECT_EQ(others(dir, {"natal$.txt"}), std::vector<std::string>{}) << label;
        }
    }
}

TEST_F(AtomicFile, FullFileSystemKeepsTheOldFile) {
    // A local object, so it is destroyed before TearDown removes the folder that contains it.
    SmallFileSystem small(dir / "small");
    if (!small.mounted()) GTEST_SKIP() << small.why_not();
    // The old file has to be written before fill() takes the remaining space.
    ASSERT_EQ(write_file_atomically(dir / "small" / "natal$.txt", "old chart\r\n"), "");
    ASSERT_TRUE(small.fill());
    expect_failed_write_keeps_old(dir / "small", "No space left on device");
}

TEST_F(AtomicFile, FailedWriteKeepsTheOldFile) {
    ASSERT_EQ(write_file_atomically(dir / "natal$.txt", "old chart\r\n"), "");
    // Made after the old file and alive until the test ends, so it covers each write in the shared
    // check.
    FileSizeLimit limit(4096);
    expect_failed_write_keeps_old(dir, "File too large");
}
