// Parts of the programs that bring large libraries with them (pictures,
// the atlas) are modules, loaded the first time they are needed, so that a
// start or a batch run that does not need them does not pay for them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Where a module file is looked for, in this order: beside the running
// program (a build folder), in the installed module folder beside its bin,
// then in the build folder (test programs run from other folders).
std::vector<std::filesystem::path> module_candidates(const char* file_name);

// The address of `symbol` in the module file `file_name` ("libzodikon_atlas.so"),
// loaded on the first call from the first of its candidates that exists.
// Null when it cannot be found or loaded, with the reason in `why`.
void* module_symbol(const char* file_name, const char* symbol, std::string& why);
