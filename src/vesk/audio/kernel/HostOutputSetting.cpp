#include "JAudio2/JASDriverIF.h"
#include "vesk/settings/settings.hpp"

int JASHostOutputModeSetting() {
  switch (vesk::getSettings().audio.outputMode.getValue()) {
    case vesk::AudioOutputMode::Mono:
      return 1;
    case vesk::AudioOutputMode::Surround51:
      return 2;
    default:
      return 0;
  }
}
