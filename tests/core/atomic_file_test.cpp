// Files are written completely or not at all, with the modes the user chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/atomic_file.h"
#include "core/system_error.h"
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
    EXPECT_EQ(write_file_atomically(file, "one\r\n"), "");
    EXPECT_EQ(append_file_atomically(file, "two\r\n"), "");
    EXPECT_EQ(append_file_atomically(dir / "records.txt", "first\r\n"), "") << "append makes a new file";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(append_file_atomically(dir / "fifo", "x"), "не е обикновен файл") << "no wait for a writer";
    EXPECT_EQ(read_all(file), "one\r\ntwo\r\n");
    EXPECT_EQ(read_all(dir / "records.txt"), "first\r\n");
    EXPECT_EQ(write_file_atomically(file, std::string("a\0b", 3)), "");
    EXPECT_EQ(read_all(file), std::string("a\0b", 3)) << "every byte, NUL included";

    // A link is followed: the file it names gets the new text, the link stays.
    fs::create_symlink("status_d.txt", dir / "link.txt");
    EXPECT_EQ(write_file_atomically(dir / "link.txt", "through the link"), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_all(file), "through the link");

    // What cannot be a file to replace is refused with the reason.
    fs::create_directory(dir / "folder");
    EXPECT_EQ(write_file_atomically(dir / "folder", "x"), system_error_text(EISDIR));
    EXPECT_EQ(write_file_atomically(dir / "missing" / "x.txt", "x"), system_error_text(ENOENT));
    EXPECT_EQ(write_file_atomically(dir / std::string("x.png\0.svg", 10), "x"), "името на файла съдържа нулев байт (NUL)");
    EXPECT_FALSE(fs::exists(dir / "x.png"));
    EXPECT_EQ(others(dir, {"status_d.txt", "records.txt", "link.txt", "folder", "fifo"}), std::vector<std::string>{});
}

// User data goes through a link to the file it names (made when there is
// none yet); a regenerated file replaces a link at its name instead.
TEST_F(AtomicFile, LinksAreFollowedForUserDataAndReplacedForRegeneratedFiles) {
    fs::create_directory(dir / "charts");
    struct Case {
        const char* link;
        fs::path points_to;
        fs::path made;  // the file that must hold the text; empty when refused
    };
    const Case cases[] = {
        {"relative", "charts/natal.txt", dir / "charts" / "natal.txt"},
        {"absolute", dir / "charts" / "abs.txt", dir / "charts" / "abs.txt"},
        {"chain", "relative2", dir / "charts" / "chained.txt"},  // relative2 -> charts/chained.txt
        {"no-folder", "missing/x.txt", {}},
    };
    fs::create_symlink("charts/chained.txt", dir / "relative2");
    for (const FileKind kind : {FileKind::UserData, FileKind::Regenerated}) {
        for (const Case& c : cases) {
            fs::remove(dir / c.link);
            if (!c.made.empty()) fs::remove(c.made);
            fs::create_symlink(c.points_to, dir / c.link);
            const std::string why = write_file_atomically(dir / c.link, "text", kind);
            if (kind == FileKind::Regenerated) {
                EXPECT_EQ(why, "") << c.link;
                EXPECT_FALSE(fs::is_symlink(dir / c.link)) << c.link << ": the link is replaced";
                EXPECT_EQ(read_all(dir / c.link), "text") << c.link;
                if (!c.made.empty()) EXPECT_FALSE(fs::exists(c.made)) << c.link;
                continue;
            }
            EXPECT_TRUE(fs::is_symlink(dir / c.link)) << c.link << ": the link stays";
            if (c.made.empty()) {
                EXPECT_EQ(why, system_error_text(ENOENT)) << c.link;
                EXPECT_FALSE(fs::exists(dir / "missing")) << c.link;
            } else {
                EXPECT_EQ(why, "") << c.link;
                EXPECT_EQ(read_all(c.made), "text") << c.link;
            }
        }
    }
    EXPECT_EQ(others(dir / "charts", {}), std::vector<std::string>{});
}

