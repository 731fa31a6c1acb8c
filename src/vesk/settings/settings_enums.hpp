#pragma once
// Enumerations of the user settings. A stored value above the largest becomes the setting's default.
#include <cstdint>

#include "vesk/config/config.hpp"

namespace vesk {

enum class AudioOutputMode : uint8_t { Stereo = 0, Mono = 1, Surround51 = 2 };

enum class GameLanguage : uint8_t {
  English = 0,
  German = 1,
  French = 2,
  Spanish = 3,
  Italian = 4,
  EnglishAlt = 5,  // a second English entry
  Japanese = 6,
};

// Wide-screen layouts of the file-select, collection and naming screens.
enum class MenuScaling : uint8_t { Layout0 = 0, Layout1 = 1, Layout2 = 2 };

enum class BloomMode : int32_t { Off = 0, Game = 1, Hd = 2 };

enum class DepthOfFieldMode : int32_t { Off = 0, Game = 1, GameWithBlurStage = 2 };

enum class FrameInterpMode : uint8_t { Off = 0, Capped = 1, Unlimited = 2 };

enum class Resampler : int32_t { Bilinear = 0, Area = 1 };

enum class LetterboxMode : uint8_t { Off = 0, On = 1, OnlyDuringGameplay = 2, OnlyDuringCutscenes = 3 };

enum class ControllerLayoutPreset : uint8_t {
  Auto = 0,
  DualShock = 1,
  Xbox = 2,
  ConsolePad = 3,
  SteamController = 4,
};

// Lock-on behaviour of the touch target button.
enum class TouchTargeting : uint8_t { HoldOrLatch = 0, Hold = 1, Toggle = 2 };

enum class AlwaysGreatspinMode : uint8_t { Off = 0, AfterLearningSkill = 1, Always = 2 };

enum class MagicArmorMode : uint8_t { Normal = 0, OnDamage = 1, DoubleDefense = 2, Invincible = 3, Cosmetic = 4 };

enum class DiscVerificationState : uint8_t { Unknown = 0, Verified = 1, HashMismatch = 2 };

}  // namespace vesk

namespace vesk::config {

template <>
struct ConfigEnumTraits<AudioOutputMode> {
  static constexpr AudioOutputMode max_value = AudioOutputMode::Surround51;
};
template <>
struct ConfigEnumTraits<GameLanguage> {
  static constexpr GameLanguage max_value = GameLanguage::Japanese;
};
template <>
struct ConfigEnumTraits<MenuScaling> {
  static constexpr MenuScaling max_value = MenuScaling::Layout2;
};
template <>
struct ConfigEnumTraits<BloomMode> {
  static constexpr BloomMode max_value = BloomMode::Hd;
};
template <>
struct ConfigEnumTraits<DepthOfFieldMode> {
  static constexpr DepthOfFieldMode max_value = DepthOfFieldMode::GameWithBlurStage;
};
template <>
struct ConfigEnumTraits<FrameInterpMode> {
  static constexpr FrameInterpMode max_value = FrameInterpMode::Unlimited;
  // The setting was once a switch; "on" meant interpolation without a cap.
  static constexpr FrameInterpMode from_bool(bool on) { return on ? FrameInterpMode::Unlimited : FrameInterpMode::Off; }
};
template <>
struct ConfigEnumTraits<Resampler> {
  static constexpr Resampler max_value = Resampler::Area;
};
template <>
struct ConfigEnumTraits<LetterboxMode> {
  static constexpr LetterboxMode max_value = LetterboxMode::OnlyDuringCutscenes;
};
template <>
struct ConfigEnumTraits<ControllerLayoutPreset> {
  static constexpr ControllerLayoutPreset max_value = ControllerLayoutPreset::SteamController;
};
template <>
struct ConfigEnumTraits<TouchTargeting> {
  static constexpr TouchTargeting max_value = TouchTargeting::Toggle;
};
template <>
struct ConfigEnumTraits<AlwaysGreatspinMode> {
  static constexpr AlwaysGreatspinMode max_value = AlwaysGreatspinMode::Always;
};
template <>
struct ConfigEnumTraits<MagicArmorMode> {
  static constexpr MagicArmorMode max_value = MagicArmorMode::Cosmetic;
};
template <>
struct ConfigEnumTraits<DiscVerificationState> {
  static constexpr DiscVerificationState max_value = DiscVerificationState::HashMismatch;
};


// Their loaders are instantiated once, in settings_config.cpp.
extern template const ConfigImplBase* GetConfigImpl<AudioOutputMode>();
extern template const ConfigImplBase* GetConfigImpl<GameLanguage>();
extern template const ConfigImplBase* GetConfigImpl<MenuScaling>();
extern template const ConfigImplBase* GetConfigImpl<BloomMode>();
extern template const ConfigImplBase* GetConfigImpl<DepthOfFieldMode>();
extern template const ConfigImplBase* GetConfigImpl<FrameInterpMode>();
extern template const ConfigImplBase* GetConfigImpl<Resampler>();
extern template const ConfigImplBase* GetConfigImpl<LetterboxMode>();
extern template const ConfigImplBase* GetConfigImpl<ControllerLayoutPreset>();
extern template const ConfigImplBase* GetConfigImpl<TouchTargeting>();
extern template const ConfigImplBase* GetConfigImpl<AlwaysGreatspinMode>();
extern template const ConfigImplBase* GetConfigImpl<MagicArmorMode>();
extern template const ConfigImplBase* GetConfigImpl<DiscVerificationState>();

}  // namespace vesk::config
