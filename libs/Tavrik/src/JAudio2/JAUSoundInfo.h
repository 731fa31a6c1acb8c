#pragma once
// What the utility layer asks of the game's sound table beyond the engine's own questions: the audible
// switches of a sound effect and the archive resource of a music sequence. The game implements it.
#include "JAudio2/JAISound.h"
#include "JAudio2/JASGlobalInstance.h"

class JAUSoundInfo : public JASGlobalInstance<JAUSoundInfo> {
 public:
  explicit JAUSoundInfo(bool setInstance) : JASGlobalInstance<JAUSoundInfo>(setInstance) {}
  virtual ~JAUSoundInfo() = default;
  virtual u16 getAudibleSw(JAISoundID id, const JAISoundReplacementSlot& slot) const = 0;
  // 0xFFFF when the id is no sequence of the table.
  virtual u16 getBgmSeqResourceID(JAISoundID id) const = 0;
};