// In a folder every user may write (sticky, like /tmp), another user may put
// a link at the name of one's file: no write ever lands on the file it names.
TEST_F(AtomicFile, ALinkOfAnotherUserInASharedFolderNeverReachesItsTarget) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs the superuser";
    constexpr uid_t kOther = 65534;
    const fs::path shared = dir / "shared", plain = dir / "plain";
    fs::create_directories(shared);
    fs::create_directories(plain);
    ::chmod(shared.c_str(), 01777);
    ::chmod(plain.c_str(), 0777);
    const fs::path victim = dir / "mine.txt";
    const std::string mine = "my records\r\n";
    auto plant = [&](const fs::path& link, uid_t owner) {
        fs::remove(link);
        fs::create_symlink(victim, link);
        ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
    };
    std::ofstream(victim, std::ios::binary) << mine;

    // A regenerated file replaces the planted link.
    plant(shared / "natal$.txt", kOther);
    EXPECT_EQ(write_file_atomically(shared / "natal$.txt", "chart", FileKind::Regenerated), "");
    EXPECT_FALSE(fs::is_symlink(shared / "natal$.txt"));
    EXPECT_EQ(read_all(shared / "natal$.txt"), "chart");
    // User data is refused, written and appended alike.
    plant(shared / "records.txt", kOther);
    for (const std::string& why : {write_file_atomically(shared / "records.txt", "x"),
                                   append_file_atomically(shared / "records.txt", "x")})
        EXPECT_EQ(why, "символната връзка \"records.txt\" е на друг потребител в споделена папка; през нея не се пише");
    EXPECT_TRUE(fs::is_symlink(shared / "records.txt"));
    EXPECT_EQ(read_all(victim), mine);

    // One's own link there, or another user's in a folder that is not
    // sticky, is followed as before.
    plant(shared / "own.txt", ::geteuid());
    plant(plain / "theirs.txt", kOther);
    EXPECT_EQ(append_file_atomically(shared / "own.txt", "a"), "");
    EXPECT_EQ(append_file_atomically(plain / "theirs.txt", "b"), "");
    EXPECT_EQ(read_all(victim), mine + "ab");
}

// Target names up to the longest a folder takes (255 bytes): the temporary
// name does not grow with the target's.
TEST_F(AtomicFile, NamesOfAnyLengthAreWrittenAndAppendedTo) {
    std::string cyrillic;
    for (int i = 0; i < 125; ++i) cyrillic += "Я";
    for (const std::string& name : {cyrillic + ".txt" /* 254 bytes */, cyrillic + "a.txt", std::string(249, 'n')}) {
        ASSERT_LE(name.size(), 255u);
        const fs::path file = dir / name;
        for (const FileKind kind : {FileKind::UserData, FileKind::Regenerated}) {
            EXPECT_EQ(write_file_atomically(file, "one\r\n", kind), "") << name.size();
            EXPECT_EQ(write_file_atomically(file, "one\r\n", kind), "") << name.size() << ", replaced";
        }
        EXPECT_EQ(append_file_atomically(file, "two\r\n"), "") << name.size();
        EXPECT_EQ(read_all(file), "one\r\ntwo\r\n") << name.size();
        EXPECT_EQ(others(dir, {name}), std::vector<std::string>{}) << name.size();
        fs::remove(file);
    }
}

