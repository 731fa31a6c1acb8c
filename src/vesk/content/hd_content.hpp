#pragma once
// Where usable HD content of the Sollix edition is, if any. HD behaviour everywhere hangs on avhd_active(),
// which hundreds of places ask every frame: with an unchanged setting it costs one string comparison.
#include <filesystem>

namespace vesk {

// The resolved HD content location (a content folder or an .sxa archive); empty when there is none.
std::filesystem::path avhd_configured_content_path();
std::filesystem::path avhd_content_path();
bool avhd_active();
bool avhd_content_available();
bool avhd_is_sxa_source();
// HD content complete enough to start the game without a disc image.
bool avhd_has_valid_standalone_content();
bool isAvhdContentFolder(const std::filesystem::path& folder);

}  // namespace vesk
