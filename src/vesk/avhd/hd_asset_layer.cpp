#include "vesk/avhd/hd_asset_layer.hpp"

namespace vesk::avhd {

// No HD texture registrations are kept yet: every archive uses its own textures.

void register_mounted_hd_archive(int32_t, const void*, uint64_t) {}

void unregister_mounted_hd_archive(const void*) {}

void register_copied_hd_resource(int32_t, std::string_view, const void*, uint64_t, const void*) {}

}  // namespace vesk::avhd
