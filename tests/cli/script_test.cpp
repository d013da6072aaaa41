// zodikon-cli scripts: the same texts as the window, and clear failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <system_error>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/script.h"
#include "core/glyphs.h"
#include "session/commands.h"
#include "support/test_session.h"

namespace {

struct ScriptRun {
    int status;
    std::string out, err;
};

ScriptRun run(const std::string& script, const std::filesystem::path& dir) {
    Session s;
    start_test_session(s, dir);
    std::istringstream in(script);
    std::ostringstream out, err;
    const int status = run_script(in, s, out, err);
    return {status, out.str(), err.str()};
}

const char* kBirth = "set year 1963\nset month 03\nset day 17\nset time 05.00\n";

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("zk_cli_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(Script, PrintsWhatTheSessionHolds) {
    // As a Windows editor saves it: byte-order mark and CR LF line ends.
    const ScriptRun r = run("\xEF\xBB\xBF" + std::string(kBirth) +
                                "# a comment\r\n\r\nNATAL\r\nprint natal\nprint aspects\nprint heading\n",
                            dir);
    ASSERT_EQ(r.status, 0) << r.err;
    Session s;
    start_test_session(s, dir);
    set_birth_1963(s.fields);
    run_command(s, "NATAL");
    EXPECT_EQ(r.out, s.Text1 + s.Text10 + s.Label4);
}

TEST_F(Script, FieldsSymbolsAndDump) {
    const ScriptRun r = run(std::string(kBirth) + "set name  Мария \"Мими\" Иванова \nprint fields\nNATAL\nprint --symbols natal\ndump\n", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("☿")),
              " Мария \"Мими\" Иванова \r\n1963\r\n03\r\n17\r\n05.00\r\n-2\r\n-24.45\r\n42.09\r\n");
    EXPECT_NE(r.out.find("☉ 25♓48' 05''"), std::string::npos);
    EXPECT_NE(r.out.find("\"mjd_radix\": 23085.6254"), std::string::npos);
    EXPECT_NE(r.out.find("\"house_radix\": ["), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "natal$.txt"));
}

// An absurd field is refused with a message on standard error; nothing that
// is not a number reaches the chart state or the dump.
TEST_F(Script, AbsurdFieldsAreRefusedAndTheDumpStaysNumbers) {
    const ScriptRun r = run("set time " + std::string(308, '9') + "\nNATAL\ndump\n", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("[Грешни данни] Полето \"Час\""), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"lg_radix\": [0, 0"), std::string::npos) << r.out.substr(0, 80);
    for (const char* token : {"null", "nan", "inf"}) EXPECT_EQ(r.out.find(token), std::string::npos) << token;
    EXPECT_FALSE(std::filesystem::exists(dir / "natal$.txt"));
}

TEST_F(Script, BadLinesStopWithStatusTwo) {
    struct Case { const char* script; const char* says; };
    const Case cases[] = {
        {"NATAL\nFROB\nprint natal\n", "line 2"},
        {"set colour red\n", "unknown field"},
        {"print elsewhere\n", "unknown pane"},
        {"user_direction\n", "no answer"},
        {"NATAL 12\n", "did not ask"},
        {"copyh\n", "window"},
        {"NATAL\nuser_direction \"open\n", "line 2"},
        // Windows and their controls.
        {"print Form11.Text1\n", "has not been opened yet"},
        {"dump Form11\n", "has not been opened yet"},
        {"set Nowhere.Text1 5\n", "unknown window"},
        {"click glava.Command9\n", "no control"},
        {"set glava.Text1 x\n", "takes no value"},
        {"click glava.Text2\n", "cannot be clicked"},
        {"select glava.Text2 0\n", "no lines"},
        {"select glava.List1 x\n", "whole number"},
        {"select glava.List1 0 twice\n", "usage"},
        {"efemerm\nexport Form11 t.png\n", "no picture"},
        {"click glava.Command1 5\n", "did not ask"},
    };
    for (const Case& c : cases) {
        const ScriptRun r = run(c.script, dir);
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << " -> " << r.err;
        EXPECT_EQ(r.out, "") << "nothing after the bad line runs: " << c.script;
    }
}

