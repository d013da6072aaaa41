#include "core/system_error.h"

#include <cerrno>
#include <cstring>

namespace {

// The cases a user meets when a file is read or written.
const char* bulgarian_reason(int err) {
    switch (err) {
        case ENOSPC: return "няма място на диска";
        case EDQUOT: return "квотата ви на диска е изчерпана";
        case EACCES: return "нямате права за достъп";
        case EPERM: return "действието не е позволено";
        case EROFS: return "файловата система е само за четене";
        case ENOENT: return "няма такъв файл или папка";
        case ENAMETOOLONG: return "името на файла е твърде дълго";
        case EISDIR: return "това е папка";
        case ENOTDIR: return "част от пътя не е папка";
        case EFBIG: return "файлът би станал по-голям от позволеното";
        case EIO: return "грешка при четене или запис на диска";
        case ELOOP: return "твърде много символни връзки една след друга";
        case EMFILE:
        case ENFILE: return "отворени са твърде много файлове";
        case ENOMEM: return "няма достатъчно памет";
        case EBUSY:
        case ETXTBSY: return "файлът е зает";
        case EEXIST: return "файлът вече съществува";
        case EAGAIN: return "ресурсът е временно недостъпен";
        case ENXIO:
        case ENODEV: return "няма такова устройство";
        case ESTALE: return "мрежовият файл вече не е достъпен";
        case ETIMEDOUT: return "изтече времето за връзка";
        case EINVAL: return "неподходящ аргумент";
        case EXDEV: return "файлът е на друга файлова система";
        default: return nullptr;
    }
}

}  // namespace

std::string system_error_text(int err) {
    // The untranslated text: the words in parentheses are the same whatever
    // the locale, and so are what a search finds.
    const char* system = ::strerrordesc_np(err);
    const std::string words = system ? system : "errno " + std::to_string(err);
    if (const char* bg = bulgarian_reason(err)) return std::string(bg) + " (" + words + ")";
    return "системна грешка " + std::to_string(err) + " (" + words + ")";
}
