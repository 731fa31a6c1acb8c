// Loaders of the setting enumerations.
#include "vesk/config/config_impl.hpp"
#include "vesk/settings/settings_enums.hpp"

namespace vesk::config {

template const ConfigImplBase* GetConfigImpl<AudioOutputMode>();
template const ConfigImplBase* GetConfigImpl<GameLanguage>();
template const ConfigImplBase* GetConfigImpl<MenuScaling>();
template const ConfigImplBase* GetConfigImpl<BloomMode>();
template const ConfigImplBase* GetConfigImpl<DepthOfFieldMode>();
template const ConfigImplBase* GetConfigImpl<FrameInterpMode>();
template const ConfigImplBase* GetConfigImpl<Resampler>();
template const ConfigImplBase* GetConfigImpl<LetterboxMode>();
template const ConfigImplBase* GetConfigImpl<ControllerLayoutPreset>();
template const ConfigImplBase* GetConfigImpl<TouchTargeting>();
template const ConfigImplBase* GetConfigImpl<AlwaysGreatspinMode>();
template const ConfigImplBase* GetConfigImpl<MagicArmorMode>();
template const ConfigImplBase* GetConfigImpl<DiscVerificationState>();

}  // namespace vesk::config
