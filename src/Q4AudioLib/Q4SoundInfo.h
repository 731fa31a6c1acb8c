#pragma once
// The game's reading of its sound table for the engine: types, categories, priorities, base volumes and
// pitches, audible switches, music resources and stream paths, with mods' replacements in place of
// table entries.
#include "JAudio2/JAISoundInfo.h"
#include "JAudio2/JAIStreamDataMgr.h"
#include "JAudio2/JAUSoundInfo.h"

class JAUSoundTable;

class Q4SoundInfo : public JAISoundInfo, public JAUSoundInfo, public JAIStreamDataMgr {
 public:
  explicit Q4SoundInfo(bool setInstance) : JAISoundInfo(setInstance), JAUSoundInfo(setInstance) {}
  ~Q4SoundInfo() override = default;

  u32 getSoundType(JAISoundID id) const override;
  u32 getCategory(JAISoundID id) const override;
  u32 getPriority(JAISoundID id, const JAISoundReplacementSlot& slot) const override;
  void getSeInfo(JAISoundID id, JAISe* se, const JAISoundEffectReplacementSlot& slot) const override;
  void getSeqInfo(JAISoundID id, JAISeq* seq) const override;
  void getStreamInfo(JAISoundID id, JAIStream* stream, const JAIStreamReplacementSlot& slot) const override;

  u16 getAudibleSw(JAISoundID id, const JAISoundReplacementSlot& slot) const override;
  u16 getBgmSeqResourceID(JAISoundID id) const override;
  JAUAudibleParam getAudibleSwFull(JAISoundID id, const JAISoundReplacementSlot& slot) const;
  // The switch bits of a sound effect item; all bits set for anything else.
  u32 getSwBit(JAISoundID id, const JAISoundReplacementSlot& slot) const;

  const char* getStreamFilePath(JAISoundID id, const JAIStreamReplacementSlot& slot) const;
  s32 getStreamFileEntry(JAISoundID id, const JAIStreamReplacementSlot& slot) override;

  // The common step: the base volume of an item with a volume byte.
  void getSoundInfo_(JAISoundID id, JAISound* sound) const;
};
