#pragma once
// The game's reader of its audio archive: the effect-line data ("bfca") as one more command, and no
// sound name table.
#include "JAudio2/JAUAudioArcLoader.h"

class Q4AudioArcLoader : public JAUAudioArcLoader {
 public:
  explicit Q4AudioArcLoader(JAUSection* section) : JAUAudioArcLoader(section) {}

  bool readCommandMore(u32 tag) override;
  void readBSTN(const void*, u32) override {}
  // Mounts the embedded archive of `size` bytes, hands it to the effect-line manager and unmounts it.
  void readBFCA(const void* data, u32 size);
};
