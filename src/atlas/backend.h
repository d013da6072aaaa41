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
#define ZK_ATLAS_ENTRIES(X)                                                          \
    X(find_places, std::vector<Place> (*)(std::string_view query, std::size_t limit)) \
    X(atlas_size, std::size_t (*)())                                                  \
    X(atlas_in_bulgarian, bool (*)())                                                 \
    X(zone_names, const std::vector<std::string>* (*)())                              \
    X(zone_at_local, std::optional<LocalInZone> (*)(const std::string& zone, std::int64_t local_seconds))
struct AtlasBackend {
    ZK_ATLAS_ENTRIES(ZK_DOOR_MEMBER)
};

inline constexpr const char* kAtlasModuleName = "libzodikon_atlas.so";
// The door: const AtlasBackend* zk_atlas_backend().
inline constexpr const char* kAtlasBackendSymbol = "zk_atlas_backend";
inline constexpr ModuleAbi kAtlasModuleAbi = ZK_DOOR_ABI(AtlasBackend, ZK_ATLAS_ENTRIES);

// The loaded module's, loading it on the first call; null when it cannot be
// loaded (atlas_unavailable() says why).
const AtlasBackend* atlas_backend();
