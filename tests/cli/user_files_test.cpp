// Files that are not what they seem, limits of the process, and names that
// are not UTF-8, met by zodikon-cli as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/atomic_file.h"
#include "records/records.h"
#include "support/batch_program.h"

namespace {

using UserFiles = BatchProgram;

const std::string kBirth = "set year 1963\nset month 03\nset day 17\nset time 05.07\nNATAL\n";

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(UserFiles, SpecialFilesAreRefusedWithoutWaiting) {
    struct Case {
        const char* fifo;  // made a FIFO before the run, when given
        std::string script;
        const char* said;
    };
    const Case cases[] = {
        {"records.txt", "in_txtfile records.txt\n", "records.txt\" не е обикновен файл"},
        {"records.txt", "save_txtfile records.txt\n", "records.txt\" не може да бъде записан: не е обикновен файл"},
        {nullptr, "in_txtfile /dev/zero\n", "\"/dev/zero\" не е обикновен файл"},
        {nullptr, "in_txtfile .\n", "не е обикновен файл"},
        {"natal$.txt", kBirth + "direct1t2\nclick Dialogt1t2.Command1\n",
         "natal$.txt\" не може да бъде записан: не е обикновен файл"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir / "records.txt");
        std::filesystem::remove(dir / "natal$.txt");
        if (c.fifo) {
            ASSERT_EQ(::mkfifo((dir / c.fifo).c_str(), 0600), 0);
        }
        // A reader that waits on the FIFO is stopped by the timeout (status 124).
        EXPECT_EQ(run("set name before\n" + c.script + "print fields\n", "", "timeout 20"), 0) << c.script << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << c.script << err;
        EXPECT_EQ(out.substr(0, 8), "before\r\n") << c.script;
    }
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(UserFiles, RunningOutOfMemoryEndsTheCommandWithAMessage) {
    // A record file within the size limit that needs more memory than the
    // process may have: Windows-1251 letters, each two bytes once read.
    std::string records;
    const std::string name(40, '\xC8');
    while (records.size() < (std::size_t{60} << 20)) records += name + ",1,1,1,1,0,0,0\n";
    std::ofstream(dir / "many.txt", std::ios::binary) << records;
    ASSERT_LT(records.size(), kMaxRecordFileBytes);
    // 100 MB of address space: the program starts in a third of it.
    EXPECT_EQ(run("set name before\nin_txtfile many.txt\nprint fields\n", "ulimit -v 100000;"), 0) << err;
    EXPECT_NE(err.find("памет"), std::string::npos) << err;
    EXPECT_EQ(out.substr(0, 8), "before\r\n") << "the fields are as they were";
}
#endif

TEST_F(UserFiles, AFileSizeLimitIsReportedAndLeavesNoTemporaryFile) {
    // 4 blocks take the natal chart's file but not the picture.
    EXPECT_EQ(run(kBirth + "export wheel wheel.png\n", "ulimit -f 4;"), 2) << err;
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"err.txt", "natal$.txt", "out.txt", "script.txt"}));
}

