// The script reader on a few thousand random and mutated scripts: none may
// crash, hang or end with a status other than 0 or 2.  The loop is seeded, so
// a failure names a case that repeats; ZK_FUZZ_CASES sets how many run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cli/script.h"
#include "session/commands.h"
#include "support/test_session.h"

namespace {

// Each list mixes what a command would accept with what it should refuse: ordinary dates and
// coordinates, values at and past their limits, doubles near the ends of their range, and texts
// that are no number, two of them blank.
const std::vector<std::string> kNumbers = {
    "1963", "03", "17", "05.00", "-2", "-24.45", "42.09", "0", "-0", "1", "-1", "12.59", "23.99", "90", "-90",
    "89.59", "1582", "10", "5", "15", "2400", "-3000", "3001", "9999", "1e308", "-1e308", "4.9e-324", "1e-300",
    "nan", "inf", "-inf", "99999999999999999999", "0.0001", "1,5", "abc", "", " ", "+7", "--1", "1.2.3", "0x10",
    "360", "720", "-360", "1e5", "0.5", "2", "3", "12", "13", "100"};
const std::vector<std::string> kFields = {"name", "year", "month", "day", "time", "zone", "longitude", "latitude"};
const std::vector<std::string> kPanes = {"natal", "current", "aspects", "heading", "fields", "table"};

// A command and how many answers it takes when each is "1" (-1: unknown).
struct Verb {
    // The smallest count from 0 to 3 with which the probe in the test below ended with status 0.
    std::string name;
    int answers;
};

template <typename T>
const T& pick(std::mt19937& gen, const std::vector<T>& v) {
    // Both bounds are inclusive, hence size() - 1. The list must not be empty: 0 - 1 would wrap to
    // the largest size_t and index far outside it.
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(gen)];
}

// The draw is 0 to 99, so 3 percent is true for 0, 1 and 2; 0 is never true and 100 always is.
bool chance(std::mt19937& gen, int percent) { return std::uniform_int_distribution<int>(0, 99)(gen) < percent; }

// One plausible line: a field, a command with answers, a print or a dump;
// now and then a name that does not exist.
std::string random_line(std::mt19937& gen, const std::vector<Verb>& verbs) {
    const std::string odd = chance(gen, 3) ? "x" : "";
    // Ten equal outcomes: two for set, one each for print, dump and a comment or blank line, and
    // the remaining five for a command.
    switch (std::uniform_int_distribution<int>(0, 9)(gen)) {
    case 0:
    case 1:
        return "set " + pick(gen, kFields) + odd + " " + pick(gen, kNumbers);
    case 2:
        return std::string("print ") + (chance(gen, 30) ? "--symbols " : "") + pick(gen, kPanes) + odd;
    case 3:
        return chance(gen, 50) ? "dump" : (chance(gen, 50) ? "dump wheel" : "dump " + pick(gen, kPanes));
    case 4:
        return chance(gen, 50) ? "# " + pick(gen, kNumbers) : "";
    default: {
        const Verb& verb = pick(gen, verbs);
        std::string line = verb.name + odd;
        // A known count is used nine times in ten, so most commands get as far as running.
        // Otherwise 0 to 3 answers are drawn, which tries too few and too many.
        const int answers = verb.answers >= 0 && chance(gen, 90) ? verb.answers
                                                                  : std::uniform_int_distribution<int>(0, 3)(gen);
        for (int i = 0; i < answers; ++i) {
            const std::string a = chance(gen, 10) ? "--cancel" : pick(gen, kNumbers);
            // One answer in five is doubled inside quotes: 5 becomes "5 5", a single answer with a
            // space in it.
            line += chance(gen, 20) ? " \"" + a + " " + a + "\"" : " " + a;
        }
        return line;
    }
    }
}

// Byte-level damage: flips, inserted odd bytes, cut and repeated pieces.
void mutate(std::mt19937& gen, std::string& text) {
    // The length is given because the text starts with a NUL: without the 13 the string would end
    // there and be empty. It must follow any change to the bytes.
    static const std::string kOdd = std::string("\0\r\n\t\"# \xEF\xBB\xBF\xFF\x80\xD0", 13);
    const int edits = std::uniform_int_distribution<int>(1, 4)(gen);
    for (int e = 0; e < edits; ++e) {
        // The position may equal size(), one past the last byte. insert, erase, substr and resize
        // all accept that; only the overwrite in case 0 has to check for it.
        const std::size_t at = text.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, text.size())(gen);
        switch (std::uniform_int_distribution<int>(0, 4)(gen)) {
        case 0:
            if (at < text.size()) text[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(gen));
            break;
        case 1:
            text.insert(at, 1, kOdd[std::uniform_int_distribution<std::size_t>(0, kOdd.size() - 1)(gen)]);
            break;
        case 2:
            // erase stops at the end of the text, so a length that reaches past it is harmless.
            text.erase(at, std::uniform_int_distribution<std::size_t>(0, 16)(gen));
            break;
        case 3:
            // The piece goes in before itself and so stands twice: "abcd" at 1 with length 2
            // becomes "abcbcd".
            text.insert(at, text.substr(at, std::uniform_int_distribution<std::size_t>(0, 64)(gen)));
            break;
        default:
            // Cuts the tail off. The position is at most size(), so this never lengthens the text;
            // position 0 leaves an empty script.
            text.resize(at);
        }
    }
}

