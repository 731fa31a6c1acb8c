#include "vesk/audio/kernel/AudioLock.hpp"

namespace vesk::audio {

std::recursive_mutex& AudioLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace vesk::audio
