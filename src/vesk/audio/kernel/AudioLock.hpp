#pragma once
// The one recursive audio lock: the engine, the mixer, the host output and the settings' sound controls
// all take it.
#include <mutex>

namespace vesk::audio {

std::recursive_mutex& AudioLock();

}  // namespace vesk::audio
