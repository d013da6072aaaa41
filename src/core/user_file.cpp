#include "core/user_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "core/fd.h"
#include "core/system_error.h"

namespace {

std::string kind_refused(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return system_error_text(EISDIR);
    return "не е обикновен файл";
}

}  // namespace

std::string size_text(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024, kMiB = kKiB * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes,
                                             std::string& why, ReadFailure* failure) {
    ReadFailure ignored;
    ReadFailure& kind = failure ? *failure : ignored;
    kind = ReadFailure::Other;
    if (path.native().find('\0') != std::string::npos) {
        why = "името на файла съдържа нулев байт (NUL)";
        return std::nullopt;
    }
    const std::string too_large = "по-голям е от " + size_text(max_bytes);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) kind = ReadFailure::Missing;
        why = system_error_text(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        kind = ReadFailure::NotRegular;
        why = kind_refused(st);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        kind = ReadFailure::TooLarge;
        why = too_large;
        return std::nullopt;
    }
    // Not blocking even if the name was swapped for a FIFO since the check.
    const Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (f.get() < 0) {
        why = system_error_text(errno);
        return std::nullopt;
    }
    if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        kind = ReadFailure::NotRegular;
        why = kind_refused(st);
        return std::nullopt;
    }
    try {
        std::string content;
        content.reserve(static_cast<std::size_t>(st.st_size));
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(f.get(), buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = system_error_text(errno);
                return std::nullopt;
            }
            if (n == 0) {
                kind = ReadFailure::None;
                return content;
            }
            if (content.size() + static_cast<std::size_t>(n) > max_bytes) {
                kind = ReadFailure::TooLarge;
                why = too_large;
                return std::nullopt;
            }
            content.append(buf, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        why = system_error_text(ENOMEM);
        return std::nullopt;
    }
}

std::string not_read_message(const std::filesystem::path& path, ReadFailure failure, const std::string& why,
                             std::size_t max_bytes) {
    const std::string quoted = "Файлът \"" + path.string() + "\"";
    if (failure == ReadFailure::NotRegular)
        return quoted + " не е обикновен файл (а папка, канал или устройство) и не е прочетен.";
    if (failure == ReadFailure::TooLarge)
        return quoted + " е по-голям от " + size_text(max_bytes) +
               ", най-големия файл, който се чете тук; не е прочетен.";
    return quoted + " не може да бъде прочетен: " + why;
}

std::optional<std::string> read_user_file(const std::filesystem::path& path, std::size_t max_bytes,
                                          std::string& message, ReadFailure* failure) {
    std::string why;
    ReadFailure kind = ReadFailure::None;
    std::optional<std::string> bytes = read_regular_file(path, max_bytes, why, &kind);
    if (failure) *failure = kind;
    if (!bytes) message = not_read_message(path, kind, why, max_bytes);
    return bytes;
}
