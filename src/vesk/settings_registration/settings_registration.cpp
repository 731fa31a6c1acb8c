#include "vesk/settings_registration/settings_registration.hpp"

#include <cmath>

#include "dadaza/dadaza.h"
#include "narwick/vi.h"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"
#include "vesk/texture_replacements/texture_replacements.hpp"
#include "vesk/ui/ui.hpp"

namespace vesk {

void applyInternalResolutionScale(int scale) { VISetFrameBufferScale(static_cast<float>(scale)); }

void applyResampler(Resampler resampler) { dadaza_set_resampler(resampler == Resampler::Area); }

float brightnessGamma(int level) {
  static constexpr float kGamma[] = {0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f};
  int index = level < 1 ? 0 : level > 6 ? 5 : level - 1;
  return kGamma[index];
}

void applyBrightness(int level) { dadaza_set_output_gamma(brightnessGamma(level)); }

void applyBrightness() { applyBrightness(getSettings().game.brightness.getValue()); }

float masterVolumeGain(int percent) {
  float v = static_cast<float>(percent) / 100.0f;
  return v <= 0.0f ? 0.0f : std::pow(10.0f, 2.0f * (v - 1.0f));
}

void registerSettings() {
  UserSettings& s = getSettings();
  visitSettings(s, [&s](config::ConfigVarBase& var) {
    if (&var == &s.video.uiScale) {
      config::Register(s.video.uiScale, [](int) { ui::apply_scale(); });
    } else if (&var == &s.audio.masterVolume) {
      config::Register(s.audio.masterVolume, [](int percent) { audio::SetMasterVolume(masterVolumeGain(percent)); });
    } else if (&var == &s.audio.enableReverb) {
      config::Register(s.audio.enableReverb, [](bool enabled) { audio::SetEnableReverb(enabled); });
    } else if (&var == &s.game.pauseOnFocusLost) {
      config::Register(s.game.pauseOnFocusLost, [](bool pause) { dadaza_set_pause_on_focus_lost(pause); });
    } else if (&var == &s.game.enableTextureReplacements) {
      config::Register(s.game.enableTextureReplacements, [](bool) { texture_replacements::reload(); });
    } else if (&var == &s.game.internalResolutionScale) {
      config::Register(s.game.internalResolutionScale, [](int scale) { applyInternalResolutionScale(scale); });
    } else if (&var == &s.game.resampler) {
      config::Register(s.game.resampler, [](Resampler resampler) { applyResampler(resampler); });
    } else if (&var == &s.game.brightness) {
      config::Register(s.game.brightness, [](int level) { applyBrightness(level); });
    } else {
      config::Register(var);
    }
  });
}

}  // namespace vesk