TEST_F(UserFiles, NamesThatAreNotUtf8KeepTheirBytesAndDumpAsValidJson) {
    ASSERT_EQ(run(kBirth + "export wheel w\xFF.svg 100\nset name A\xFF\xC0\x80Б\ndump glava\n"), 0) << err;
    EXPECT_TRUE(std::filesystem::exists(dir / "w\xFF.svg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "w\xEF\xBF\xBD.svg")) << "never another name";
    EXPECT_TRUE(is_valid_utf8(out));
    EXPECT_NE(out.find("\"A\\ufffd\\ufffd\\ufffdБ\""), std::string::npos) << out;
}

TEST_F(UserFiles, AnAppendedRecordTakesTheFilesLineEnds) {
    const std::string old = "\"a\",1,1,1,1,0,0,0";
    const std::string added = "\"X\",1963,3,17,5.07,-2,-24.45,42.09";
    struct Case {
        const char* file;
        std::string before;  // nothing: no file yet
        std::string after;
    };
    const Case cases[] = {
        {"lf.txt", old + "\n", old + "\n" + added + "\n"},
        {"lf-open.txt", old + "\n" + old, old + "\n" + old + "\n" + added + "\n"},
        {"crlf.txt", old + "\r\n", old + "\r\n" + added + "\r\n"},
        {"cr.txt", old + "\r", old + "\r" + added + "\r"},
        {"one-line.txt", old, old + "\r\n" + added + "\r\n"},
        {"new.txt", "", added + "\r\n"},
    };
    std::string script = kBirth + "set name X\n";
    for (const Case& c : cases) {
        if (!c.before.empty()) std::ofstream(dir / c.file, std::ios::binary) << c.before;
        script += std::string("save_txtfile ") + c.file + "\n";
    }
    ASSERT_EQ(run(script), 0) << err;
    for (const Case& c : cases) EXPECT_EQ(read_all(dir / c.file), c.after) << c.file;
}

// A run killed (kill -9) while it wrote leaves its temporary file; the next
// run that writes into that folder removes it, and nothing that is not its own.
TEST_F(UserFiles, TheNextRunRemovesWhatAKilledRunLeft) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string big(16 << 20, 'x');
        for (;;) (void)write_file_atomically(dir / "wheel.png", big);
    }
    const std::string prefix = ".zodikon-" + std::to_string(child) + "-";
    std::string left;
    for (int i = 0; i < 200000 && left.empty(); ++i) {
        for (const std::string& name : names_in(dir))
            if (name.starts_with(prefix)) left = name;
        if (left.empty()) ::usleep(50);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(std::filesystem::exists(dir / left)) << "kill -9 leaves it";
    std::ofstream(dir / "natal$.txt.Ab3xZ9") << "not ours to judge";
    ASSERT_EQ(run(kBirth), 0) << err;
    EXPECT_FALSE(std::filesystem::exists(dir / left));
    EXPECT_TRUE(std::filesystem::exists(dir / "natal$.txt.Ab3xZ9"));
}

namespace {

const std::string kFields = "set year 1963\nset month 03\nset day 17\nset time 05.07\n";

std::vector<std::string> temporaries_in(const std::filesystem::path& dir) {
    std::vector<std::string> found;
    for (const std::string& name : names_in(dir))
        if (name.starts_with(".zodikon-")) found.push_back(name);
    return found;
}

}  // namespace

// A script writes natal$.txt at its first chart and at its end: it then
// holds the script's last chart, as a script of that chart alone leaves it.
TEST_F(UserFiles, NatalFileHoldsTheScriptsLastChart) {
    const std::string last = "set year 1999\nset time 23.59\nNATAL\n";
    ASSERT_EQ(run(kFields + last), 0) << err;
    const std::string alone = read_all(dir / "natal$.txt");
    ASSERT_EQ(run(kFields + "NATAL\n"), 0) << err;
    ASSERT_NE(read_all(dir / "natal$.txt"), alone);
    ASSERT_EQ(run(kFields + "NATAL\nset year 1970\nNATAL\nprint natal\n" + last + "print natal\n"), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(read_all(dir / "natal$.txt"), alone);
    EXPECT_EQ(temporaries_in(dir), std::vector<std::string>{});
}

// The signals that end a script write its last chart first: natal$.txt is
// never left torn nor with the script's first chart only.
TEST_F(UserFiles, AScriptEndedByASignalLeavesItsLastChartWhole) {
    ASSERT_EQ(run(kFields + "set year 1999\nNATAL\n"), 0) << err;
    const std::string later = read_all(dir / "natal$.txt");
    ASSERT_EQ(run(kFields + "NATAL\n"), 0) << err;
    const std::string first = read_all(dir / "natal$.txt");
    ASSERT_NE(first, later);
    // Far more charts than are done before the signal comes.
    std::string script = kFields + "NATAL\nset year 1999\n";
    for (int i = 0; i < 200000; ++i) script += "NATAL\n";
    std::ofstream(dir / "long.txt", std::ios::binary) << script;
    const std::filesystem::path natal = dir / "natal$.txt";
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        std::filesystem::remove(natal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const struct rlimit no_core {0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (::chdir(dir.c_str()) != 0) ::_exit(126);
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
            // As a user's program starts: a test run from nohup or in the
            // background of a shell would pass on these signals ignored.
            for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(s, SIG_DFL);
            ::execl(ZK_CLI_BINARY, ZK_CLI_BINARY, "--clock", "2026-12-15 09:05", "long.txt", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The first chart is written at once; a moment later many more are done.
        for (int i = 0; i < 200000 && !std::filesystem::exists(natal); ++i) ::usleep(50);
        ::usleep(200000);
        ::kill(child, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "signal " << sig << ", status " << status;
        EXPECT_EQ(read_all(natal), later) << "signal " << sig;
        EXPECT_EQ(temporaries_in(dir), std::vector<std::string>{}) << "signal " << sig;
    }
}
