#pragma once
// An archive whose directory part stays in main memory and whose file data is copied whole to ARAM;
// members come back to main memory on demand.
#include "JKernel/JKRArchive.h"

class JKRAramBlock;
class JKRDvdFile;

class JKRAramArchive : public JKRArchive {
 public:
  JKRAramArchive();
  JKRAramArchive(s32 entryNum, EMountDirection direction);
  ~JKRAramArchive() override;

  bool mountFixed(s32 entryNum, EMountDirection direction);

  void* fetchResource(SDIFileEntry* entry, u32* outSize) override;
  void* fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) override;
  u32 getExpandedResSize(const void* address) const override;

  u32 getAramAddress_Entry(const SDIFileEntry* entry) const;
  u32 getAramAddress(const char* path) const;

  // Brings a member of `size` stored bytes at an ARAM address into a new block of `heap`.
  static u32 fetchResource_subroutine(u32 aramAddress, u32 size, JKRHeap* heap, JKRCompression kind,
                                      u8** outBuffer);
  // The same into a caller's buffer of `bufferSize` usable bytes.
  static u32 fetchResource_subroutine(u32 aramAddress, u32 size, u8* buffer, u32 bufferSize, JKRCompression kind);

  JKRAramBlock* mAramData;
  JKRDvdFile* mDvdFile;

 private:
  bool open(s32 entryNum);
  // Whether the member's stored bytes lie inside the ARAM copy.
  bool inAram(const SDIFileEntry* entry) const;
};
