// The stamp every module carries: the version of its interface and the size
// of its table of entry points.  The programs compare it with their own
// before the first call, so that a module left from another version (an
// old install, a copy from another machine) is refused by name instead of
// being called with the wrong table or signatures.  Bump a module's version
// whenever one of its entry points or its table changes.
#pragma once
#include <cstdint>

struct ModuleAbi {
    std::uint32_t version;
    std::uint32_t table_size;
};

inline constexpr const char* kModuleAbiSymbol = "zk_module_abi";

// Defines the stamp in a module's source: ZK_MODULE_ABI(kAtlasModuleAbi);
#define ZK_MODULE_ABI(abi) extern "C" __attribute__((visibility("default"))) const ModuleAbi zk_module_abi = abi
