#pragma once
// An archive held whole in one main-memory buffer.
#include "JKernel/JKRArchive.h"

class JKRMemArchive : public JKRArchive {
 public:
  JKRMemArchive(s32 entryNum, EMountDirection direction);
  // `size` bounds every member; 0 takes the length the header declares.
  JKRMemArchive(void* buffer, u32 size, JKRMemBreakFlag flag);
  ~JKRMemArchive() override;

  void* fetchResource(SDIFileEntry* entry, u32* outSize) override;
  void* fetchResource(void* buffer, u32 bufferSize, SDIFileEntry* entry, u32* outSize) override;
  void removeResourceAll() override;
  bool removeResource(void* address) override;
  u32 getExpandedResSize(const void* address) const override;

  // Copies or decodes a member of `srcLength` stored bytes into a buffer; the bytes placed.
  static u32 fetchResource_subroutine(const u8* src, u32 srcLength, u8* dst, u32 dstLength, JKRCompression kind);

  u8* getArchiveBuffer() const { return mArchiveBuffer; }

  u8* mArchiveBuffer;
  u8* mFileData;
  bool mOwnsBuffer;
  u32 mArchiveSize;
  u32 mFileDataSize;

 private:
  bool open(s32 entryNum, EMountDirection direction);
  bool open(void* buffer, u32 size, JKRMemBreakFlag flag);
  bool setImage(u8* buffer, u32 size);
  // The member's stored bytes when they lie inside the file data, else null.
  u8* memberData(const SDIFileEntry* entry) const;
};
