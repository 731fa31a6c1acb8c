#include "JStudio/ctb.h"

#include <cstring>

#include "JStudio/jstudio-be.h"

namespace JStudio {
namespace ctb {

namespace data {

bool TParse_TBlock::isValid() const { return mSize >= 8 && 8u + be::align4(get_IDSize()) <= mSize; }
u16 TParse_TBlock::get_scheme() const { return be::read16(mBlock + 4); }
u16 TParse_TBlock::get_IDSize() const { return be::read16(mBlock + 6); }
const void* TParse_TBlock::get_ID() const { return get_IDSize() == 0 ? nullptr : mBlock + 8; }
const void* TParse_TBlock::getContent() const { return mBlock + 8 + be::align4(get_IDSize()); }
u32 TParse_TBlock::getContentSize() const { return mSize - 8 - be::align4(get_IDSize()); }

}  // namespace data

TObject::~TObject() {}

TObject_TxyzRy::TObject_TxyzRy(const data::TParse_TBlock& block)
    : TObject(block.get_ID(), block.get_IDSize(), block.getContent()) {}

TFactory::~TFactory() {}

TObject* TFactory::create(const data::TParse_TBlock& block) {
  // The placement's four floats must lie inside the block.
  if (block.get_scheme() != 1 || block.getContentSize() < 16) {
    return nullptr;
  }
  return new TObject_TxyzRy(block);
}

void TFactory::destroy(TObject* object) { delete object; }

TControl::~TControl() {}

void TControl::appendObject(TObject* object) { mObjects.Insert(mObjects.end(), &object->mVoru); }

void TControl::removeObject(TObject* object) { mObjects.Erase(&object->mVoru); }

void TControl::destroyObject(TObject* object) {
  removeObject(object);
  if (mFactory != nullptr) {
    mFactory->destroy(object);
  } else {
    delete object;
  }
}

void TControl::destroyObject_all() {
  while (!mObjects.empty()) {
    destroyObject(static_cast<TObjectVoru*>(mObjects.mSentinel.mPrev)->mOwner);
  }
}

TObject* TControl::getObject(const void* id, u32 idSize) {
  const object::TIDData wanted(id, idSize);
  for (JGadget::TVoruListNode* node = mObjects.begin(); node != mObjects.end(); node = node->mNext) {
    TObject* object = static_cast<TObjectVoru*>(node)->mOwner;
    if (object::TIDData::isEqual(object->getIDData(), wanted)) {
      return object;
    }
  }
  return nullptr;
}

TObject* TControl::getObject_index(u32 index) {
  if (index >= mObjects.size()) {
    return nullptr;
  }
  JGadget::TVoruListNode* node = mObjects.begin();
  for (u32 i = 0; i < index; ++i) {
    node = node->mNext;
  }
  return static_cast<TObjectVoru*>(node)->mOwner;
}

TParse::~TParse() {}

bool TParse::parseHeader_next(const void** data, u32* blockCount, u32 /*flags*/) {
  const u8* header = static_cast<const u8*>(*data);
  if (!isInside(header, 16)) {
    return false;
  }
  *data = header + 16;
  *blockCount = be::read32(header + 12);
  if (getDataEnd() != nullptr) {
    const u32 room = static_cast<u32>(static_cast<const u8*>(getDataEnd()) - (header + 16));
    if (*blockCount > room / 8) {
      *blockCount = 0;
      return false;
    }
  }
  return std::memcmp(header, "CTB\0", 4) == 0 && header[4] == 0xFE && header[5] == 0xFF &&
         be::read16(header + 6) == 1;
}

bool TParse::parseBlock_next(const void** data, u32* blockSize, u32 flags) {
  const u8* at = static_cast<const u8*>(*data);
  if (!isInside(at, 8)) {
    return false;
  }
  const u32 size = be::read32(at);
  *blockSize = size;
  if (size < 8 || !isInside(at, size)) {
    return false;
  }
  *data = at + size;
  const data::TParse_TBlock block(at, size);
  if (!block.isValid()) {
    return false;
  }
  if ((flags & 0x10) != 0 && mControl->getObject(block.get_ID(), block.get_IDSize()) != nullptr) {
    return true;
  }
  if ((flags & 0x20) != 0) {
    return true;
  }
  TFactory* factory = mControl->getFactory();
  if (factory == nullptr) {
    return false;
  }
  TObject* object = factory->create(block);
  if (object == nullptr) {
    return (flags & 0x40) != 0;
  }
  mControl->appendObject(object);
  return true;
}

}  // namespace ctb
}  // namespace JStudio
