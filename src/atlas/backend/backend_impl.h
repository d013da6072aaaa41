// Inside the atlas module: the places and the zones it serves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "atlas/atlas.h"
#include "atlas/zones.h"

namespace atlas_data {

std::vector<Place> find_places(std::string_view query, std::size_t limit);
std::size_t atlas_size();
bool atlas_in_bulgarian();

const std::vector<std::string>& zone_names();
bool zone_known(const std::string& name);
std::optional<LocalInZone> zone_at_local(const std::string& zone, std::int64_t local_seconds);

}  // namespace atlas_data