// A script as a stream buffer: `text`, then either an endless run of 'a' (a
// line that never ends) or a failed read.
class ScriptSource : public std::streambuf {
public:
    enum class Then { EndlessLine, ReadError };
    ScriptSource(std::string text, Then then) : text_(std::move(text)), then_(then) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }
    std::size_t bytes_given() const { return given_; }

protected:
    int_type underflow() override {
        if (then_ == Then::ReadError) throw std::system_error(EIO, std::generic_category(), "read");
        block_.assign(4096, 'a');
        given_ += block_.size();
        setg(block_.data(), block_.data(), block_.data() + block_.size());
        return 'a';
    }

private:
    std::string text_, block_;
    Then then_;
    std::size_t given_ = 0;
};

std::string repeat(const std::string& text, int times) {
    std::string o;
    for (int i = 0; i < times; ++i) o += text;
    return o;
}

ScriptRun run_from(std::streambuf& source, const std::filesystem::path& dir) {
    Session s;
    start_test_session(s, dir);
    std::istream in(&source);
    std::ostringstream out, err;
    const int status = run_script(in, s, out, err);
    return {status, out.str(), err.str()};
}

TEST_F(Script, ReadFailuresAndEndlessLinesStopWithStatusTwo) {
    ScriptSource failing("print heading\nprint fields\n", ScriptSource::Then::ReadError);
    ScriptRun r = run_from(failing, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "cannot read the script after line 2: Input/output error\n");
    EXPECT_NE(r.out.find("-24.45"), std::string::npos) << "the lines read before ran";

    // A line with no end is not read into memory whole.
    ScriptSource endless("print heading\nset name ", ScriptSource::Then::EndlessLine);
    r = run_from(endless, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_LE(endless.bytes_given(), (std::size_t{1} << 20) + 4096);
    EXPECT_EQ(r.err, "line 2: longer than 1048576 bytes, the most a script line may hold: set name " +
                         std::string(191, 'a') + "...\n");

    // Up to 1 MiB is a line like any other.
    const std::string name(1 << 20, 'x');
    r = run("set name " + name.substr(9) + "\nprint fields\n", dir);
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 100);
    EXPECT_EQ(r.out.substr(0, 4), "xxxx");
}