TEST_F(AtomicFile, KeepsModesAndRefusesReadOnlyFiles) {
    struct Case {
        int old_mode;  // -1: no old file
        mode_t umask_bits;
        bool refused;
        mode_t mode_after;
    };
    const Case cases[] = {
        {-1, 022, false, 0644},    // new file: what the umask allows
        {-1, 077, false, 0600},
        {-1, 0, false, 0666},
        {0600, 022, false, 0600},  // replaced file keeps its mode, not the umask's
        {0640, 077, false, 0640},
        {0664, 022, false, 0664},
        {0444, 022, true, 0444},
    };
    const std::string read_only = system_error_text(EACCES) + (::geteuid() == 0 ? ": файлът е само за четене" : "");
    // A regenerated file takes the other way into place (a swap with the old
    // file, which is then removed): the same modes, nothing left behind.  A
    // name without a folder is written in the working folder itself.
    const fs::path previous_folder = fs::current_path();
    for (const FileKind kind : {FileKind::UserData, FileKind::Regenerated}) {
        for (const bool in_working_folder : {false, true}) {
            for (const Case& c : cases) {
                const fs::path file = dir / "natal$.txt";
                fs::remove(file);
                if (c.old_mode >= 0) {
                    std::ofstream(file) << "old";
                    ::chmod(file.c_str(), static_cast<mode_t>(c.old_mode));
                }
                if (in_working_folder) fs::current_path(dir);
                const mode_t previous_umask = ::umask(c.umask_bits);
                const fs::path target = in_working_folder ? fs::path("natal$.txt") : file;
                const std::string why = write_file_atomically(target, "new", kind);
                ::umask(previous_umask);
                fs::current_path(previous_folder);
                const std::string label = "old mode " + std::to_string(c.old_mode) + ", umask " +
                                          std::to_string(c.umask_bits) +
                                          (kind == FileKind::Regenerated ? ", regenerated" : "") +
                                          (in_working_folder ? ", in the working folder" : "");
                EXPECT_EQ(why, c.refused ? read_only : "") << label;
                EXPECT_EQ(read_all(file), c.refused ? "old" : "new") << label;
                EXPECT_EQ(mode_of(file), c.mode_after) << label;
                EXPECT_EQ(others(dir, {"natal$.txt"}), std::vector<std::string>{}) << label;
            }
        }
    }
}