std::string escaped(const std::string& text) {
    std::string o;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // A line end shows as \n and also breaks the line, so a printed script still reads line by
        // line.
        if (c == '\n') o += "\\n\n";
        else if (c < 0x20 || c >= 0x7F) {
            // Without the unsigned cast above, a byte such as 0xEF could be negative and print as
            // FFFFFFEF. As it is, four characters and the closing NUL fit.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            o += buf;
        } else o += ch;
    }
    return o;
}

}  // namespace

TEST(ScriptFuzz, NoScriptCrashesHangsOrEndsOddly) {
    const char* env = std::getenv("ZK_FUZZ_CASES");
    // Text that atoi cannot read gives 0: no case runs, and the counts at the end fail, since 0 is
    // not greater than 0.
    const int cases = env ? std::atoi(env) : 3000;
    // Whatever a script writes lands in a folder of the test's own.
    const auto dir = std::filesystem::temp_directory_path() / ("zk_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto previous_dir = std::filesystem::current_path();
    // The working folder belongs to the whole process, so relative file names in a script resolve
    // here. It is put back at the end.
    std::filesystem::current_path(dir);

    // Every batch command, with the number of answers that makes it run.
    std::vector<Verb> verbs;
    for (const Command& c : command_table()) {
        if (c.needs_window || !c.run) continue;
        Verb v{c.name, -1};
        // Tries 0, 1, 2, then 3 answers and keeps the first count that ends with status 0. Each
        // try has a new session, so a failed one leaves nothing in it for the next. If none
        // succeeds the count stays -1.
        for (int k = 0; k <= 3 && v.answers < 0; ++k) {
            Session s;
            start_test_session(s, dir);
            std::string line = "NATAL\n" + c.name;
            for (int i = 0; i < k; ++i) line += " 1";
            std::istringstream in(line + "\n");
            std::ostringstream out, err;
            if (run_script(in, s, out, err) == 0) v.answers = k;
        }
        verbs.push_back(v);
    }
    // Also keeps pick() from ever seeing an empty list.
    ASSERT_GT(verbs.size(), 20u);

    // A script that does not finish within a minute is a hang: say which one.
    std::atomic<int> running{-1};
    std::atomic<bool> done{false};
    // Guards current, which the test thread replaces while the watchdog may want to print it.
    std::mutex current_mutex;
    std::string current;
    std::thread watchdog([&] {
        // Differs from the starting -1 of running, so the first look already starts the clock
        // afresh.
        int last = -2;
        auto since = std::chrono::steady_clock::now();
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (running != last) {
                last = running;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(60)) {
                const std::lock_guard<std::mutex> lock(current_mutex);
                std::fprintf(stderr, "case %d hangs:\n%s\n", last, escaped(current).c_str());
                // A thread stuck in run_script cannot be stopped from here, so the whole process
                // ends.
                std::abort();
            }
        }
    });

    std::mt19937 gen(20261216);
    int failed = 0;
    // Indexed by status; slot 1 stays 0, because only 0 and 2 are counted.
    int ended[3] = {0, 0, 0};
    // Five failures are enough to report; the rest of the cases are then skipped.
    for (int i = 0; i < cases && failed < 5; ++i) {
        std::string script;
        const int lines = std::uniform_int_distribution<int>(1, 8)(gen);
        for (int l = 0; l < lines; ++l) script += random_line(gen, verbs) + (chance(gen, 10) ? "\r\n" : "\n");
        if (chance(gen, 60)) mutate(gen, script);
        {
            const std::lock_guard<std::mutex> lock(current_mutex);
            current = script;
        }
        // Set after the text is stored, so when the watchdog sees a new number the script for it
        // is already there.
        running = i;

        Session s;
        start_test_session(s, dir);
        std::istringstream in(script);
        std::ostringstream out, err;
        int status = -1;
        try {
            status = run_script(in, s, out, err);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "case " << i << " throws " << e.what() << ":\n" << escaped(script);
            ++failed;
            continue;
        }
        if (status != 0 && status != 2) {
            ADD_FAILURE() << "case " << i << " ends with " << status << ":\n" << escaped(script);
            ++failed;
        } else if (status == 2 && err.str().empty()) {
            ADD_FAILURE() << "case " << i << " stops without a message:\n" << escaped(script);
            ++failed;
        } else {
            ++ended[status];
        }
    }
    // Must come before join(), or the watchdog would loop on and join() would not return. It may
    // take one more 200 ms sleep to notice.
    done = true;
    watchdog.join();
    // The cases reach the commands: many scripts run to their end.
    std::printf("%d scripts ran to their end, %d stopped at a bad line\n", ended[0], ended[2]);
    // After a failure the loop may have ended early, and the shares would mean little. With 3000
    // cases each count must exceed 600.
    if (failed == 0) {
        EXPECT_GT(ended[0], cases / 5);
        EXPECT_GT(ended[2], cases / 5);
    }
    // Leave the folder before deleting it.
    std::filesystem::current_path(previous_dir);
    std::filesystem::remove_all(dir);
}
