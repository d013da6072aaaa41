// The doors of the modules.  Each module hands the programs one table of
// entry points, from one function behind one symbol, and carries a stamp:
// a hash of its table's description, and the table's size.  The programs
// compare the stamp with their own before the first call, so that a module
// left from another version (an old install, a copy from another machine) is
// refused by name instead of being called with the wrong table or signatures.
//
// A door is written once, as a list of its entries:
//
//     #define ZK_ATLAS_ENTRIES(X) X(atlas_size, std::size_t (*)()) X(...)
//     struct AtlasBackend { ZK_ATLAS_ENTRIES(ZK_DOOR_MEMBER) };
//     inline constexpr ModuleAbi kAtlasModuleAbi = ZK_DOOR_ABI(AtlasBackend, ZK_ATLAS_ENTRIES);
//
// The table and its stamp come from the same list, so no entry can be added,
// removed, renamed, moved or retyped without the stamp changing with it.  The
// types are hashed as the compiler spells them, aliases resolved, so an entry
// whose alias comes to mean another type changes the stamp too.  What a
// structure an entry points to holds is not seen: a change there is a change
// of the door, to be made in its list as well (a renamed entry will do).
#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>

struct ModuleAbi {
    std::uint32_t version;  // the hash of the table's description
    std::uint32_t table_size;
};

inline constexpr const char* kModuleAbiSymbol = "zk_module_abi";

namespace module_abi {

inline constexpr std::uint32_t kSeed = 2166136261u;

// FNV-1a, continued from `h`.
constexpr std::uint32_t hash_text(std::string_view text, std::uint32_t h) {
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// The compiler's spelling of T, within the text of this function's name.
template <class T>
constexpr std::string_view type_text() {
    return __PRETTY_FUNCTION__;
}

template <class T>
constexpr std::uint32_t hash_entry(std::string_view name, std::uint32_t h) {
    return hash_text(";", hash_text(type_text<T>(), hash_text(":", hash_text(name, h))));
}

}  // namespace module_abi

// One member of a door's table, from an entry of its list.
#define ZK_DOOR_MEMBER(name, ...) std::type_identity_t<__VA_ARGS__> name = nullptr;
#define ZK_DOOR_HASH_ENTRY(name, ...) h = ::module_abi::hash_entry<__VA_ARGS__>(#name, h);
// The hash of the table `Table` with the entries ENTRIES, continued from `seed`
// (a door whose module is handed a table of the program's hashes both).
#define ZK_DOOR_HASH(Table, ENTRIES, seed)                                        \
    ([] {                                                                         \
        std::uint32_t h = ::module_abi::hash_text(#Table, (seed));                \
        ENTRIES(ZK_DOOR_HASH_ENTRY)                                               \
        return h;                                                                 \
    }())
#define ZK_DOOR_ABI(Table, ENTRIES) (ModuleAbi{ZK_DOOR_HASH(Table, ENTRIES, ::module_abi::kSeed), sizeof(Table)})

#define ZK_DOOR_EXPORT extern "C" __attribute__((visibility("default")))
// Defines the stamp in a module's source: ZK_MODULE_ABI(kAtlasModuleAbi);
#define ZK_MODULE_ABI(abi) ZK_DOOR_EXPORT const ModuleAbi zk_module_abi = abi
