// The Debian package as a user gets it: its control fields, the checkers
// Debian and the desktops use, and its programs run from the unpacked tree.
// ./scripts/package.sh writes the package (the test command does); without
// it these tests are skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs a shell command; its exit status and what it wrote (both streams).
Outcome run(const std::string& command) {
    Outcome r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int rc = ::pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The package of this version in the build folder, or empty.
fs::path package_file() {
    const std::string prefix = std::string("zodikon_") + ZODIKON_VERSION + "_";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ZK_PACKAGE_DIR, ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".deb")) return e.path();
    }
    return {};
}

// The names in a Depends field, versions and alternatives' bars aside.
std::set<std::string> package_names(const std::string& field) {
    std::set<std::string> names;
    std::string name;
    bool in_version = false;
    for (const char c : field + ",") {
        if (c == '(') in_version = true;
        if (in_version) {
            in_version = c != ')';
            continue;
        }
        if (c == ',' || c == '|') {
            if (!name.empty()) names.insert(name);
            name.clear();
        } else if (c != ' ' && c != '\n') {
            name += c;
        }
    }
    return names;
}

class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        deb_ = package_file();
        if (deb_.empty()) return;
        root_ = fs::temp_directory_path() / ("zk_package_" + std::to_string(::getpid()));
        fs::create_directories(root_);
        unpacked_ = run("dpkg-deb -x " + quoted(deb_) + " " + quoted(root_)).status == 0;
    }
    static void TearDownTestSuite() {
        if (!root_.empty()) fs::remove_all(root_);
    }
    void SetUp() override {
        if (deb_.empty())
            GTEST_SKIP() << "no zodikon_" ZODIKON_VERSION "_*.deb in " ZK_PACKAGE_DIR
                            ": ./scripts/package.sh writes it";
        ASSERT_TRUE(unpacked_) << "dpkg-deb -x failed on " << deb_;
    }
    static std::string field(const char* name) {
        std::string v = run("dpkg-deb -f " + quoted(deb_) + " " + name).out;
        while (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }

    static inline fs::path deb_, root_;
    static inline bool unpacked_ = false;
};

}  // namespace

TEST_F(Package, DependsOnItsLibrariesAndTheDataItReads) {
    const std::set<std::string> depends = package_names(field("Depends"));
    // Found in the binaries by dpkg-shlibdeps (the browser module's web
    // engine, the status chart module's Qt Charts and the atlas module's
    // libraries among them), and the data read at run time, named by hand.
    for (const char* name : {"libc6", "libqt6widgets6", "libqt6webenginewidgets6", "libqt6charts6", "libsqlite3-0",
                             "libgeonames0", "libdate-tz3", "swe-basic-data", "fonts-symbola", "libgeonames-common",
                             "tzdata", "qt6-translations-l10n"})
        EXPECT_TRUE(depends.count(name)) << name << " missing from: " << field("Depends");
}

TEST_F(Package, ControlFields) {
    EXPECT_EQ(field("Package"), "zodikon");
    EXPECT_EQ(field("Version"), ZODIKON_VERSION);
    EXPECT_EQ(field("Architecture") + "\n", run("dpkg --print-architecture").out);
    EXPECT_EQ(field("Section"), "science");
    EXPECT_NE(field("Maintainer").find('@'), std::string::npos);
    // The extended description in English and in Bulgarian.
    const std::string description = field("Description");
    EXPECT_NE(description.find("computes natal charts"), std::string::npos) << description;
    EXPECT_NE(description.find("астрологичен калкулатор"), std::string::npos) << description;
}

TEST_F(Package, HoldsTheProgramsModulesHelpAndDocuments) {
    const fs::path bin = root_ / "usr/bin";
    for (const fs::path& file :
         {bin / "zodikon", bin / "zodikon-cli", bin / ZK_MODULE_FROM_BIN / "libzodikon_export.so",
          bin / ZK_MODULE_FROM_BIN / "libzodikon_browser.so", bin / ZK_MODULE_FROM_BIN / "libzodikon_status_chart.so",
          bin / ZK_MODULE_FROM_BIN / "libzodikon_atlas.so", bin / ZK_MODULE_FROM_BIN / "libzodikon_devices.so",
          bin / ZK_HELP_DIR_FROM_BIN / "index.html",
          root_ / "usr/share/doc/zodikon/copyright", root_ / "usr/share/doc/zodikon/changelog.gz",
          root_ / "usr/share/applications/zodikon.desktop",
          root_ / "usr/share/metainfo/org.zodikon.Zodikon.metainfo.xml"})
        EXPECT_TRUE(fs::is_regular_file(file.lexically_normal())) << file.lexically_normal();
}

TEST_F(Package, DesktopEntryAndMetadataPassTheirValidators) {
    const fs::path share = root_ / "usr/share";
    const struct {
        std::string command;
        fs::path file;
    } checks[] = {
        {"desktop-file-validate", share / "applications/zodikon.desktop"},
        {"appstreamcli validate --no-net", share / "metainfo/org.zodikon.Zodikon.metainfo.xml"},
    };
    for (const auto& c : checks) {
        const Outcome r = run(c.command + " " + quoted(c.file));
        EXPECT_EQ(r.status, 0) << c.command << ":\n" << r.out;
    }
}

TEST_F(Package, LintianReportsNoError) {
    const Outcome r = run("lintian --fail-on error " + quoted(deb_));
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(Package, UnpackedBatchProgramDrawsAWheelWithItsOwnModule) {
    const fs::path work = root_ / "work";
    fs::create_directories(work);
    std::ofstream(work / "wheel.txt") << "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\n"
                                         "export wheel wheel.png 300\nexport wheel wheel.svg\n";
    // The loader names each file it opens: the module must be the package's.
    const Outcome r = run("cd " + quoted(work) + " && env -u DISPLAY LD_DEBUG=files " +
                      quoted(root_ / "usr/bin/zodikon-cli") + " wheel.txt");
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    const fs::path module = (root_ / "usr/bin" / ZK_MODULE_FROM_BIN / "libzodikon_export.so").lexically_normal();
    EXPECT_NE(r.out.find("file=" + module.string()), std::string::npos) << "the package's module was not loaded";
    std::ifstream png(work / "wheel.png", std::ios::binary);
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    EXPECT_GT(fs::file_size(work / "wheel.png"), 1000u);
    std::ifstream svg(work / "wheel.svg");
    std::ostringstream text;
    text << svg.rdbuf();
    EXPECT_NE(text.str().find("<svg"), std::string::npos);
}

// The packaged program looks for its modules beside itself and in its own
// module folder only, never in the folder it was built in.
TEST_F(Package, UnpackedBatchProgramWithoutItsModuleSaysSo) {
    const fs::path work = root_ / "work_no_module";
    const fs::path bin = work / "bin";
    fs::create_directories(bin);
    fs::copy_file(root_ / "usr/bin/zodikon-cli", bin / "zodikon-cli", fs::copy_options::overwrite_existing);
    std::ofstream(work / "wheel.txt") << "set year 1963\nset month 03\nset day 17\nset time 05.00\nNATAL\n"
                                         "export wheel wheel.png 300\n";
    const Outcome r = run("cd " + quoted(work) + " && env -u DISPLAY LD_DEBUG=files " + quoted(bin / "zodikon-cli") +
                          " wheel.txt");
    EXPECT_NE(r.out.find("файлът libzodikon_export.so не е намерен"), std::string::npos)
        << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_EQ(r.out.find("libzodikon_export.so [0];  dynamically loaded"), std::string::npos)
        << "a module was loaded from elsewhere";
    EXPECT_FALSE(fs::exists(work / "wheel.png"));
}
