#include "Q4AudioLib/Q4SoundInfo.h"

#include <cstring>

#include "JAudio2/JAISe.h"
#include "JAudio2/JAISeq.h"
#include "JAudio2/JAIStream.h"
#include "JAudio2/JAUSoundReplacement.h"
#include "JAudio2/JAUSoundTable.h"
#include "JAudio2/JAUStreamFileTable.h"
#include "Q4AudioLib/Q4Calc.h"
#include "narwick/dvd.h"
#include "vesk/mods/svc/audio_res.hpp"

namespace q4_sound_info {

constexpr u8 kSoundEffectType = 0x51;

u8 typeOf(JAISoundID id, const JAISoundReplacementSlot& slot) {
  if (slot) {
    return static_cast<u8>(slot->get_type_id());
  }
  const JAUSoundTable* table = JAUSoundTable::getInstance();
  return table != nullptr ? table->getTypeID(id) : JAUSoundTable::kNoType;
}

const u8* itemOf(JAISoundID id, const JAISoundReplacementSlot& slot) {
  if (slot) {
    return slot->item;
  }
  const JAUSoundTable* table = JAUSoundTable::getInstance();
  return table != nullptr ? table->getData(id) : nullptr;
}

u16 be16(const u8* bytes) { return static_cast<u16>((bytes[0] << 8) | bytes[1]); }

u32 be32(const u8* bytes) {
  return (static_cast<u32>(bytes[0]) << 24) | (static_cast<u32>(bytes[1]) << 16) |
         (static_cast<u32>(bytes[2]) << 8) | bytes[3];
}

f32 bef32(const u8* bytes) {
  const u32 bits = be32(bytes);
  f32 value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

}  // namespace q4_sound_info

u32 Q4SoundInfo::getSoundType(JAISoundID id) const {
  return id.getSection() < 3 ? id.getSection() : 0xFFFFFFFFu;
}

u32 Q4SoundInfo::getCategory(JAISoundID id) const { return id.getGroup(); }

u32 Q4SoundInfo::getPriority(JAISoundID id, const JAISoundReplacementSlot& slot) const {
  const JAISoundReplacementSlot used = slot ? slot : vesk::mods::svc::audio_res::bst::get_override_for(id.get());
  const u8* item = q4_sound_info::itemOf(id, used);
  return item != nullptr && (q4_sound_info::typeOf(id, used) & 0x40) != 0 ? item[0] : 0;
}

void Q4SoundInfo::getSoundInfo_(JAISoundID id, JAISound* sound) const {
  const JAISoundReplacementSlot& slot = sound->getReplacementSlot();
  const u8* item = q4_sound_info::itemOf(id, slot);
  if (item != nullptr && (q4_sound_info::typeOf(id, slot) & 0x40) != 0) {
    sound->getParams().mProperty.mVolume = static_cast<f32>(item[1]) / 127.0f;
  }
}

void Q4SoundInfo::getSeInfo(JAISoundID id, JAISe* se, const JAISoundEffectReplacementSlot& slot) const {
  getSoundInfo_(id, se);
  const JAISoundReplacementSlot tableSlot(slot);
  const u8* item = q4_sound_info::itemOf(id, tableSlot);
  if (item == nullptr || q4_sound_info::typeOf(id, tableSlot) != q4_sound_info::kSoundEffectType) {
    return;
  }
  JAISoundParamsProperty& property = se->getParams().mProperty;
  const u32 sw = q4_sound_info::be32(item + 4);
  property.mPitch *= q4_sound_info::bef32(item + 8);
  f32 range = static_cast<f32>((sw >> 4) & 0x0F);
  if (range > 8.0f) {
    range = Q4Calc::linearTransform(range, 8.0f, 15.0f, 16.0f, 24.0f, false);
  }
  property.mPitch += Q4Calc::getRandom_0_1() * range / 48.0f;
  const u32 volumeRange = sw >> 28;
  if (volumeRange != 0) {
    f32 volume = property.mVolume - Q4Calc::getRandom_0_1() * static_cast<f32>(volumeRange) / 15.0f;
    property.mVolume = volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume);
  }
}

