// The entry point of the atlas module.  Nothing is thrown across it: the
// programs that load it may carry a C++ runtime of their own.
#include "atlas/backend.h"
#include "atlas/backend/backend_impl.h"

namespace {

std::vector<Place> find_places(std::string_view query, std::size_t limit) {
    try {
        return atlas_data::find_places(query, limit);
    } catch (...) {
        return {};
    }
}

std::size_t atlas_size() {
    try {
        return atlas_data::atlas_size();
    } catch (...) {
        return 0;
    }
}

bool atlas_in_bulgarian() {
    try {
        return atlas_data::atlas_in_bulgarian();
    } catch (...) {
        return false;
    }
}

const std::vector<std::string>* zone_names() {
    try {
        return &atlas_data::zone_names();
    } catch (...) {
        return nullptr;
    }
}

std::optional<LocalInZone> zone_at_local(const std::string& zone, std::int64_t local_seconds) {
    try {
        return atlas_data::zone_at_local(zone, local_seconds);
    } catch (...) {
        return std::nullopt;
    }
}

constexpr AtlasBackend kBackend{find_places, atlas_size, atlas_in_bulgarian, zone_names, zone_at_local};

}  // namespace

extern "C" __attribute__((visibility("default"))) const AtlasBackend* zk_atlas_backend() { return &kBackend; }
