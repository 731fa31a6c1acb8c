#pragma once
// What the utility layer asks of the game's sound table beyond the engine's own questions: the audible
// switches of a sound effect and the archive resource of a music sequence. The game implements it.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASGlobalInstance.h"

// What the listener reads of a sound effect's switch bits: two bytes of flags, then a 16-bit word.
struct JAUAudibleParam {
  // From a sound effect's switch bits; 0 gives the parameter of sounds that are no sound effect.
  static JAUAudibleParam fromSwBits(u32 sw) {
    JAUAudibleParam param;
    param.mBytes[0] = static_cast<u8>(((sw >> 8) & 0x0F) | ((~sw & 0x07) << 4) | (((sw >> 23) & 1) << 7));
    param.mBytes[1] = static_cast<u8>((((sw >> 12) & 1) ^ 1) | ((((sw >> 13) & 1) ^ 1) << 1) | (((sw >> 19) & 1) << 5));
    const u16 word = static_cast<u16>((sw >> 16) & 0x0F77);
    param.mBytes[2] = static_cast<u8>(word >> 8);
    param.mBytes[3] = static_cast<u8>(word);
    return param;
  }
  u32 get() const {
    return (static_cast<u32>(mBytes[0]) << 24) | (static_cast<u32>(mBytes[1]) << 16) |
           (static_cast<u32>(mBytes[2]) << 8) | mBytes[3];
  }

  u8 mBytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
};

class JAUSoundInfo : public JASGlobalInstance<JAUSoundInfo> {
 public:
  explicit JAUSoundInfo(bool setInstance) : JASGlobalInstance<JAUSoundInfo>(setInstance) {}
  virtual ~JAUSoundInfo() = default;
  virtual u16 getAudibleSw(JAISoundID id, const JAISoundReplacementSlot& slot) const = 0;
  // 0xFFFF when the id is no sequence of the table.
  virtual u16 getBgmSeqResourceID(JAISoundID id) const = 0;
};
