#include "records/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "core/system_error.h"

namespace {

// An address-space limit leaves no room for a sanitizer's shadow memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

bool write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t mapped_bytes() {
    std::size_t pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

[[noreturn]] void child(int fd, const std::function<std::string()>& work, const ChildLimits& limits) {
    const rlimit cpu{static_cast<rlim_t>(limits.seconds), static_cast<rlim_t>(limits.seconds) + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    const rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
    if (kLimitAddressSpace) {
        // Over what the copy of the program already maps (a window program
        // maps much more than it uses).
        const rlim_t cap = static_cast<rlim_t>(mapped_bytes() + limits.memory);
        const rlimit as{cap, cap};
        ::setrlimit(RLIMIT_AS, &as);
    }
    // The library's own complaints are no business of the user's terminal.
    if (const int null = ::open("/dev/null", O_RDWR); null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    int code = 0;
    try {
        code = write_all(fd, work()) ? 0 : 4;
    } catch (...) {
        code = 3;
    }
    ::_exit(code);
}

std::string signal_name(int sig) {
    const char* a = ::sigabbrev_np(sig);
    return a ? std::string("SIG") + a : std::to_string(sig);
}

}  // namespace

std::string run_in_child(const std::function<std::string()>& work, const ChildLimits& limits, std::string& out) {
    out.clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return system_error_text(errno);
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int e = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return system_error_text(e);
    }
    if (pid == 0) {
        ::close(fds[0]);
        child(fds[1], work, limits);
    }
    ::close(fds[1]);
    // Wall-clock time too: a child blocked without using the processor.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2 * limits.seconds + 1);
    std::string why;
    char buf[65536];
    for (;;) {
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            why = "четенето продължи над " + std::to_string(2 * limits.seconds + 1) + " s";
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (out.size() + static_cast<std::size_t>(n) > limits.output) {
            why = "резултатът е над " + std::to_string(limits.output >> 20) + " MiB";
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (!why.empty()) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (why.empty()) {
        if (WIFSIGNALED(status)) {
            const int sig = WTERMSIG(status);
            why = sig == SIGXCPU ? "четенето отне над " + std::to_string(limits.seconds) + " s процесорно време"
                                 : "четенето спря със сигнал " + signal_name(sig);
        } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            why = WEXITSTATUS(status) == 3 ? "четенето не успя (недостиг на памет)"
                                           : "четенето завърши с код " + std::to_string(WEXITSTATUS(status));
        }
    }
    if (!why.empty()) out.clear();
    return why;
}
