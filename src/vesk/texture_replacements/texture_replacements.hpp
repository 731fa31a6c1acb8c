#pragma once
// The renderer's registrations for the data folder's "texture_replacements", kept in step with the setting
// game.enableTextureReplacements and with the HD mode (whose layer handles that folder itself).

namespace vesk::texture_replacements {

// Drops the folder's registrations, lets the HD layer reload its pack, then registers the folder anew.
void reload();
// Drops the folder's registrations; called before the SDK layer goes down.
void shutdown();

}  // namespace vesk::texture_replacements
