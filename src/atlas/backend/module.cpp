// The entry point of the atlas module.  Nothing is thrown across it: the
// programs that load it may carry a C++ runtime of their own.
#include "atlas/backend.h"
#include "atlas/backend/backend_impl.h"

namespace {

// A backend function whose failure (out of memory, say) gives an empty answer.
template <auto F, class... A>
auto guarded(A... a) noexcept -> decltype(F(a...)) {
    try {
        return F(a...);
    } catch (...) {
        return {};
    }
}

const std::vector<std::string>* zone_names() noexcept {
    try {
        return &atlas_data::zone_names();
    } catch (...) {
        return nullptr;
    }
}

constexpr AtlasBackend kBackend{guarded<atlas_data::find_places, std::string_view, std::size_t>,
                                guarded<atlas_data::atlas_size>, guarded<atlas_data::atlas_in_bulgarian>,
                                zone_names,
                                guarded<atlas_data::zone_at_local, const std::string&, std::int64_t>};

}  // namespace

ZK_MODULE_ABI(kAtlasModuleAbi);

ZK_DOOR_EXPORT const AtlasBackend* zk_atlas_backend() { return &kBackend; }
