#pragma once
// Audio resources mods replace: waves (the table the engine's note-on reads) and sound-table entries.
#include <memory>

#include "JAudio2/JASWaveReplacement.h"
#include "JAudio2/JAUSoundReplacement.h"
#include "narwick/types.h"

namespace vesk::mods::svc::audio_res::bst {

// Without active sound replacements every look-up is empty.
std::shared_ptr<SoundTableReplacementSlot> get_override_for(u32 soundId);
std::shared_ptr<SoundEffectReplacementSlot> get_override_for_se(u32 soundId);
std::shared_ptr<StreamReplacementSlot> get_override_for_stream(u32 soundId);

}  // namespace vesk::mods::svc::audio_res::bst
