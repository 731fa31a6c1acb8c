#include "vesk/mods/svc/audio_res.hpp"

namespace vesk::mods::svc::audio_res {

namespace wsys {

std::unordered_map<AudioWaveKey, AudioWaveReplacementValue, AudioWaveKeyHash> s_replacements;
std::mutex s_replacements_mutex;

}  // namespace wsys

namespace bst {

std::shared_ptr<SoundTableReplacementSlot> get_override_for(u32) { return nullptr; }
std::shared_ptr<SoundEffectReplacementSlot> get_override_for_se(u32) { return nullptr; }
std::shared_ptr<StreamReplacementSlot> get_override_for_stream(u32) { return nullptr; }

}  // namespace bst

}  // namespace vesk::mods::svc::audio_res
