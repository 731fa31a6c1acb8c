#include "JStudio/fvb.h"

#include <cstring>

#include "JStudio/jstudio-be.h"
#include "JStudio/stb-data-parse.h"

namespace JStudio {
namespace fvb {

namespace {

struct FvbCompositeOperation {
  TFunctionValue_composite::TComposite function;
  bool floatDatum;
};

// Indexed by the file's operation number; 0 has no operation.
const FvbCompositeOperation fvb_compositeOperations[8] = {
    {nullptr, false},
    {TFunctionValue_composite::composite_raw, false},
    {TFunctionValue_composite::composite_index, false},
    {TFunctionValue_composite::composite_parameter, true},
    {TFunctionValue_composite::composite_add, true},
    {TFunctionValue_composite::composite_subtract, true},
    {TFunctionValue_composite::composite_multiply, true},
    {TFunctionValue_composite::composite_divide, true},
};

// count big-endian floats at content into native order, when they fit in size bytes.
bool fvb_copyFloats(std::vector<f32>* out, const u8* content, u32 size, u64 count) {
  if (count > size / 4) {
    return false;
  }
  out->resize(static_cast<std::size_t>(count));
  for (u32 i = 0; i < count; ++i) {
    (*out)[i] = be::readF32(content + i * 4);
  }
  return true;
}

}  // namespace

namespace data {

bool TParse_TBlock::isValid() const { return mSize >= 8 && 8u + be::align4(get_IDSize()) <= mSize; }
u16 TParse_TBlock::get_type() const { return be::read16(mBlock + 4); }
u16 TParse_TBlock::get_IDSize() const { return be::read16(mBlock + 6); }
const void* TParse_TBlock::get_ID() const { return get_IDSize() == 0 ? nullptr : mBlock + 8; }
const void* TParse_TBlock::getContent() const { return mBlock + 8 + be::align4(get_IDSize()); }

}  // namespace data

TObject::TObject(const data::TParse_TBlock& block, TFunctionValue* function)
    : mID(block.get_ID(), block.get_IDSize()), mFunction(function) {
  mVoru.mOwner = this;
}

TObject::~TObject() {}

bool TObject::prepare(const data::TParse_TBlock& block, TControl* control) {
  const void* at = block.getContent();
  const void* end = block.getBlockEnd();
  const TFunctionValueAttributeSet set = mFunction->getAttributeSet();
  while (at < end) {
    stb::data::TParagraphData paragraph;
    if (!stb::data::TParse_TParagraph(at, end).getData(&paragraph)) {
      return false;
    }
    const u8* content = static_cast<const u8*>(paragraph.content);
    const u32 size = paragraph.size;
    if (paragraph.type == 0) {
      break;
    }
    switch (paragraph.type) {
      case 1:
        if (!prepare_data_(content, size, control)) {
          return false;
        }
        break;
      case 16:
        if (set.refer != nullptr && size >= 4) {
          const u32 count = be::read32(content);
          const u8* name = content + 4;
          const u8* contentEnd = content + size;
          for (u32 i = 0; i < count && be::fits(name, 4, contentEnd); ++i) {
            const u32 length = be::read32(name);
            if (!be::fits(name + 4, length, contentEnd)) {
              break;
            }
            TObject* found = control->getObject(name + 4, length);
            if (found != nullptr && !refer_append_(set.refer, found)) {
              return false;
            }
            const u32 padded = be::align4(length);
            if (padded < length || !be::fits(name + 4, padded, contentEnd)) {
              break;
            }
            name += 4 + padded;
          }
        }
        break;
      case 17:
        if (set.refer != nullptr && size >= 4) {
          const u32 count = be::read32(content);
          for (u32 i = 0; i < count && i < (size - 4) / 4; ++i) {
            TObject* found = control->getObject_index(be::read32(content + 4 + i * 4));
            if (found != nullptr && !refer_append_(set.refer, found)) {
              return false;
            }
          }
        }
        break;
      case 18:
        if (set.range != nullptr && size >= 8) {
          set.range->range_set(be::readF32(content), be::readF32(content + 4));
        }
        break;
      case 19:
        if (set.range != nullptr && size >= 4) {
          set.range->range_setProgress(content[3]);
        }
        break;
      case 20:
        if (set.range != nullptr && size >= 4) {
          set.range->range_setAdjust(content[3]);
        }
        break;
      case 21:
        if (set.range != nullptr && size >= 4) {
          set.range->range_setOutside(be::read16(content), be::read16(content + 2));
        }
        break;
      case 22:
        if (set.interpolate != nullptr && size >= 4) {
          set.interpolate->interpolate_set(be::read32(content));
        }
        break;
      default:
        break;
    }
    at = paragraph.next;
  }
  mFunction->prepare();
  return true;
}

bool TObject::refer_append_(TFunctionValueAttribute_refer* refer, TObject* found) {
  // Deep or widely shared references would make one evaluation run without end.
  mEvaluationCost += found->mEvaluationCost;
  if (mEvaluationCost > scuEvaluationCostLimit) {
    return false;
  }
  refer->refer_append(found->referFunctionValue());
  return true;
}

bool TObject_composite::prepare_data_(const void* content, u32 size, TControl* /*control*/) {
  if (size < 8) {
    return false;
  }
  const u32 operation = be::read32(content);
  if (operation < 1 || operation > 7) {
    return false;
  }
  const u8* datum = static_cast<const u8*>(content) + 4;
  TFunctionValue_composite::TData data;
  if (fvb_compositeOperations[operation].floatDatum) {
    data.f32data = be::readF32(datum);
  } else {
    data.u32data = be::read32(datum);
  }
  mValue.data_set(fvb_compositeOperations[operation].function, data);
  return true;
}

bool TObject_constant::prepare_data_(const void* content, u32 size, TControl* /*control*/) {
  if (size < 4) {
    return false;
  }
  mValue.data_set(be::readF32(content));
  return true;
}

bool TObject_transition::prepare_data_(const void* content, u32 size, TControl* /*control*/) {
  if (size < 8) {
    return false;
  }
  const u8* p = static_cast<const u8*>(content);
  mValue.data_set(be::readF32(p), be::readF32(p + 4));
  return true;
}

bool TObject_list::prepare_data_(const void* content, u32 size, TControl* /*control*/) {
  if (size < 8) {
    return false;
  }
  const u8* p = static_cast<const u8*>(content);
  if (!fvb_copyFloats(&mData, p + 8, size - 8, be::read32(p + 4))) {
    return false;
  }
  mValue.data_setInterval(be::readF32(p));
  mValue.data_set(mData.data(), static_cast<u32>(mData.size()));
  return true;
}

bool TObject_list_parameter::prepare_data_(const void* content, u32 size, TControl* /*control*/) {
  if (size < 4) {
    return false;
  }
  const u8* p = static_cast<const u8*>(content);
  const u32 count = be::read32(p);
  if (!fvb_copyFloats(&mData, p + 4, size - 4, static_cast<u64>(count) * 2)) {
    return false;
  }
  mValue.data_set(mData.data(), count);
  return true;
}

bool TObject_hermite::prepare_data_(const void* content, u32 size, TControl* /*control*/) {
  if (size < 4) {
    return false;
  }
  const u8* p = static_cast<const u8*>(content);
  const u32 word = be::read32(p);
  const u32 floats = word >> 28;
  const u32 count = word & 0x0FFFFFFF;
  if (floats != 3 && floats != 4) {
    return false;
  }
  if (!fvb_copyFloats(&mData, p + 4, size - 4, static_cast<u64>(count) * floats)) {
    return false;
  }
  mValue.data_set(mData.data(), count, floats);
  return true;
}

TFactory::~TFactory() {}

TObject* TFactory::create(const data::TParse_TBlock& block) {
  switch (block.get_type()) {
    case TFunctionValue::TYPE_COMPOSITE:
      return new TObject_composite(block);
    case TFunctionValue::TYPE_CONSTANT:
      return new TObject_constant(block);
    case TFunctionValue::TYPE_TRANSITION:
      return new TObject_transition(block);
    case TFunctionValue::TYPE_LIST:
      return new TObject_list(block);
    case TFunctionValue::TYPE_LIST_PARAMETER:
      return new TObject_list_parameter(block);
    case TFunctionValue::TYPE_HERMITE:
      return new TObject_hermite(block);
    default:
      return nullptr;
  }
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
  const u16 version = be::read16(header + 6);
  return std::memcmp(header, "FVB\0", 4) == 0 && header[4] == 0xFE && header[5] == 0xFF && version >= 2 &&
         version <= 256;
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
  if (!object->prepare(block, mControl)) {
    factory->destroy(object);
    return false;
  }
  mControl->appendObject(object);
  return true;
}

}  // namespace fvb
}  // namespace JStudio
