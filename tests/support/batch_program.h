// zodikon-cli run as a user runs it: a script file in a folder of the test's
// own, no display of any kind, a fixed clock; what it printed kept.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

inline std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream o;
    o << in.rdbuf();
    return o.str();
}

class BatchProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("zk_batch_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the batch program in `dir`; its exit status, or -1 when it did not
    // exit.  `limits` are shell commands run first (ulimit, say) and words put
    // before the program (timeout 20, say).
    int run(const std::string& script, const std::string& limits = "", const std::string& before = "") {
        std::ofstream(dir / "script.txt", std::ios::binary) << script;
        const std::string cmd = "cd '" + dir.string() + "' && " + limits + " " + before + " env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                ZK_CLI_BINARY + "' --clock '2026-12-15 09:05' script.txt > out.txt 2> err.txt";
        const int rc = std::system(cmd.c_str());
        out = read_all(dir / "out.txt");
        err = read_all(dir / "err.txt");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    std::filesystem::path dir;
    std::string out, err;
};
