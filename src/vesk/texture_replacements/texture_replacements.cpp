#include "vesk/texture_replacements/texture_replacements.hpp"

#include "gfx/texture_replacement.hpp"
#include "vesk/avhd/user_hd_textures.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::texture_replacements {
namespace {

const zuzuvavi::Log Log("vesk");

dadaza::texture::ReplacementGroup s_directoryGroup;

}  // namespace

void reload() {
  dadaza::texture::unregister_replacements(s_directoryGroup);
  s_directoryGroup.clear();
  avhd::reload_user_hd_textures();
  if (!getSettings().game.enableTextureReplacements.getValue() || avhd_active()) {
    return;
  }
  s_directoryGroup =
      dadaza::texture::load_replacement_directory(ConfigPath / "texture_replacements", {-1000000, true});
  Log.info("Texture replacement directory loaded: {} registration(s)", s_directoryGroup.size());
}

void shutdown() {
  dadaza::texture::unregister_replacements(s_directoryGroup);
  s_directoryGroup.clear();
}

}  // namespace vesk::texture_replacements
