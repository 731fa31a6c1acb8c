#pragma once
// The mods' sound-table replacements as the engine sees them: an item image laid out like a sound-table
// item, read in place of the table's own. The mods' audio service fills and hands them out.
#include <string>

#include "narwick/types.h"

namespace vesk::mods::svc::audio_res::bst {

class SoundTableReplacementSlot {
 public:
  static constexpr u32 kItemSize = 12;

  virtual ~SoundTableReplacementSlot() = default;
  virtual u32 get_type_id() const = 0;

  // True when the id came from an id pool (an added sound) rather than replacing a table entry.
  bool added = false;
  u16 id = 0;
  // Priority, volume, 16-bit channel pan map, 32-bit switch bits, 32-bit pitch factor; big-endian.
  u8 item[kItemSize] = {};
};

class SoundEffectReplacementSlot : public SoundTableReplacementSlot {
 public:
  u32 get_type_id() const override { return 0x51; }

  u8 category = 0;
};

class StreamReplacementSlot : public SoundTableReplacementSlot {
 public:
  u32 get_type_id() const override { return 0x70u | type_low; }

  std::string path;
  u8 type_low = 0;
};

}  // namespace vesk::mods::svc::audio_res::bst
