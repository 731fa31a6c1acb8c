#include "JAudio2/JASCriticalSection.h"

#include "vesk/audio/kernel/AudioLock.hpp"

JASCriticalSection::JASCriticalSection() { vesk::audio::AudioLock().lock(); }

JASCriticalSection::~JASCriticalSection() { vesk::audio::AudioLock().unlock(); }
