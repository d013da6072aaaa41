// zodikon-cli with a damaged or foreign atlas module beside it: the place
// look-up says which file is wrong and why, and the rest of the script runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/batch_program.h"

namespace fs = std::filesystem;

namespace {

class AtlasModuleCheck : public BatchProgram {
protected:
    // A copy of the program in a folder of its own, with `module` (a copy of
    // the file, or a FIFO when empty) where it looks for its atlas.
    int run_beside(const fs::path& module, const std::string& script, const char* as = "libzodikon_atlas.so") {
        const fs::path bin = dir / "bin";
        fs::remove_all(bin);
        fs::create_directories(bin);
        fs::copy_file(ZK_CLI_BINARY, bin / "zodikon-cli");
        const fs::path target = bin / as;
        if (module.empty())
            ::mkfifo(target.c_str(), 0600);
        else
            fs::copy_file(module, target);
        std::ofstream(dir / "script.txt", std::ios::binary) << script;
        const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 '" +
                                (bin / "zodikon-cli").string() + "' script.txt > out.txt 2> err.txt";
        const int rc = std::system(cmd.c_str());
        out = read_all(dir / "out.txt");
        err = read_all(dir / "err.txt");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

}  // namespace

TEST_F(AtlasModuleCheck, ABadModuleIsNamedAndTheScriptGoesOn) {
    const std::string whole = read_all(ZK_ATLAS_MODULE);
    const fs::path cut = dir / "cut.so";
    std::ofstream(cut, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(whole.size() / 2));
    const fs::path fakes = ZK_FAKE_MODULES;
    const struct {
        fs::path module;
        const char* says;
    } cases[] = {
        {cut, "е непълен (прекъснато копиране или инсталиране?)"},
        {"", "не е обикновен файл"},
        {fakes / "libzk_fake_atlas_1.so", "е модул от друга версия на програмата (версия "},
        {fakes / "libzk_fake_atlas_3.so", "е модул от друга версия на програмата (без означение на версията)"},
        {fakes / "libzk_fake_atlas_4.so", "не дава таблицата на входните си точки"},
    };
    const std::string script = "place\nset frmPlace.txtQuery sofia\ndump frmPlace\n"
                               "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\nprint natal\n";
    for (const auto& c : cases) {
        const std::string shown = c.module.empty() ? "FIFO" : c.module.filename().string();
        EXPECT_EQ(run_beside(c.module, script), 0) << shown << "\n" << err;
        const std::string named = (dir / "bin" / "libzodikon_atlas.so").string();
        EXPECT_NE(out.find("Атласът и часовите зони не могат да се заредят (" + named + " " + c.says),
                  std::string::npos)
            << shown << "\n" << out.substr(0, 2000);
        // The chart after it is computed and printed.
        EXPECT_NE(out.find("AS 06А49' 13''"), std::string::npos) << shown << "\n" << out.substr(0, 2000);
    }
}

// The picture module is checked alike: one of another version draws nothing
// and the export says why.
TEST_F(AtlasModuleCheck, AnExportModuleOfAnotherVersionIsNamed) {
    const fs::path other = fs::path(ZK_FAKE_MODULES) / "libzk_fake_atlas_1.so";
    EXPECT_EQ(run_beside(other,
                         "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\nexport wheel wheel.png 300\n",
                         "libzodikon_export.so"),
              2)
        << err;
    EXPECT_NE(err.find("cannot write pictures: " + (dir / "bin" / "libzodikon_export.so").string() +
                       " е модул от друга версия на програмата"),
              std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(dir / "wheel.png"));
}
