// How long the place window takes to open, beside the About box: each is the
// first window of its kind a fresh process opens from its main window, as a
// user meets it, so both pay for what their first opening reads.  The two
// are measured in turn, in processes of their own, many times; the moment is
// from the menu command to the window's first paint, on the display of the
// run (an Xvfb one: see README).
//
//   window_open_bench [--runs N]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ui/main_window.h"

namespace {

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Counts the paints of one window.
class PaintWatch : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// In a process of its own: the main window up, then one window opened.
int open_one(int argc, char** argv, const char* command, const char* window) {
    QApplication app(argc, argv);
    glava w;
    w.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    PaintWatch watch;
    const double cpu0 = thread_cpu_ms();
    QElapsedTimer clock;
    clock.start();
    w.run(command);
    auto* dialog = w.findChild<QDialog*>(window);
    if (dialog) dialog->installEventFilter(&watch);
    while (watch.paints == 0 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents();
        if (!dialog && (dialog = w.findChild<QDialog*>(window))) dialog->installEventFilter(&watch);
    }
    const double wall = clock.nsecsElapsed() / 1e6, cpu = thread_cpu_ms() - cpu0;
    if (!dialog || watch.paints == 0) {
        std::fprintf(stderr, "%s did not show\n", window);
        return 2;
    }
    std::printf("%.3f %.3f\n", wall, cpu);
    return 0;
}

struct Sample {
    double wall = 0, cpu = 0;
};

Sample run_child(const char* self, const char* which) {
    int pipe_fd[2];
    if (::pipe(pipe_fd) != 0) std::exit(2);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fd[1], 1);
        ::close(pipe_fd[0]);
        ::execl(self, self, "--child", which, static_cast<char*>(nullptr));
        _exit(2);
    }
    ::close(pipe_fd[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(pipe_fd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(pipe_fd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Sample s;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(out.c_str(), "%lf %lf", &s.wall, &s.cpu) != 2) {
        std::fprintf(stderr, "the %s run failed\n", which);
        std::exit(2);
    }
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--child") {
        const std::string which = argv[2];
        return which == "place" ? open_one(1, argv, "place", "frmPlace") : open_one(1, argv, "HELP_ABOUT", "Aboutbox");
    }
    int runs = 15;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    // Settings and files of a run of their own, never the user's.
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
    if (::chdir(dir.path().toLocal8Bit().constData()) != 0) return 2;
    const char* self = "/proc/self/exe";
    char path[4096];
    const ssize_t n = ::readlink(self, path, sizeof path - 1);
    if (n <= 0) return 2;
    path[n] = '\0';
    run_child(path, "about");  // the file cache filled
    run_child(path, "place");
    std::vector<double> about_wall, about_cpu, place_wall, place_cpu;
    for (int i = 0; i < runs; ++i) {
        const Sample a = run_child(path, "about");
        const Sample p = run_child(path, "place");
        about_wall.push_back(a.wall);
        about_cpu.push_back(a.cpu);
        place_wall.push_back(p.wall);
        place_cpu.push_back(p.cpu);
    }
    const double aw = median(about_wall), ac = median(about_cpu), pw = median(place_wall), pc = median(place_cpu);
    std::printf("median of %d interleaved first openings each\n", runs);
    std::printf("%-14s %12s %12s\n", "", "wall (ms)", "CPU (ms)");
    std::printf("%-14s %12.2f %12.2f\n", "About box", aw, ac);
    std::printf("%-14s %12.2f %12.2f\n", "place window", pw, pc);
    std::printf("%-14s %11.2fx %11.2fx   (goal: at most 1.5x)\n", "ratio", pw / aw, pc / ac);
    return 0;
}
