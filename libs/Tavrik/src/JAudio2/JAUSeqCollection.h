#pragma once
// A sequence collection (.bsc) held in memory: groups of sequences found by an id's group and index, and
// the provider that serves sound effects from it.
#include "JAudio2/JAISeqDataMgr.h"
#include "narwick/types.h"

class JAUSeqCollection {
 public:
  // The file's own total-size field bounds the reads.
  void init(const void* data);
  // Reads bounded by `size`, the bytes held; a total-size field beyond them makes the collection absent,
  // as does any table that does not lie inside.
  void init(const void* data, u32 size);
  bool getSeqData(int group, int index, JAISeqData* data) const;
  bool getSeqDataRegion(JAISeqDataRegion* region) const;
  bool isValid() const { return mData != nullptr; }

  const u8* mData = nullptr;
  u16 mGroupCount = 0;
  // The total-size field: the region its users are asked about.
  u32 mSize = 0;
};

class JAUSeqDataMgr_SeqCollection : public JAUSeqCollection, public JAISeqDataMgr {
 public:
  SeqDataReturnValue getSeqData(JAISoundID id, JAISeqData* data) override;
  int releaseSeqData() override;
  bool setSeqDataUser(JAISeqDataUser* user) override;

  JAISeqDataUser* mUser = nullptr;
};
