#pragma once
// What the engine asks of the game's sound table: types, categories, priorities and the start data of each
// kind of sound. The game implements it.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASGlobalInstance.h"

class JAISe;
class JAISeq;
class JAIStream;

namespace vesk::mods::svc::audio_res::bst {
class SoundEffectReplacementSlot;
class StreamReplacementSlot;
}  // namespace vesk::mods::svc::audio_res::bst

using JAISoundEffectReplacementSlot = std::shared_ptr<vesk::mods::svc::audio_res::bst::SoundEffectReplacementSlot>;
using JAIStreamReplacementSlot = std::shared_ptr<vesk::mods::svc::audio_res::bst::StreamReplacementSlot>;

class JAISoundInfo : public JASGlobalInstance<JAISoundInfo> {
 public:
  explicit JAISoundInfo(bool setInstance) : JASGlobalInstance<JAISoundInfo>(setInstance) {}
  virtual u32 getSoundType(JAISoundID id) const = 0;
  virtual u32 getCategory(JAISoundID id) const = 0;
  virtual u32 getPriority(JAISoundID id, const JAISoundReplacementSlot& slot) const = 0;
  virtual void getSeInfo(JAISoundID id, JAISe* se, const JAISoundEffectReplacementSlot& slot) const = 0;
  virtual void getSeqInfo(JAISoundID id, JAISeq* seq) const = 0;
  virtual void getStreamInfo(JAISoundID id, JAIStream* stream, const JAIStreamReplacementSlot& slot) const = 0;
  virtual ~JAISoundInfo() = default;
};
