#include "core/mapped_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/mman.h>

#include "core/ephemeris_faults.h"

namespace {

constexpr std::size_t kStreamBufferBytes = 1024;

// ---------------------------------------------------------------- the SIGBUS guard

// A mapped file that another program cuts short makes a read of the lost
// pages raise SIGBUS.  Every read of a mapping goes through guarded_copy,
// which turns that signal into a failed read.
thread_local sigjmp_buf* volatile t_copy_guard = nullptr;
struct sigaction g_previous_sigbus {};

void on_sigbus(int sig, siginfo_t* info, void* context) {
    if (sigjmp_buf* guard = t_copy_guard) {
        t_copy_guard = nullptr;
        siglongjmp(*guard, 1);
    }
    // Not a read of ours: whatever was there before deals with it.
    if (g_previous_sigbus.sa_flags & SA_SIGINFO) {
        if (g_previous_sigbus.sa_sigaction) {
            g_previous_sigbus.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_previous_sigbus.sa_handler != SIG_DFL && g_previous_sigbus.sa_handler != SIG_IGN) {
        g_previous_sigbus.sa_handler(sig);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

void install_sigbus_guard() {
    static const bool installed = [] {
        struct sigaction sa {};
        sa.sa_sigaction = on_sigbus;
        // SA_NODEFER: leaving the handler by siglongjmp then leaves the signal
        // mask as it was, so the copy needs no mask saved (no system call).
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        return ::sigaction(SIGBUS, &sa, &g_previous_sigbus) == 0;
    }();
    (void)installed;
}

bool guarded_copy(void* dst, const void* src, std::size_t n) {
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0) return false;
    // The fences keep the copy between the two stores: the compiler knows
    // memcpy leaves t_copy_guard alone and could otherwise drop the first.
    t_copy_guard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(dst, src, n);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_copy_guard = nullptr;
    return true;
}

// ---------------------------------------------------------------- streams

// A data file served from memory: a read-only mapping of it, or a checked
// text the program made.
struct MemoryFile {
    std::string path;
    const char* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    bool mapped = false;
    std::string owned;
};

ssize_t memory_read(void* cookie, char* buf, std::size_t n) {
    auto* m = static_cast<MemoryFile*>(cookie);
    const std::size_t k = m->pos < m->size ? std::min(n, m->size - m->pos) : 0;
    if (m->mapped) {
        if (!guarded_copy(buf, m->data + m->pos, k)) {
            refuse_ephemeris_file(m->path, "файлът е скъсен, докато програмата го чете");
            errno = EIO;
            return -1;
        }
    } else {
        std::memcpy(buf, m->data + m->pos, k);
    }
    m->pos += k;
    return static_cast<ssize_t>(k);
}

int memory_seek(void* cookie, off64_t* offset, int whence) {
    auto* m = static_cast<MemoryFile*>(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(m->pos)
                         : whence == SEEK_END ? static_cast<off64_t>(m->size)
                                              : -1;
    if (base < 0 || *offset < -base || *offset > std::numeric_limits<off64_t>::max() - base) {
        errno = EINVAL;
        return -1;
    }
    *offset += base;
    m->pos = static_cast<std::size_t>(*offset);
    return 0;
}

int memory_close(void* cookie) {
    auto* m = static_cast<MemoryFile*>(cookie);
    if (m->mapped) ::munmap(const_cast<char*>(m->data), m->size);
    delete m;
    return 0;
}

FILE* memory_stream(std::unique_ptr<MemoryFile> m) {
    FILE* f = ::fopencookie(m.get(), "rb", cookie_io_functions_t{memory_read, nullptr, memory_seek, memory_close});
    if (!f) return nullptr;
    m.release();
    // Unbuffered, the stream would ask for each byte of a read in a call of
    // its own; the library reads a few hundred bytes after each seek.
    std::setvbuf(f, nullptr, _IOFBF, kStreamBufferBytes);
    return f;
}

}  // namespace

FILE* mapped_file_stream(Fd fd, const std::string& path, std::size_t size) {
    auto m = std::make_unique<MemoryFile>();
    m->path = path;
    m->size = size;
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (p == MAP_FAILED) {
        // Served from the descriptor the checks were made on.
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
        FILE* f = ::fdopen(fd.get(), "rb");
        if (f) fd.release();
        return f;
    }
    install_sigbus_guard();
    m->data = static_cast<const char*>(p);
    m->mapped = true;
    FILE* f = memory_stream(std::move(m));
    if (!f) ::munmap(p, size);
    return f;
}

FILE* text_stream(std::string text) {
    auto m = std::make_unique<MemoryFile>();
    m->owned = std::move(text);
    m->data = m->owned.data();
    m->size = m->owned.size();
    return memory_stream(std::move(m));
}
