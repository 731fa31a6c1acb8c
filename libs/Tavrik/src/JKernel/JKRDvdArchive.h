#pragma once
// An archive whose directory part stays in memory; members are read from the disc on demand.
#include "JKernel/JKRArchive.h"

class JKRDvdFile;

class JKRDvdArchive : public JKRArchive {
 public:
  JKRDvdArchive(s32 entryNum, EMountDirection direction);
  ~JKRDvdArchive() override;

  void* fetchResource(SDIFileEntry* entry, u32* outSize) override;
  void* fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) override;
  u32 getExpandedResSize(const void* address) const override;

  // Reads a member at `offset` of the archive file into a new block of `heap`; the size reported.
  static u32 fetchResource_subroutine(s32 entryNum, u32 offset, u32 size, JKRHeap* heap, JKRCompression kind,
                                      int archiveCompression, u8** outBuffer);
  // The same into a caller's buffer of `bufferSize` usable bytes; the bytes placed.
  static u32 fetchResource_subroutine(s32 entryNum, u32 offset, u32 size, u8* buffer, u32 bufferSize,
                                      JKRCompression kind, int archiveCompression);

  s32 mDataOffset;
  JKRDvdFile* mDvdFile;

 private:
  bool open(s32 entryNum);
};

// Loads the directory part of an archive file (the info block at offset 32) for the DVD, ARAM and
// compressed kinds: reads the header into `header` (32 bytes) and returns the header's info length,
// or false when the file cannot be read or its header is not an archive's.
bool JKRReadArchiveHeader(s32 entryNum, u8* header, int* compression, u32* infoLength);
// The member's first 32 bytes as stored on the disc; false when they cannot be read.
bool JKRReadMemberHeader(JKRDvdFile* file, u32 offset, u8* header);
