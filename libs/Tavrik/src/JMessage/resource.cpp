#include "JMessage/resource.h"

#include <cstring>

#include "JMessage/jmessage-be.h"
#include "JMessage/locale.h"

namespace JMessage {

TResource::~TResource() {}

u16 TResource::getGroupID() const { return mINF1 == nullptr ? 0xFFFF : be::read16(mINF1 + 12); }

u16 TResource::getMessageEntryNumber() const { return mINF1 == nullptr ? 0 : be::read16(mINF1 + 8); }

u16 TResource::getMessageEntrySize() const { return mINF1 == nullptr ? 0 : be::read16(mINF1 + 10); }

const void* TResource::getMessageEntry_messageIndex(u32 index) const {
  if (index >= getMessageEntryNumber()) {
    return nullptr;
  }
  return mINF1 + 16 + index * getMessageEntrySize();
}

const char* TResource::getMessageText_messageEntry(const void* entry) const {
  if (entry == nullptr || mDAT1 == nullptr) {
    return nullptr;
  }
  const u32 offset = be::read32(entry);
  if (offset >= mDAT1Size) {
    return nullptr;
  }
  return mDAT1 + offset;
}

const char* TResource::getMessageText_messageIndex(u32 index) const {
  return getMessageText_messageEntry(getMessageEntry_messageIndex(index));
}

bool TResource::isTextData(const char* at) const {
  return mDAT1 != nullptr && at >= mDAT1 && at <= mDAT1 + mDAT1Size;
}

u16 TResource::toMessageIndex_messageID(u32 id, u32 subId, bool* valid) const {
  if (mMID1 == nullptr) {
    return 0xFFFF;
  }
  const u8 format = mMID1[11];
  u32 key;
  bool ok;
  switch (format) {
    case 0:
      key = id;
      ok = subId == 0;
      break;
    case 1:
      key = id * 0x100 + (subId & 0xFF);
      ok = id < 0x1000000 && subId < 0x100;
      break;
    case 2:
      key = id * 0x10000 + (subId & 0xFFFF);
      ok = id < 0x10000 && subId < 0x10000;
      break;
    case 3:
      key = id * 0x1000000 + (subId & 0xFFFFFF);
      ok = id < 0x100 && subId < 0x1000000;
      break;
    case 4:
      key = subId;
      ok = id == 0;
      break;
    default:
      return 0xFFFF;
  }
  if (valid != nullptr) {
    *valid = ok;
  }
  if (key == 0xFFFFFFFF) {
    return 0xFFFF;
  }
  const u32 count = be::read16(mMID1 + 8);
  const u8* ids = mMID1 + 16;
  if (mMID1[10] >= 0x10) {
    u32 low = 0;
    u32 high = count;
    while (low < high) {
      const u32 middle = low + (high - low) / 2;
      if (be::read32(ids + middle * 4) < key) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low < count && be::read32(ids + low * 4) == key ? static_cast<u16>(low) : 0xFFFF;
  }
  for (u32 i = 0; i < count; ++i) {
    if (be::read32(ids + i * 4) == key) {
      return static_cast<u16>(i);
    }
  }
  return 0xFFFF;
}

TResourceContainer::TCResource::~TCResource() { Destroy_all(); }

TResource* TResourceContainer::TCResource::Do_create() { return new TResource(); }

void TResourceContainer::TCResource::Do_destroy(TResource* resource) { delete resource; }

TResource* TResourceContainer::TCResource::Create() {
  TResource* resource = Do_create();
  if (resource != nullptr) {
    mList.Insert(mList.end(), &resource->mLink);
  }
  return resource;
}

void TResourceContainer::TCResource::Destroy(TResource* resource) {
  mList.Erase(&resource->mLink);
  Do_destroy(resource);
}

void TResourceContainer::TCResource::Destroy_all() {
  while (!mList.empty()) {
    Destroy(static_cast<TResource::TLink*>(mList.begin())->mOwner);
  }
}

TResource* TResourceContainer::TCResource::Get_groupID(u32 group) {
  for (JGadget::TVoruListNode* node = mList.begin(); node != mList.end(); node = node->mNext) {
    TResource* resource = static_cast<TResource::TLink*>(node)->mOwner;
    if (resource->hasGroupID() && resource->getGroupID() == (group & 0xFFFF)) {
      return resource;
    }
  }
  return nullptr;
}

TResource* TResourceContainer::TCResource::next(const TResource* resource) {
  JGadget::TVoruListNode* node = resource == nullptr ? mList.begin() : resource->mLink.mNext;
  return node == mList.end() ? nullptr : static_cast<TResource::TLink*>(node)->mOwner;
}

const TParseCharacter TResourceContainer::sapfnParseCharacter_[5] = {
    nullptr,
    &locale::parseCharacter_1Byte,
    &locale::parseCharacter_2Byte,
    &locale::parseCharacter_ShiftJIS,
    &locale::parseCharacter_UTF8,
};

TResourceContainer::TResourceContainer(TCResource* resources)
    : mResources(resources != nullptr ? resources : &mOwnResources) {}

TResourceContainer::~TResourceContainer() {}

void TResourceContainer::setEncoding(u8 encoding) {
  if (encoding == 0) {
    mEncoding = 0;
    mParseCharacter = nullptr;
    return;
  }
  setEncoding_(encoding);
}

void TResourceContainer::setEncoding_(u8 encoding) {
  mEncoding = encoding;
  mParseCharacter = encoding <= 4 ? sapfnParseCharacter_[encoding] : nullptr;
}

const char* TResourceContainer::getTextDataEnd(const char* text) const {
  if (text == nullptr) {
    return nullptr;
  }
  TCResource& resources = *mResources;
  for (TResource* resource = resources.next(nullptr); resource != nullptr; resource = resources.next(resource)) {
    if (resource->isTextData(text)) {
      return resource->getTextDataEnd();
    }
  }
  return nullptr;
}

TParse::~TParse() {}

bool TParse::parseHeader_next(const void** data, u32* blockCount, u32 flags) {
  const u8* header = static_cast<const u8*>(*data);
  *blockCount = 0;
  if (!isInside(header, 32)) {
    return false;
  }
  if (std::memcmp(header, "MESG", 4) != 0 || std::memcmp(header + 4, "bmg1", 4) != 0) {
    return false;
  }
  *data = header + 32;
  u32 count = be::read32(header + 12);
  if (getDataEnd() != nullptr) {
    // Each block takes at least its 8-byte frame.
    const u32 room = static_cast<u32>(static_cast<const u8*>(getDataEnd()) - (header + 32));
    if (count > room / 8) {
      count = room / 8;
    }
  }
  *blockCount = count;
  const u8 encoding = header[16];
  if (encoding != 0) {
    if (!mContainer->isEncodingSettable(encoding)) {
      *blockCount = 0;
      return false;
    }
    mContainer->setEncoding(encoding);
  }
  mResource = nullptr;
  if ((flags & 0x10) != 0) {
    return true;
  }
  mResource = mContainer->getResourceContainer().Create();
  if (mResource == nullptr) {
    return (flags & 0x20) != 0;
  }
  mResource->mHeader = header;
  return true;
}

bool TParse::parseBlock_next(const void** data, u32* blockSize, u32 flags) {
  const u8* block = static_cast<const u8*>(*data);
  *blockSize = 0;
  if (!isInside(block, 8)) {
    return false;
  }
  const u32 size = be::read32(block + 4);
  *blockSize = size;
  if (size < 8 || !isInside(block, size)) {
    return false;
  }
  *data = block + size;
  const u32 tag = be::read32(block);
  TResource* resource = mResource;
  switch (tag) {
    case 0x494E4631: {  // INF1
      if (size < 16) {
        return false;
      }
      const u32 count = be::read16(block + 8);
      const u32 entrySize = be::read16(block + 10);
      if (entrySize < 4 || count * entrySize > size - 16) {
        return false;
      }
      if (resource != nullptr) {
        resource->mINF1 = block;
        resource->mINF1Size = size;
      }
      return true;
    }
    case 0x44415431:  // DAT1
      if (resource != nullptr) {
        if ((flags & 0x80) != 0 && resource->hasGroupID()) {
          TResourceContainer::TCResource& resources = mContainer->getResourceContainer();
          const u16 group = resource->getGroupID();
          TResource* other = resources.next(nullptr);
          while (other != nullptr) {
            TResource* following = resources.next(other);
            if (other != resource && other->hasGroupID() && other->getGroupID() == group) {
              resources.Destroy(other);
            }
            other = following;
          }
        }
        resource->mDAT1 = reinterpret_cast<const char*>(block + 8);
        resource->mDAT1Size = size - 8;
      }
      return true;
    case 0x53545231:  // STR1
      if (resource != nullptr) {
        resource->mSTR1 = block + 8;
        resource->mSTR1Size = size - 8;
      }
      return true;
    case 0x4D494431: {  // MID1
      if (size < 16 || be::read16(block + 8) * 4u > size - 16) {
        return false;
      }
      if (resource != nullptr) {
        resource->mMID1 = block;
        resource->mMID1Size = size;
      }
      return true;
    }
    case 0x464C5731:  // FLW1
    case 0x464C4931:  // FLI1
      return true;
    default:
      return (flags & 0x40) != 0;
  }
}

}  // namespace JMessage
