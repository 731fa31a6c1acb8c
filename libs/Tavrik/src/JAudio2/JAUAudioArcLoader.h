#pragma once
// Builds what the audio archive names into a section: wave banks, banks and bank tables, the sound
// table, the effect sequence collection, sequences, the stream file table and sequence blocks.
#include "JAudio2/JAUAudioArcInterpreter.h"

class JAUSection;

class JAUAudioArcLoader : public JAUAudioArcInterpreter {
 public:
  explicit JAUAudioArcLoader(JAUSection* section) : mSection(section) {}

  bool load(const void* image, u32 size) { return parse(image, size); }
  JAUSection* getSection() const { return mSection; }

  void readWS(u32 number, const void* data, u32 size, u32 loadMask) override;
  void readBNK(u32 waveBankNumber, const void* data, u32 size) override;
  void readBSC(const void* data, u32 size) override;
  void readBST(const void* data, u32 size) override;
  void readBSTN(const void* data, u32 size) override;
  void readBMS(JAISoundID id, const void* data, u32 size) override;
  void readBMS_fromArchive(JAISoundID id) override;
  void newVoiceBank(u32 waveBankNumber, u32 bankNumber) override;
  void newDynamicSeqBlock(u32 size) override;
  void readBSFT(const void* data, u32 size) override;
  void readMaxSeCategory(int category, int maxActive, int maxInactive) override;
  void beginBNKList(u32 id, u32 count) override;
  void endBNKList() override;
  void dropBNKList() override;

 protected:
  JAUSection* mSection;
};

// Uses the archive image in place: tables and collections are not copied, the stream file table is looked
// up on every call, and wave systems and banks must stay where they are, at the head of the heap.
class JAUAudioArcLoader_withoutCopy : public JAUAudioArcLoader {
 public:
  explicit JAUAudioArcLoader_withoutCopy(JAUSection* section) : JAUAudioArcLoader(section) {}

  void readWS(u32 number, const void* data, u32 size, u32 loadMask) override;
  void readBNK(u32 waveBankNumber, const void* data, u32 size) override;
  void readBSC(const void* data, u32 size) override;
  void readBST(const void* data, u32 size) override;
  void readBSTN(const void* data, u32 size) override;
  void readBSFT(const void* data, u32 size) override;
};
