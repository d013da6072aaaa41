// An atlas module as another build might leave one, compiled once per way it
// can differ from the program's (FAKE_VARIANT): the tests put it where the
// program looks for its atlas.
#include "atlas/backend.h"
#include "fake_atlas_door.h"

namespace {

std::vector<Place> find_places(std::string_view, std::size_t) {
    Place p;
    p.name = "Fakeville";
    p.zone = "Etc/UTC";
    return {p};
}
std::size_t atlas_size() { return 4242; }
bool atlas_in_bulgarian() { return false; }
const std::vector<std::string>* zone_names() { return nullptr; }
std::optional<LocalInZone> zone_at_local(const std::string&, std::int64_t) { return std::nullopt; }

constexpr AtlasBackend kBackend{find_places, atlas_size, atlas_in_bulgarian, zone_names, zone_at_local};

}  // namespace

#if FAKE_VARIANT == 0  // as the program expects
ZK_MODULE_ABI(kAtlasModuleAbi);
#elif FAKE_VARIANT == 1  // a later version
ZK_MODULE_ABI((ModuleAbi{kAtlasModuleAbi.version + 1, kAtlasModuleAbi.table_size}));
#elif FAKE_VARIANT == 2  // same version number, a table grown by an entry
ZK_MODULE_ABI((ModuleAbi{kAtlasModuleAbi.version, kAtlasModuleAbi.table_size + 8}));
#elif FAKE_VARIANT == 3  // from before modules were stamped: no stamp at all
#elif FAKE_VARIANT == 4  // stamped right, but its entry gives no table
ZK_MODULE_ABI(kAtlasModuleAbi);
#elif FAKE_VARIANT == 5  // a build whose door had one entry of another type, stamped from its own list
ZK_MODULE_ABI(older::kAtlasModuleAbi);
#endif

extern "C" __attribute__((visibility("default"))) const AtlasBackend* zk_atlas_backend() {
#if FAKE_VARIANT == 4
    return nullptr;
#else
    return &kBackend;
#endif
}
