// The atlas and the zone database live in a module of their own
// (libzodikon_atlas.so): the geonames library brings GLib's object and I/O
// libraries, and the zone reader the C++ runtime, which neither a start of
// the window nor a batch run should load unless it looks up a place or a zone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/atlas.h"
#include "atlas/zones.h"
#include "core/module_abi.h"

// What the module does; nothing of it throws.
struct AtlasBackend {
    std::vector<Place> (*find_places)(std::string_view query, std::size_t limit);
    std::size_t (*atlas_size)();
    bool (*atlas_in_bulgarian)();
    const std::vector<std::string>* (*zone_names)();
    std::optional<LocalInZone> (*zone_at_local)(const std::string& zone, std::int64_t local_seconds);
};

inline constexpr const char* kAtlasModuleName = "libzodikon_atlas.so";
inline constexpr const char* kAtlasBackendSymbol = "zk_atlas_backend";
using AtlasBackendFn = const AtlasBackend* (*)();
inline constexpr ModuleAbi kAtlasModuleAbi{1, sizeof(AtlasBackend)};

// The loaded module's, loading it on the first call; null when it cannot be
// loaded (atlas_unavailable() says why).
const AtlasBackend* atlas_backend();
