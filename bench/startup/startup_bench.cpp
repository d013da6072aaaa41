// How fast the window program shows its first window, and how much memory it
// holds then, beside a bare Qt Widgets window.  Both programs are started in
// turn, many times, on the X display of the run (an Xvfb one: see README);
// the moment is the X server's MapNotify of the program's first top-level
// window, the memory the program's resident size with the program stopped at
// that moment.
//
//   startup_bench [--runs N] [--program PATH] [--bare PATH]
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double ms = 0;
    double rss_mb = 0;
};

struct Display {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pid_atom = 0;
};

Display open_display() {
    Display d;
    d.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(d.c)) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        std::exit(2);
    }
    d.root = xcb_setup_roots_iterator(xcb_get_setup(d.c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d.c, d.root, XCB_CW_EVENT_MASK, &mask);
    const char name[] = "_NET_WM_PID";
    auto* reply = xcb_intern_atom_reply(d.c, xcb_intern_atom(d.c, 0, sizeof name - 1, name), nullptr);
    d.pid_atom = reply ? reply->atom : 0;
    free(reply);
    xcb_flush(d.c);
    return d;
}

// The process that owns a window, as the toolkit announces it; 0 when unknown.
pid_t window_pid(const Display& d, xcb_window_t w) {
    auto* reply = xcb_get_property_reply(
        d.c, xcb_get_property(d.c, 0, w, d.pid_atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    free(reply);
    return pid;
}

double resident_mb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Starts `program` in `dir` and waits for its first mapped top-level window.
Sample launch(Display& d, const std::string& program, const std::string& dir) {
    // Events of the previous run are of no interest.
    while (xcb_generic_event_t* e = xcb_poll_for_event(d.c)) free(e);
    std::vector<std::string> args{program};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    Sample s;
    bool mapped = false;
    while (!mapped && Clock::now() - start < std::chrono::seconds(30)) {
        pollfd p{xcb_get_file_descriptor(d.c), POLLIN, 0};
        ::poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(d.c)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && !mapped) {
                const auto when = Clock::now();
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (!m->override_redirect && window_pid(d, m->window) == pid) {
                    ::kill(pid, SIGSTOP);
                    s.ms = std::chrono::duration<double, std::milli>(when - start).count();
                    s.rss_mb = resident_mb(pid);
                    mapped = true;
                }
            }
            free(e);
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (!mapped) {
        std::fprintf(stderr, "%s showed no window within 30 s\n", program.c_str());
        std::exit(2);
    }
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 8;
    std::string program = ZK_WINDOW_PROGRAM, bare = ZK_BARE_WINDOW;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (opt == "--program") program = argv[i + 1];
        else if (opt == "--bare") bare = argv[i + 1];
    }
    // Settings and files of a run of their own, never the user's.
    const auto dir = std::filesystem::temp_directory_path() / ("zk_startup_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    Display d = open_display();

    // One launch each to fill the file cache, then the measured ones in turn.
    launch(d, bare, dir);
    launch(d, program, dir);
    std::vector<double> bare_ms, bare_mb, prog_ms, prog_mb;
    for (int i = 0; i < runs; ++i) {
        const Sample b = launch(d, bare, dir);
        const Sample p = launch(d, program, dir);
        bare_ms.push_back(b.ms);
        bare_mb.push_back(b.rss_mb);
        prog_ms.push_back(p.ms);
        prog_mb.push_back(p.rss_mb);
    }
    xcb_disconnect(d.c);
    std::filesystem::remove_all(dir);

    const double tb = median(bare_ms), tp = median(prog_ms), mb = median(bare_mb), mp = median(prog_mb);
    std::printf("median of %d interleaved launches each\n", runs);
    std::printf("%-14s %10s %10s\n", "", "map (ms)", "RSS (MB)");
    std::printf("%-14s %10.1f %10.1f\n", "bare window", tb, mb);
    std::printf("%-14s %10.1f %10.1f\n", "zodikon", tp, mp);
    std::printf("%-14s %9.2fx %9.2fx   (goals: at most 1.5x, under 2x)\n", "ratio", tp / tb, mp / mb);
    return 0;
}
