#include "vesk/avhd/hd_asset_layer.hpp"

#include "JKernel/JKRHdAssetHooks.h"

namespace vesk::avhd {

// No HD texture registrations are kept yet: every archive uses its own textures.

void register_mounted_hd_archive(int32_t, const void*, uint64_t) {}

void unregister_mounted_hd_archive(const void*) {}

void register_copied_hd_resource(int32_t, std::string_view, const void*, uint64_t, const void*) {}

void install_archive_hooks() {
  JKRHdAssetHooks hooks;
  hooks.mountedArchive = &register_mounted_hd_archive;
  hooks.unmountedArchive = &unregister_mounted_hd_archive;
  hooks.copiedResource = &register_copied_hd_resource;
  JKRSetHdAssetHooks(hooks);
}

HdArchiveBytes try_load_hd_archive(std::string_view) { return {}; }

}  // namespace vesk::avhd