TEST_F(Script, MessagesQuoteTheLineOnceAndShort) {
    struct Case {
        std::string line;
        std::string says;
    };
    const std::string long_word(5000, 'q');
    const Case cases[] = {
        {long_word, "line 1: unknown command \"" + std::string(80, 'q') + "...\": " + std::string(200, 'q') + "...\n"},
        {"print " + long_word, "line 1: unknown pane \"" + std::string(80, 'q') + "...\": print " +
                                   std::string(194, 'q') + "...\n"},
        {"set " + repeat("ж", 300), "line 1: unknown field \"" + repeat("ж", 80) + "...\": set " + repeat("ж", 196) + "...\n"},
        // A NUL would cut a file name short: the line is refused, and the
        // message shows it as '?'.
        {std::string("export wheel \"x.png\0.svg\"", 25), "line 1: the line holds a NUL byte: export wheel \"x.png?.svg\"\n"},
        {std::string("set name a\0b", 12), "line 1: the line holds a NUL byte: set name a?b\n"},
    };
    for (const Case& c : cases) {
        const ScriptRun r = run("print heading\n" + c.line + "\n", dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string("line 2") + c.says.substr(6)) << c.line.substr(0, 30);
    }
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

// Windows are driven and read through their control tables.
TEST_F(Script, WindowControlsAreSetClickedAndRead) {
    const ScriptRun r = run(
        "set glava.Text2 1963\nset glava.Text3 03\nset glava.Text4 17\nset glava.Text5 05.00\nNATAL\n"
        "print glava.Text2\nclick glava.Command2\nprint --symbols glava.Text1\nset year 2027\nefemerm\n"
        "print --symbols Form11.Text1\ndump Form11\ndump glava\n",
        dir);
    ASSERT_EQ(r.status, 0) << r.err;
    Session s;
    start_test_session(s, dir);
    set_birth_1963(s.fields);
    run_command(s, "NATAL");
    const std::string natal = glyphs_to_unicode(s.Text1, "Horary");
    EXPECT_EQ(r.out.substr(0, 4 + natal.size()), "1963" + natal) << "a field as held, then the natal pane";
    EXPECT_NE(r.out.find("\"window\": \"Form11\""), std::string::npos);
    EXPECT_NE(r.out.find("{\"name\": \"Text2\", \"kind\": \"text\", \"value\": \"2027\"}"), std::string::npos);
    EXPECT_NE(r.out.find("{\"name\": \"Command1\", \"kind\": \"button\"}"), std::string::npos);
}

// Settings make a script's result independent of the desktop's choices.
TEST_F(Script, HouseSystemAndOrbSettings) {
    const std::string birth(kBirth);
    const ScriptRun own = run(birth + "NATAL\nprint natal\n", dir);
    const ScriptRun described = run(birth + "setting houses placidus\nsetting houses described\nNATAL\nprint natal\n", dir);
    const ScriptRun placidus = run(birth + "setting houses placidus\nNATAL\nprint natal\n", dir);
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(described.out, own.out);
    ASSERT_EQ(placidus.status, 0) << placidus.err;
    EXPECT_NE(placidus.out, own.out) << "other cusps";
    EXPECT_EQ(placidus.err, "");

    const ScriptRun polar = run(birth + "set latitude 70.00\nsetting houses koch\nNATAL\n", dir);
    ASSERT_EQ(polar.status, 0) << polar.err;
    EXPECT_NE(polar.err.find("Порфирий"), std::string::npos) << polar.err;

    const ScriptRun wide = run(birth + "setting orb.3 9\nNATAL\ndump wheel\n", dir);
    ASSERT_EQ(wide.status, 0) << wide.err;
    const char* bad[] = {"setting orb.3 15.5\n", "setting orb.11 2\n", "setting orb.3 x\n", "setting houses Koch\n",
                         "setting colour red\n"};
    for (const char* line : bad) EXPECT_EQ(run(line, dir).status, 2) << line;
}

// The measured delta T moves the Moon's printed seconds; going back to the
// formula gives the default listing again, and the command line says the same
// as the script.
TEST_F(Script, DeltaTSetting) {
    // In 2091 the two differ by some 25 s: the Moon moves 12".
    const std::string birth = "set year 2091\nset month 03\nset day 17\nset time 05.00\n";
    const ScriptRun own = run(birth + "NATAL\nprint natal\n", dir);
    const ScriptRun measured = run(birth + "setting deltat measured\nNATAL\nprint natal\n", dir);
    const ScriptRun back = run(birth + "setting deltat measured\nsetting deltat described\nNATAL\nprint natal\n", dir);
    ASSERT_EQ(own.status, 0) << own.err;
    ASSERT_EQ(measured.status, 0) << measured.err;
    EXPECT_NE(measured.out, own.out);
    EXPECT_EQ(back.out, own.out);
    for (const char* line : {"setting deltat iers\n", "setting deltat\n", "setting deltat Measured\n"})
        EXPECT_EQ(run(line, dir).status, 2) << line;

    const std::filesystem::path file = dir / "deltat.zk";
    std::ofstream(file) << birth << "NATAL\nprint natal\n";
    const std::string cmd = "cd " + dir.string() + " && " + ZK_CLI_BINARY +
                            " --clock \"2026-12-15 09:05\" --setting deltat=measured " + file.string();
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_EQ(out, measured.out);
}

TEST(ScriptBinary, ReadsAScriptFileWithAFixedClock) {
    const auto file = std::filesystem::temp_directory_path() / ("zk_script_" + std::to_string(::getpid()) + ".txt");
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fputs("now_date\nprint fields\n", f);
        std::fclose(f);
    }
    const std::string cmd = std::string(ZK_CLI_BINARY) + " --clock \"2024-02-29 07:03\" " + file.string();
    std::FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(::pclose(p), 0);
    std::filesystem::remove(file);
    EXPECT_EQ(out, "Тук и Сега!!!\r\n 2024\r\n 2\r\n 29\r\n07.03\r\n-2\r\n-24.45\r\n42.09\r\n");

    // With an offset from Universal Time: whole hours go to the zone field;
    // any other offset gives Universal Time and zone 0.
    struct ClockCase { const char* clock; const char* fields; };
    const ClockCase clocks[] = {
        {"2026-02-03 09:05 +02:00", " 2026\r\n 2\r\n 3\r\n09.05\r\n-2\r\n"},
        {"2026-07-03 09:05 +03:00", " 2026\r\n 7\r\n 3\r\n09.05\r\n-3\r\n"},
        {"2026-07-03 09:05 -05:00", " 2026\r\n 7\r\n 3\r\n09.05\r\n5\r\n"},
        {"2026-03-01 04:10 +05:30", " 2026\r\n 2\r\n 28\r\n22.40\r\n0\r\n"},
    };
    for (const ClockCase& c : clocks) {
        const std::string run = "printf 'print fields\\n' | " + std::string(ZK_CLI_BINARY) + " --clock \"" + c.clock + "\"";
        std::FILE* q = ::popen(run.c_str(), "r");
        ASSERT_NE(q, nullptr);
        std::string got;
        while (std::fgets(buf, sizeof buf, q)) got += buf;
        EXPECT_EQ(::pclose(q), 0) << c.clock;
        EXPECT_EQ(got, std::string("Тук и Сега!!!\r\n") + c.fields + "-24.45\r\n42.09\r\n") << c.clock;
    }

    const std::string bad_runs[] = {
        "--clock \"2023-02-29 07:03\" /dev/null", "--clock \"2024-13-01 00:00\" /dev/null",
        "--clock \"2024-01-01 24:00\" /dev/null", "--clock \"2024-01-01 12:60\" /dev/null",
        "--clock garbage /dev/null",                "/ # a folder, not a script",
        "--clock \"2024-01-01 12:00 +2\" /dev/null", "--clock \"2024-01-01 12:00 +15:00\" /dev/null",
        "--clock \"2024-01-01 12:00 +02:60\" /dev/null", "--clock \"2024-01-01 12:00 02:00\" /dev/null",
    };
    for (const std::string& args : bad_runs) {
        const std::string bad = std::string(ZK_CLI_BINARY) + " " + args.substr(0, args.find(" #")) + " 2>/dev/null";
        const int status = std::system(bad.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
    }

    // A folder on standard input cannot be read: that is an error, not an
    // empty script.
    std::FILE* p2 = ::popen((std::string(ZK_CLI_BINARY) + " < / 2>&1").c_str(), "r");
    ASSERT_NE(p2, nullptr);
    std::string said;
    while (std::fgets(buf, sizeof buf, p2)) said += buf;
    const int status = ::pclose(p2);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_EQ(said, "cannot read the script: Is a directory\n");
}

// The table's caption is plain text; only the table's own glyph letters
// become symbols, and only in a table written in glyph letters.
TEST_F(Script, PrintSymbolsConvertsTheTableNotItsCaption) {
    const ScriptRun r = run(std::string(kBirth) +
                                "NATAL\nefemerm\nprint --symbols table\ndir_year 1\nprint --symbols table\n",
                            dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string month = "Ефемериди за месеца, 0 ч UT\r\n";
    ASSERT_EQ(r.out.substr(0, month.size()), month);
    const std::size_t header = month.size();
    EXPECT_EQ(r.out.substr(header, 23 + std::string("☿").size()), "    DATE               ☿") << "the header's letters as symbols";
    EXPECT_NE(r.out.find("17-03-1963   "), std::string::npos);
    const std::size_t directions = r.out.find("Дирекции за годината");
    ASSERT_NE(directions, std::string::npos) << "the timing table's caption, letters kept";
    const std::string ephemeris = r.out.substr(header, directions - header);
    EXPECT_EQ(ephemeris.find("Л"), std::string::npos) << "no sign letter left in the ephemeris";
    EXPECT_NE(ephemeris.find("♓"), std::string::npos);
    EXPECT_NE(r.out.find("Меркурий", directions), std::string::npos) << "a plain-font table keeps its words";
}
