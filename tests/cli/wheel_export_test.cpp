// The wheel from batch mode: picture files without any display, and the
// drawing as JSON.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "core/system_error.h"
#include "session/commands.h"
#include "session/session.h"
#include "support/batch_program.h"
#include "support/file_faults.h"
#include "support/test_session.h"

namespace {

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using WheelCli = BatchProgram;

const char* kBirth = "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\n";

}  // namespace

TEST_F(WheelCli, ExportsPicturesAndDumpsTheDrawing) {
    ASSERT_EQ(run(std::string(kBirth) +
                  "export wheel wheel.png\nexport wheel wheel.svg 400\nexport wheel wheel.pdf 300\n"
                  "export wheel big.svg 20000\nexport wheel big.pdf 20000\ndump wheel\n"),
              0)
        << err;

    const std::string png = read_all(dir / "wheel.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x20\0\0\x03\x20", 8)) << "800 by 800 by default";
    const std::string svg = read_all(dir / "wheel.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 400 400\""), std::string::npos);
    EXPECT_NE(svg.find("\xE2\x99\x88"), std::string::npos) << "Aries as a symbol";
    EXPECT_EQ(read_all(dir / "wheel.pdf").substr(0, 5), "%PDF-");
    EXPECT_NE(read_all(dir / "big.svg").find("viewBox=\"0 0 20000 20000\""), std::string::npos)
        << "the PNG size limit is not the vector formats'";
    EXPECT_EQ(read_all(dir / "big.pdf").substr(0, 5), "%PDF-");

    // The dump holds the same drawing as the session: every primitive once.
    Session s;
    start_test_session(s, dir);
    set_birth_1963(s.fields);
    run_command(s, "NATAL");
    EXPECT_NE(out.find("\"scale\": {\"left\": -1, \"top\": -1, \"right\": 1, \"bottom\": 1}"), std::string::npos);
    EXPECT_NE(out.find("\"primitives\": ["), std::string::npos);
    EXPECT_EQ(count_of(out, "\"kind\": "), s.wheel.items.size());
    EXPECT_EQ(count_of(out, "\"kind\": \"circle\""), 3u);
    EXPECT_NE(out.find("\"font\": \"Astro-Semibold\", \"size\": 12, \"text\": \" 10 \""), std::string::npos);
    EXPECT_NE(out.find("\"text\": \"\\\"\""), std::string::npos) << "the opposition mark, escaped";
}

TEST_F(WheelCli, BadExportsStopTheScript) {
    struct Case {
        const char* line;
        const char* said;
        const char* source;
    };
    const Case cases[] = {
        {"export wheel wheel.gif", "wheel.gif", "unknown extension"},
        {"export wheel missing/wheel.png", "missing/wheel.png", "folder does not exist"},
        {"export wheel wheel.png 0", "picture size", "size must be positive"},
        {"export wheel wheel.png big", "picture size", "size must be a number"},
        {"export wheel", "export wheel FILE", "file name missing"},
        {"dump wheels", "unknown dump", "unknown dump"},
        {"export wheel wheel.png 8001", "a PNG picture may be at most 8000 pixels wide, not 8001", "PNG size capped"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(std::string(kBirth) + c.line + "\nprint heading\n"), 2) << c.source;
        EXPECT_NE(err.find(c.said), std::string::npos) << c.source << ": " << err;
        EXPECT_EQ(out, "") << c.source << ": the script stops at the bad line";
        EXPECT_FALSE(std::filesystem::exists(dir / "wheel.gif")) << c.source;
        EXPECT_FALSE(std::filesystem::exists(dir / "wheel.png")) << c.source;
    }
}

// A picture that cannot be written whole is not written at all: the old file
// stays, the reason is given, and the script stops with status 2.  The disk is
// a small full tmpfs where the test may mount one; everywhere a cap on the
// size of files makes the write fail the same way part-way.
TEST_F(WheelCli, PicturesThatCannotBeWrittenKeepTheOldFile) {
    struct Fault {
        const char* name;
        std::string reason;
        bool full_disk;
    };
    for (const Fault& fault : {Fault{"full disk", system_error_text(ENOSPC), true},
                              Fault{"size cap", system_error_text(EFBIG), false}}) {
        const bool full_disk = fault.full_disk;
        const std::filesystem::path folder = dir / (full_disk ? "small" : "capped");
        std::optional<SmallFileSystem> small;
        if (full_disk) {
            small.emplace(folder);
            if (!small->mounted()) {
                std::cout << "[  SKIPPED ] the full-disk case: " << small->why_not() << "\n";
                continue;
            }
        } else {
            std::filesystem::create_directories(folder);
        }
        const std::string f = folder.filename().string() + "/";
        ASSERT_EQ(run(std::string(kBirth) + "export wheel " + f + "w.png 100\nexport wheel " + f +
                      "w.svg 100\nexport wheel " + f + "w.pdf 100\n"),
                  0)
            << err;
        std::map<std::string, std::string> before;
        for (const char* name : {"w.png", "w.svg", "w.pdf"}) before[name] = read_all(folder / name);
        std::optional<FileSizeLimit> cap;
        if (full_disk)
            ASSERT_TRUE(small->fill());
        else
            cap.emplace(2048);
        for (const auto& [name, old] : before) {
            EXPECT_EQ(run("NATAL\nexport wheel " + f + name + " 300\nprint heading\n"), 2) << fault.name << " " << name;
            EXPECT_EQ(err, "line 2: cannot write \"" + f + name + "\": " + fault.reason + ": export wheel " + f + name +
                               " 300\n")
                << fault.name;
            EXPECT_EQ(out, "") << "the script stops at the failed export";
            EXPECT_EQ(read_all(folder / name), old) << fault.name << " " << name;
        }
        cap.reset();
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
        names.erase("filler");
        EXPECT_EQ(names, (std::set<std::string>{"w.png", "w.svg", "w.pdf"})) << fault.name << ": no temporary file left";
    }
}
