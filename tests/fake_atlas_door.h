// The atlas door as a build might have had it, with one entry of another
// type than the program's (atlas_size giving an int): its table has the
// program's size, so only the stamp tells the two apart.
#pragma once
#include "atlas/backend.h"

#define FAKE_OLDER_ATLAS_ENTRIES(X)                                                  \
    X(find_places, std::vector<Place> (*)(std::string_view query, std::size_t limit)) \
    X(atlas_size, int (*)())                                                          \
    X(atlas_in_bulgarian, bool (*)())                                                 \
    X(zone_names, const std::vector<std::string>* (*)())                              \
    X(zone_at_local, std::optional<LocalInZone> (*)(const std::string& zone, std::int64_t local_seconds))

namespace older {
struct AtlasBackend {
    FAKE_OLDER_ATLAS_ENTRIES(ZK_DOOR_MEMBER)
};
static_assert(sizeof(AtlasBackend) == sizeof(::AtlasBackend));
inline constexpr ModuleAbi kAtlasModuleAbi = ZK_DOOR_ABI(AtlasBackend, FAKE_OLDER_ATLAS_ENTRIES);
}  // namespace older
