#include "JAudio2/JAUSeqCollection.h"

#include "JAudio2/JASByteReader.h"

namespace jau_seq_collection {

constexpr u32 kHeaderSize = 8;

// The collection's header; false when it is no collection or its tables do not lie inside `bound`.
bool readHeader(const void* data, u32 bound, u16* groups, u32* total) {
  const JASByteReader reader(data, bound);
  u8 magic0 = 0;
  u8 magic1 = 0;
  if (!reader.u8At(0, &magic0) || !reader.u8At(1, &magic1) || magic0 != 'S' || magic1 != 'C') {
    return false;
  }
  return reader.u16At(2, groups) && reader.u32At(4, total);
}

}  // namespace jau_seq_collection

void JAUSeqCollection::init(const void* data) {
  mData = nullptr;
  mGroupCount = 0;
  mSize = 0;
  u16 groups = 0;
  u32 total = 0;
  if (data == nullptr || !jau_seq_collection::readHeader(data, jau_seq_collection::kHeaderSize, &groups, &total)) {
    return;
  }
  mData = static_cast<const u8*>(data);
  mGroupCount = groups;
  mSize = total;
}

void JAUSeqCollection::init(const void* data, u32 size) {
  mData = nullptr;
  mGroupCount = 0;
  mSize = 0;
  u16 groups = 0;
  u32 total = 0;
  if (data == nullptr || !jau_seq_collection::readHeader(data, size, &groups, &total)) {
    return;
  }
  if (total > size || total < jau_seq_collection::kHeaderSize + 4u * groups) {
    return;
  }
  mData = static_cast<const u8*>(data);
  mGroupCount = groups;
  mSize = total;
}

bool JAUSeqCollection::getSeqData(int group, int index, JAISeqData* data) const {
  if (mData == nullptr || group < 0 || group >= mGroupCount || index < 0) {
    return false;
  }
  const JASByteReader reader(mData, mSize);
  u32 table = 0;
  u32 count = 0;
  u32 offset = 0;
  if (!reader.u32At(jau_seq_collection::kHeaderSize + 4u * static_cast<u32>(group), &table) ||
      !reader.u32At(table, &count) || static_cast<u32>(index) >= count ||
      !reader.u32At(static_cast<size_t>(table) + 4 + 4 * static_cast<size_t>(index), &offset) || offset >= mSize) {
    return false;
  }
  data->set(mData, offset, mSize);
  return true;
}

bool JAUSeqCollection::getSeqDataRegion(JAISeqDataRegion* region) const {
  if (mData == nullptr) {
    return false;
  }
  *region = JAISeqDataRegion(mData, mSize);
  return true;
}

JAISeqDataMgr::SeqDataReturnValue JAUSeqDataMgr_SeqCollection::getSeqData(JAISoundID id, JAISeqData* data) {
  if (!isValid() || id.isAnonymous()) {
    return SeqDataReturnValue_0;
  }
  return JAUSeqCollection::getSeqData(id.getGroup(), id.getIndex(), data) ? SeqDataReturnValue_2
                                                                          : SeqDataReturnValue_0;
}

int JAUSeqDataMgr_SeqCollection::releaseSeqData() {
  if (mUser == nullptr) {
    return 2;
  }
  JAISeqDataRegion region;
  getSeqDataRegion(&region);
  return mUser->releaseSeqData(region);
}

bool JAUSeqDataMgr_SeqCollection::setSeqDataUser(JAISeqDataUser* user) {
  mUser = user;
  return true;
}
