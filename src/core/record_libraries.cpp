// The record libraries (SQLite, mdbtools) are loaded when the records code
// first calls one of their functions.  The programs carry a stub for every
// function the two libraries export (made by cmake/record_libraries.cmake
// from their export lists); a stub not yet bound jumps to zk_record_bind
// below, which keeps the caller's argument registers, loads the library,
// looks the function up, binds the stub and jumps on to the function as if
// it had been called directly.  A run that opens no record loads neither
// library, nor GLib and PCRE2 that mdbtools brings.
#include "core/record_libraries.h"

#include "core/atomic_file.h"

#if ZK_RECORD_STUBS
#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string>

extern "C" {
extern const char* const zk_record_sonames[];
extern const char* const zk_record_names[];
extern const unsigned char zk_record_library[];
extern const std::size_t zk_record_count;
extern void* zk_record_slots[];
}

namespace {

// Without its library a record cannot be read or written, and the call that
// wanted it has nothing to return: the program says which library is
// missing and ends (the package depends on both, so only a damaged
// installation gets here).
[[noreturn]] void cannot_load(const std::string& what) {
    const std::string text = "zodikon: " + what + "; записите не могат да се прочетат или запишат.\n";
    [[maybe_unused]] const ssize_t n = ::write(2, text.data(), text.size());
    keep_spare_files_for_rewrites(false);  // _exit runs no clean-up of its own
    ::_exit(3);
}

}  // namespace

namespace {
std::mutex g_mutex;
void* g_handles[8] = {};
}  // namespace

std::string load_record_library(const std::string& soname_start) {
    const std::lock_guard lock(g_mutex);
    for (unsigned library = 0; zk_record_sonames[library]; ++library) {
        if (std::string(zk_record_sonames[library]).rfind(soname_start, 0) != 0) continue;
        void*& handle = g_handles[library];
        if (!handle) handle = ::dlopen(zk_record_sonames[library], RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return std::string("библиотеката ") + zk_record_sonames[library] + " не може да се зареди (" + ::dlerror() +
                   ")";
        return {};
    }
    return {};
}

extern "C" __attribute__((visibility("hidden"), used)) void* zk_record_resolve(unsigned index) {
    const std::lock_guard lock(g_mutex);
    if (void* bound = __atomic_load_n(&zk_record_slots[index], __ATOMIC_ACQUIRE)) return bound;
    const unsigned library = zk_record_library[index];
    void*& handle = g_handles[library];
    if (!handle) handle = ::dlopen(zk_record_sonames[library], RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        cannot_load(std::string("библиотеката ") + zk_record_sonames[library] + " не може да се зареди (" +
                    ::dlerror() + ")");
    void* function = ::dlsym(handle, zk_record_names[index]);
    if (!function)
        cannot_load(std::string("в библиотеката ") + zk_record_sonames[library] + " няма функция " +
                    zk_record_names[index]);
    __atomic_store_n(&zk_record_slots[index], function, __ATOMIC_RELEASE);
    return function;
}

// Entered by a jump from a stub, with the stub's number in r11 and the
// caller's arguments still in place: the integer and vector argument
// registers and rax (the vector register count of a variadic call) are kept
// across the lookup.  On entry the stack is 8 off 16-byte alignment (the
// return address); seven pushes make it aligned for the call.
asm(R"(
    .text
    .globl zk_record_bind
    .hidden zk_record_bind
    .type zk_record_bind, @function
zk_record_bind:
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $128, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movl %r11d, %edi
    call zk_record_resolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $128, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    jmp *%r11
    .size zk_record_bind, .-zk_record_bind
)");
#else
#include <string>

std::string load_record_library(const std::string&) { return {}; }
#endif