// A run that defers (a script) writes a regenerated file at once the first
// time and at the end after that; user data, a file whose first write
// failed, a forked child and a run that does not defer write at once.
TEST_F(AtomicFile, RewritesOfARegeneratedFileWaitOnlyInADeferringRun) {
    const fs::path natal = dir / "natal$.txt", records = dir / "records.txt", folder = dir / "folder";
    fs::create_directory(folder);
    EXPECT_EQ(write_file_atomically(natal, "before", FileKind::Regenerated), "");
    defer_regenerated_rewrites();
    struct Step {
        fs::path file;
        FileKind kind;
        const char* text;
        const char* on_disk;  // after the write
    };
    const Step steps[] = {
        {natal, FileKind::Regenerated, "A", "A"},  // the first write of the run
        {natal, FileKind::Regenerated, "B", "A"},
        {natal, FileKind::Regenerated, "C, longer", "A"},
        {dir / "." / "natal$.txt", FileKind::Regenerated, "D", "A"},  // the same file by another spelling
        {records, FileKind::UserData, "1", "1"},
        {records, FileKind::UserData, "2", "2"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(write_file_atomically(s.file, s.text, s.kind), "") << s.text;
        EXPECT_EQ(read_all(s.file), s.on_disk) << s.text;
    }
    // A first write that fails is told, and so is the next: neither waits.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(write_file_atomically(folder, "x", FileKind::Regenerated), system_error_text(EISDIR)) << i;
    EXPECT_EQ(others(dir, {"natal$.txt", "records.txt", "folder"}), std::vector<std::string>{});
    // A forked child writes at once and leaves its parent's file alone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const fs::path own = dir / "child$.txt";
        bool ok = true;
        for (const char* text : {"c1", "c2"})
            ok = ok && write_file_atomically(own, text, FileKind::Regenerated).empty() && read_all(own) == text;
        std::exit(ok && read_all(natal) == "A" ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(read_all(natal), "A") << "the child's exit writes nothing of the parent's";
    EXPECT_EQ(write_deferred_files(), "");
    EXPECT_EQ(read_all(natal), "D");
    EXPECT_EQ(write_deferred_files(), "") << "nothing waits any more";
    // A file that cannot be written at the end is named with the reason.
    EXPECT_EQ(write_file_atomically(natal, "E", FileKind::Regenerated), "");
    fs::remove(natal);
    fs::create_directory(natal);
    EXPECT_EQ(write_deferred_files(), "Файлът \"" + natal.string() + "\" не може да бъде записан: " + system_error_text(EISDIR) + "\n");
    fs::remove(natal);
    ASSERT_EQ(write_file_atomically(natal, "F", FileKind::Regenerated), "");
    EXPECT_EQ(write_file_atomically(natal, "G", FileKind::Regenerated), "");
    defer_regenerated_rewrites(false);
    EXPECT_EQ(read_all(natal), "G") << "turned off, what waits is written";
    EXPECT_EQ(write_file_atomically(natal, "H", FileKind::Regenerated), "");
    EXPECT_EQ(read_all(natal), "H");
    EXPECT_EQ(others(dir, {"natal$.txt", "records.txt", "folder", "child$.txt"}), std::vector<std::string>{});
}

// In a set-group-ID folder a new file gets the folder's group; a replaced
// file keeps its own, and is never the folder group's to read meanwhile.
TEST_F(AtomicFile, AReplacedFileInASetGroupFolderKeepsItsGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to give the folder another group";
    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chown(shared.c_str(), 0, 1234), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
    for (const FileKind kind : {FileKind::UserData, FileKind::Regenerated}) {
        const fs::path file = shared / "natal$.txt";
        std::ofstream(file) << "old";
        ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        EXPECT_EQ(write_file_atomically(file, "new", kind), "");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, 0u) << "the old file's group";
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(read_all(file), "new");
    }
}


TEST_F(AtomicFile, FullFileSystemKeepsTheOldFile) {
    SmallFileSystem small(dir / "small");
    if (!small.mounted()) GTEST_SKIP() << small.why_not();
    ASSERT_EQ(write_file_atomically(dir / "small" / "natal$.txt", "old chart\r\n"), "");
    ASSERT_TRUE(small.fill());
    expect_failed_write_keeps_old(dir / "small", system_error_text(ENOSPC));
}

TEST_F(AtomicFile, FailedWriteKeepsTheOldFile) {
    ASSERT_EQ(write_file_atomically(dir / "natal$.txt", "old chart\r\n"), "");
    FileSizeLimit limit(4096);
    expect_failed_write_keeps_old(dir, system_error_text(EFBIG));
}

namespace {

// The names in `dir` that are temporary files of the writer.
std::vector<std::string> temporaries_in(const fs::path& dir, const std::string& prefix = ".zodikon-") {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path().filename().string());
    return found;
}

// A process id that no process has: a child that has ended and been reaped.
pid_t ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace

// Ctrl+C or a SIGTERM while a file is written: the program ends by the
// signal, as it would without the writer, and leaves no temporary file.
TEST_F(AtomicFile, AnInterruptedWriteLeavesNoTemporaryFile) {
    const std::string big(16 << 20, 'x');
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)  // flushed each time, so a write lasts
                if (!write_file_atomically(dir / "records.txt", big).empty()) ::_exit(3);
        }
        // The temporary name says whose it is; the signal comes while it exists.
        const std::string prefix = ".zodikon-" + std::to_string(child) + "-";
        bool seen = false;
        for (int i = 0; i < 200000 && !seen; ++i) {
            seen = !temporaries_in(dir, prefix).empty();
            if (!seen) ::usleep(50);
        }
        ::kill(child, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(seen) << "no temporary file named " << prefix << "...";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_EQ(temporaries_in(dir), std::vector<std::string>{}) << "signal " << sig;
        if (fs::exists(dir / "records.txt")) EXPECT_EQ(fs::file_size(dir / "records.txt"), big.size());
    }
}

