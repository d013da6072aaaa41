#include "atlas/atlas.h"

#include "atlas/backend.h"
#include "core/module_loader.h"
#include "core/textnum.h"

namespace {

struct Loaded {
    const AtlasBackend* backend = nullptr;
    std::string why;
};

const Loaded& loaded() {
    static const Loaded l = [] {
        Loaded r;
        r.backend = open_door<AtlasBackend>(kAtlasModuleName, kAtlasModuleAbi, kAtlasBackendSymbol, r.why);
        return r;
    }();
    return l;
}

// Decimal degrees with two to four decimals: "42.15", "42.6975".
std::string degrees_text(double deg) { return format_mask(deg, "0.00##"); }

}  // namespace

const AtlasBackend* atlas_backend() { return loaded().backend; }

std::string atlas_unavailable() { return loaded().backend ? std::string() : loaded().why; }

std::vector<Place> find_places(std::string_view query, std::size_t limit) {
    const AtlasBackend* b = atlas_backend();
    return b ? b->find_places(query, limit) : std::vector<Place>{};
}

std::size_t atlas_size() {
    const AtlasBackend* b = atlas_backend();
    return b ? b->atlas_size() : 0;
}

bool atlas_in_bulgarian() {
    const AtlasBackend* b = atlas_backend();
    return b && b->atlas_in_bulgarian();
}

std::string place_line(const Place& p) {
    std::string where = p.name;
    for (const std::string* part : {&p.region, &p.country})
        if (!part->empty()) where += ", " + *part;
    return where + " — " + degrees_text(p.latitude_deg) + ", " + degrees_text(p.longitude_deg) + " — " + p.zone;
}
