#include "JAudio2/JAUSoundTable.h"

#include <cstring>

#include "JAudio2/JASByteReader.h"
#include "JAudio2/JAUSoundReplacement.h"

namespace jau_sound_table {

// Bytes an item of the type needs.
u32 itemSize(u8 type) {
  switch (type >> 4) {
    case 0x5:
      return type == 0x51 ? 12 : 2;
    case 0x6:
      return 4;
    case 0x7:
      return 8;
    default:
      return (type & 0x40) != 0 ? 2 : 1;
  }
}

bool hasMagic(const void* data, u32 size, const char* magic) {
  return data != nullptr && size >= 16 && std::memcmp(data, magic, 4) == 0;
}

}  // namespace jau_sound_table

void JAUSoundTable::init(const void* data) {
  mData = nullptr;
  mSize = 0;
  mSectionTable = 0;
  if (!jau_sound_table::hasMagic(data, 16, "BST ")) {
    return;
  }
  mData = static_cast<const u8*>(data);
  mSize = 0xFFFFFFFF;
  JASByteReader(mData, 16).u32At(12, &mSectionTable);
}

void JAUSoundTable::init(const void* data, u32 size) {
  mData = nullptr;
  mSize = 0;
  mSectionTable = 0;
  if (!jau_sound_table::hasMagic(data, size, "BST ")) {
    return;
  }
  mData = static_cast<const u8*>(data);
  mSize = size;
  JASByteReader(mData, size).u32At(12, &mSectionTable);
}

bool JAUSoundTable::getEntry(JAISoundID id, u32* entry) const {
  if (mData == nullptr || id.isAnonymous()) {
    return false;
  }
  const JASByteReader reader(mData, mSize);
  u32 sections = 0;
  u32 groupTable = 0;
  u32 groups = 0;
  u32 itemTable = 0;
  u32 items = 0;
  if (!reader.u32At(mSectionTable, &sections) || id.getSection() >= sections ||
      !reader.u32At(static_cast<size_t>(mSectionTable) + 4 + 4 * static_cast<size_t>(id.getSection()), &groupTable) ||
      groupTable == 0) {
    return false;
  }
  if (!reader.u32At(groupTable, &groups) || id.getGroup() >= groups ||
      !reader.u32At(static_cast<size_t>(groupTable) + 4 + 4 * static_cast<size_t>(id.getGroup()), &itemTable) ||
      itemTable == 0) {
    return false;
  }
  return reader.u32At(itemTable, &items) && id.getIndex() < items &&
         reader.u32At(static_cast<size_t>(itemTable) + 8 + 4 * static_cast<size_t>(id.getIndex()), entry);
}

u8 JAUSoundTable::getTypeID(JAISoundID id, const JAISoundReplacementSlot& slot) const {
  if (slot) {
    return static_cast<u8>(slot->get_type_id());
  }
  u32 entry = 0;
  return getEntry(id, &entry) ? static_cast<u8>(entry >> 24) : kNoType;
}

const u8* JAUSoundTable::getData(JAISoundID id, const JAISoundReplacementSlot& slot) const {
  if (slot) {
    return slot->item;
  }
  u32 entry = 0;
  if (!getEntry(id, &entry)) {
    return nullptr;
  }
  const u32 offset = entry & 0x00FFFFFF;
  if (offset == 0 || !JASByteReader(mData, mSize).has(offset, jau_sound_table::itemSize(static_cast<u8>(entry >> 24)))) {
    return nullptr;
  }
  return mData + offset;
}

const char* JAUSoundTable::getString(u32 offset) const {
  if (mData == nullptr || offset == 0 || offset >= mSize) {
    return nullptr;
  }
  const char* text = reinterpret_cast<const char*>(mData + offset);
  if (mSize == 0xFFFFFFFF) {
    return text;
  }
  return std::memchr(text, '\0', mSize - offset) != nullptr ? text : nullptr;
}

void JAUSoundNameTable::init(const void* data) {
  mData = nullptr;
  mRoot = 0;
  if (jau_sound_table::hasMagic(data, 16, "BSTN")) {
    mData = static_cast<const u8*>(data);
    JASByteReader(mData, 16).u32At(12, &mRoot);
  }
}

void JAUSoundNameTable::init(const void* data, u32 size) {
  mData = nullptr;
  mRoot = 0;
  if (jau_sound_table::hasMagic(data, size, "BSTN")) {
    mData = static_cast<const u8*>(data);
    JASByteReader(mData, size).u32At(12, &mRoot);
  }
}

u16 JAUSoundAnimation::getNumSounds() const {
  u16 count = 0;
  if (mData == nullptr || !JASByteReader(mData, mSize).u16At(0, &count)) {
    return 0;
  }
  if (mSize != 0xFFFFFFFF) {
    const u32 fit = mSize > kFirstEntry ? (mSize - kFirstEntry) / kEntrySize : 0;
    if (count > fit) {
      count = static_cast<u16>(fit);
    }
  }
  return count;
}

f32 JAUSoundAnimation::getStartFrame(u16 index) const {
  f32 frame = 0.0f;
  JASByteReader(mData, mSize).f32At(kFirstEntry + kEntrySize * static_cast<size_t>(index), &frame);
  return frame;
}

u16 JAUSoundAnimation::getStartSoundIndex(f32 frame) const {
  const u16 count = getNumSounds();
  for (u16 i = 0; i < count; ++i) {
    if (getStartFrame(i) >= frame) {
      return i;
    }
  }
  return count;
}

u16 JAUSoundAnimation::getEndSoundIndex(f32 frame) const {
  const u16 count = getNumSounds();
  for (u16 i = 0; i < count; ++i) {
    if (getStartFrame(i) > frame) {
      return i;
    }
  }
  return count;
}