void Q4SoundInfo::getSeqInfo(JAISoundID id, JAISeq* seq) const { getSoundInfo_(id, seq); }

void Q4SoundInfo::getStreamInfo(JAISoundID id, JAIStream* stream, const JAIStreamReplacementSlot& slot) const {
  getSoundInfo_(id, stream);
  const JAISoundReplacementSlot tableSlot(slot);
  const u8* item = q4_sound_info::itemOf(id, tableSlot);
  if (item == nullptr || (q4_sound_info::typeOf(id, tableSlot) >> 4) != 0x7) {
    return;
  }
  u32 map = q4_sound_info::be16(item + 2);
  if (map == 0) {
    return;
  }
  for (s32 channel = 0; channel < stream->getNumChild(); ++channel) {
    static constexpr f32 kPans[4] = {-1.0f, 0.5f, 0.0f, 1.0f};
    const u32 code = map & 3;
    if (code != 0) {
      if (JAISoundChild* child = stream->getChild(channel)) {
        child->mMove.mParams.mPan = kPans[code];
      }
    }
    if (map <= 3) {
      break;
    }
    map >>= 2;
  }
}

u32 Q4SoundInfo::getSwBit(JAISoundID id, const JAISoundReplacementSlot& slot) const {
  const u8* item = q4_sound_info::itemOf(id, slot);
  if (item == nullptr || q4_sound_info::typeOf(id, slot) != q4_sound_info::kSoundEffectType) {
    return 0xFFFFFFFFu;
  }
  return q4_sound_info::be32(item + 4);
}

JAUAudibleParam Q4SoundInfo::getAudibleSwFull(JAISoundID id, const JAISoundReplacementSlot& slot) const {
  const u8* item = q4_sound_info::itemOf(id, slot);
  const bool effect = item != nullptr && q4_sound_info::typeOf(id, slot) == q4_sound_info::kSoundEffectType;
  return JAUAudibleParam::fromSwBits(effect ? q4_sound_info::be32(item + 4) : 0);
}

u16 Q4SoundInfo::getAudibleSw(JAISoundID id, const JAISoundReplacementSlot& slot) const {
  const u8* item = q4_sound_info::itemOf(id, slot);
  if (item == nullptr || q4_sound_info::typeOf(id, slot) != q4_sound_info::kSoundEffectType) {
    return 0xFFFF;
  }
  const JAUAudibleParam param = JAUAudibleParam::fromSwBits(q4_sound_info::be32(item + 4));
  return static_cast<u16>((param.mBytes[0] << 8) | param.mBytes[1]);
}

u16 Q4SoundInfo::getBgmSeqResourceID(JAISoundID id) const {
  const u8* item = q4_sound_info::itemOf(id, nullptr);
  if (item == nullptr || (q4_sound_info::typeOf(id, nullptr) >> 4) != 0x6) {
    return 0xFFFF;
  }
  return q4_sound_info::be16(item + 2);
}

const char* Q4SoundInfo::getStreamFilePath(JAISoundID id, const JAIStreamReplacementSlot& slot) const {
  const JAISoundReplacementSlot tableSlot(slot);
  if ((q4_sound_info::typeOf(id, tableSlot) >> 4) != 0x7) {
    return nullptr;
  }
  if (slot) {
    return slot->path.c_str();
  }
  const JAUSoundTable* table = JAUSoundTable::getInstance();
  const u8* item = table != nullptr ? table->getData(id) : nullptr;
  return item != nullptr ? table->getString(q4_sound_info::be32(item + 4)) : nullptr;
}

s32 Q4SoundInfo::getStreamFileEntry(JAISoundID id, const JAIStreamReplacementSlot& slot) {
  return JAUStreamFileTable::convertPathToEntrynum(getStreamFilePath(id, slot));
}
