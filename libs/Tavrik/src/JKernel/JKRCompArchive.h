#pragma once
// An archive split three ways: a main-memory part of its file data kept with the directory part, an
// ARAM part, and members read from the disc on demand; each member's flags say where it lies.
#include "JKernel/JKRArchive.h"

class JKRAramBlock;
class JKRDvdFile;

class JKRCompArchive : public JKRArchive {
 public:
  JKRCompArchive(s32 entryNum, EMountDirection direction);
  ~JKRCompArchive() override;

  void* fetchResource(SDIFileEntry* entry, u32* outSize) override;
  void* fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) override;
  void removeResourceAll() override;
  bool removeResource(void* address) override;
  u32 getExpandedResSize(const void* address) const override;

  u8* mMemPart;
  JKRAramBlock* mAramPart;
  s32 mDataOffset;
  JKRDvdFile* mDvdFile;
  u32 mMemPartSize;
  u32 mAramPartSize;

 private:
  bool open(s32 entryNum);
  bool openYay0(s32 entryNum, u32 infoLength, u32 headerLength, u8** directory);
  // Checks that a member lies inside the part its flags name.
  bool inMemPart(const SDIFileEntry* entry) const;
  bool inAramPart(const SDIFileEntry* entry) const;
  u32 aramAddressOf(const SDIFileEntry* entry) const;
  void freeMembers();
};
