#include "core/module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/fd.h"
#include "core/system_error.h"

namespace {

std::vector<std::filesystem::path>& added_folders() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}

}  // namespace

void add_module_folder(const std::filesystem::path& folder) { added_folders().push_back(folder); }

std::vector<std::filesystem::path> module_candidates(const char* file_name) {
    std::vector<std::filesystem::path> places;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        places.push_back(self.parent_path() / file_name);
#ifdef ZK_MODULE_FROM_BIN
        places.push_back((self.parent_path() / ZK_MODULE_FROM_BIN / file_name).lexically_normal());
#endif
    }
    for (const auto& folder : added_folders()) places.push_back(folder / file_name);
    return places;
}

namespace {

// Whole reads at an offset; false when the file ends first or cannot be read.
bool read_at(int fd, void* buf, std::size_t size, off_t offset) {
    int err = 0;
    return pread_all(fd, static_cast<char*>(buf), size, offset, err);
}

// Whether [offset, offset + count * size) lies within a file of `file_size` bytes.
bool within(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t file_size) {
    if (count != 0 && size > (file_size / count)) return false;
    return offset <= file_size && count * size <= file_size - offset;
}

std::string elf_fault(int fd, std::uint64_t file_size, const std::string& name) {
    const std::string cut_short = name + " е непълен (прекъснато копиране или инсталиране?)";
    const std::string foreign = name + " не е модул за тази машина";
    ElfW(Ehdr) eh;
    if (file_size < sizeof eh || !read_at(fd, &eh, sizeof eh, 0)) return cut_short;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) return foreign;
    if (eh.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) || eh.e_type != ET_DYN)
        return foreign;
    if (eh.e_phnum == 0 || eh.e_phentsize != sizeof(ElfW(Phdr))) return foreign;
    if (!within(eh.e_phoff, eh.e_phnum, sizeof(ElfW(Phdr)), file_size)) return cut_short;
    // The section table is not loaded, but it comes last: a copy that stops
    // short of it stopped somewhere, and nothing before it can be trusted.
    if (eh.e_shoff != 0 && !within(eh.e_shoff, eh.e_shnum, eh.e_shentsize, file_size)) return cut_short;
    std::vector<ElfW(Phdr)> ph(eh.e_phnum);
    if (!read_at(fd, ph.data(), ph.size() * sizeof ph[0], static_cast<off_t>(eh.e_phoff))) return cut_short;
    for (const auto& p : ph)
        if (p.p_filesz != 0 && !within(p.p_offset, 1, p.p_filesz, file_size)) return cut_short;
    return {};
}

}  // namespace

std::string module_file_fault(const std::filesystem::path& path) {
    const std::string name = path.string();
    // Not blocking: a FIFO opened for reading would wait for a writer.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) return name + " не може да се отвори: " + system_error_text(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return name + " не може да се прочете: " + system_error_text(errno);
    if (!S_ISREG(st.st_mode)) return name + " не е обикновен файл";
    return elf_fault(fd.get(), static_cast<std::uint64_t>(st.st_size), name);
}

LoadedModule load_module_at(const std::filesystem::path& path, ModuleAbi abi, std::string& why) {
    why = module_file_fault(path);
    if (!why.empty()) return {};
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        why = ::dlerror();
        return {};
    }
    const std::string name = path.string();
    const auto* stamp = static_cast<const ModuleAbi*>(::dlsym(handle, kModuleAbiSymbol));
    if (!stamp) {
        why = name + " е модул от друга версия на програмата (без означение на версията)";
    } else if (stamp->version != abi.version || stamp->table_size != abi.table_size) {
        why = name + " е модул от друга версия на програмата (версия " + std::to_string(stamp->version) +
              " с таблица от " + std::to_string(stamp->table_size) + " байта, а програмата очаква версия " +
              std::to_string(abi.version) + " с таблица от " + std::to_string(abi.table_size) + " байта)";
    } else {
        return {handle, path};
    }
    ::dlclose(handle);
    return {};
}

LoadedModule load_module(const char* file_name, ModuleAbi abi, std::string& why) {
    why.clear();
    for (const auto& path : module_candidates(file_name)) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        // Loaded once: a module that is found stays loaded for the run.
        LoadedModule m = load_module_at(path, abi, why);
        if (m.handle) return m;
    }
    if (why.empty()) why = std::string("файлът ") + file_name + " не е намерен";
    return {};
}

void* module_entry(const LoadedModule& module, const char* symbol, std::string& why) {
    if (!module.handle) return nullptr;
    void* address = ::dlsym(module.handle, symbol);
    if (!address) why = module.path.string() + " няма входната точка " + symbol;
    return address;
}

const void* module_table(const LoadedModule& module, const char* symbol, std::string& why) {
    const auto entry = reinterpret_cast<const void* (*)()>(module_entry(module, symbol, why));
    if (!entry) return nullptr;
    const void* table = entry();
    if (!table) why = module.path.string() + " не дава таблицата на входните си точки";
    return table;
}