// The signal that ends a deferring run writes the last content first, with
// the mode of the file; nothing else is left.
TEST_F(AtomicFile, TheSignalThatEndsTheRunWritesWhatWaits) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fs::current_path(dir);
            ::prctl(PR_SET_DUMPABLE, 0);  // no core file for SIGQUIT
            std::ofstream("natal$.txt") << "old";
            ::chmod("natal$.txt", 0640);
            defer_regenerated_rewrites();
            for (const char* text : {"A", "B", "C, the last"})
                if (!write_file_atomically("natal$.txt", text, FileKind::Regenerated).empty()) ::_exit(3);
            if (read_all("natal$.txt") != "A") ::_exit(4);
            std::ofstream("ready") << "1";
            for (;;) ::pause();
        }
        for (int i = 0; i < 100000 && !fs::exists(dir / "ready"); ++i) ::usleep(50);
        ::kill(child, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_EQ(temporaries_in(dir), std::vector<std::string>{}) << "signal " << sig;
        EXPECT_EQ(read_all(dir / "natal$.txt"), "C, the last") << "signal " << sig;
        EXPECT_EQ(mode_of(dir / "natal$.txt"), 0640u) << "signal " << sig;
        fs::remove(dir / "ready");
        fs::remove(dir / "natal$.txt");
    }
}

// What runs that were killed left: the writer's own temporary files of
// processes that have ended, the user's; nothing else.
TEST_F(AtomicFile, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
    const std::string ended = std::to_string(ended_process());
    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        {".zodikon-" + ended + "-aB3xZ9.tmp", true},
        {".zodikon-" + std::to_string(::getpid()) + "-aB3xZ9.tmp", false},  // this process: being written
        {".zodikon-1-aB3xZ9.tmp", false},                                    // a process that runs
        {".zodikon-" + ended + "-aB3x.tmp", false},                          // not a name the writer makes
        {".zodikon-" + ended + "-aB3xZ9.tmp.old", false},
        {"natal$.txt.aB3xZ9", false},
        {".other-" + ended + "-aB3xZ9.tmp", false},
    };
    for (const Case& c : cases) std::ofstream(dir / c.name) << "left";
    fs::create_directory(dir / (".zodikon-" + ended + "-folder.tmp"));
    // Another user's file in a shared folder is theirs to remove.
    const std::string theirs = ".zodikon-" + ended + "-zzzzzz.tmp";
    std::ofstream(dir / theirs) << "left";
    const bool other_user = ::geteuid() == 0 && ::chown((dir / theirs).c_str(), 65534, 65534) == 0;

    EXPECT_EQ(remove_stale_temporary_files(dir), other_user ? 1 : 2);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / (".zodikon-" + ended + "-folder.tmp")));
    EXPECT_EQ(fs::exists(dir / theirs), other_user);
}

// The reasons a user meets are given in Bulgarian, the system's own words
// after them in parentheses; any other reason still names itself.
TEST(SystemError, BulgarianFirstThenTheSystemsWords) {
    for (const int err : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, ENAMETOOLONG, EISDIR, ENOTDIR, EFBIG, EIO,
                          ELOOP, EMFILE, ENOMEM, EEXIST, ETXTBSY}) {
        const std::string text = system_error_text(err);
        const std::string words = std::string(" (") + ::strerrordesc_np(err) + ")";
        ASSERT_TRUE(text.ends_with(words)) << text;
        const std::string bulgarian = text.substr(0, text.size() - words.size());
        EXPECT_FALSE(bulgarian.empty() || bulgarian.starts_with("системна грешка")) << text;
        EXPECT_TRUE(std::none_of(bulgarian.begin(), bulgarian.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            << text << ": Latin letters before the system's words";
    }
    EXPECT_EQ(system_error_text(EHWPOISON), "системна грешка " + std::to_string(EHWPOISON) + " (Memory page has hardware error)");
}
