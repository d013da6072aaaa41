#include "atlas/zones.h"

#include <algorithm>

#include "atlas/backend.h"

const std::vector<std::string>& zone_names() {
    static const std::vector<std::string> none;
    const AtlasBackend* b = atlas_backend();
    const std::vector<std::string>* names = b ? b->zone_names() : nullptr;
    return names ? *names : none;
}

bool zone_known(const std::string& name) {
    const std::vector<std::string>& names = zone_names();
    return std::binary_search(names.begin(), names.end(), name);
}

std::optional<LocalInZone> zone_at_local(const std::string& zone, std::int64_t local_seconds) {
    const AtlasBackend* b = atlas_backend();
    return b ? b->zone_at_local(zone, local_seconds) : std::nullopt;
}
