// Parts of the programs that bring large libraries with them (pictures,
// the atlas) are modules, loaded the first time they are needed, so that a
// start or a batch run that does not need them does not pay for them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "core/module_abi.h"

// Where a module file is looked for, in this order: beside the running
// program (a build folder), then in the installed module folder beside its
// bin, then in the folders added below.
std::vector<std::filesystem::path> module_candidates(const char* file_name);

// Adds a folder to look in last: test programs, which run from a folder of
// their own, add the build folder where the modules are built.
void add_module_folder(const std::filesystem::path& folder);

// Why the file at `path` cannot be a loadable module, or "" when it can: it
// must be a regular file (a FIFO or a device is refused without opening it
// for reading in a way that blocks) holding a whole ELF object of this
// machine's class, whose headers and segments all lie within the file (a
// module cut short by an interrupted copy would otherwise fault when used).
std::string module_file_fault(const std::filesystem::path& path);

struct LoadedModule {
    void* handle = nullptr;
    std::filesystem::path path;
};

// Loads the module at `path` after module_file_fault() and checks that its
// stamp is `abi`.  A module of another version is unloaded again.  Its
// symbols are bound at once: a module needs nothing of the program it is
// loaded into (what it needs of it, it is handed through its door).
LoadedModule load_module_at(const std::filesystem::path& path, ModuleAbi abi, std::string& why);

// The module `file_name` ("libzodikon_atlas.so") from the first of its
// candidates that exists and passes load_module_at().  Null handle when none
// does, with the reason (naming the file) in `why`.
LoadedModule load_module(const char* file_name, ModuleAbi abi, std::string& why);

// The address of `symbol` in a loaded module; null with the reason in `why`.
void* module_entry(const LoadedModule& module, const char* symbol, std::string& why);

// Calls the module's entry `symbol`, a function without arguments that
// returns its table, and gives the table; null with the reason in `why`
// when there is no such entry or it gives no table.
const void* module_table(const LoadedModule& module, const char* symbol, std::string& why);

// The table behind the door `symbol` of the module `file_name` stamped
// `abi`, loading the module: load_module() then module_table().
template <class Table>
const Table* open_door(const char* file_name, ModuleAbi abi, const char* symbol, std::string& why) {
    return static_cast<const Table*>(module_table(load_module(file_name, abi, why), symbol, why));
}
