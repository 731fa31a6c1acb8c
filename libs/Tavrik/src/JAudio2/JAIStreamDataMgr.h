#pragma once
// Where streams find their files; the game implements it over its sound table.
#include <memory>

#include "JAudio2/JAISoundID.h"
#include "narwick/types.h"

namespace vesk::mods::svc::audio_res::bst {
class StreamReplacementSlot;
}

class JAIStreamDataMgr {
 public:
  // A file entry number, -1 when the id names no stream file.
  virtual s32 getStreamFileEntry(
      JAISoundID id, const std::shared_ptr<vesk::mods::svc::audio_res::bst::StreamReplacementSlot>& slot) = 0;
  virtual ~JAIStreamDataMgr() = default;
};
