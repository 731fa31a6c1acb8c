#include "JStudio/stb-data-parse.h"

#include "JGadget/binary.h"
#include "JStudio/jstudio-be.h"

namespace JStudio {
namespace stb {
namespace data {

const u32 gauDataSize_TEParagraph_data[8] = {0, 1, 2, 4, 8, 16, 32, 64};

bool TParse_TBlock_object::isValid() const { return mSize >= 12 && 12u + be::align4(get_IDSize()) <= mSize; }
u32 TParse_TBlock_object::get_type() const { return be::read32(mBlock + 4); }
u16 TParse_TBlock_object::get_flag() const { return be::read16(mBlock + 8); }
u16 TParse_TBlock_object::get_IDSize() const { return be::read16(mBlock + 10); }
const void* TParse_TBlock_object::get_ID() const { return get_IDSize() == 0 ? nullptr : mBlock + 12; }
const void* TParse_TBlock_object::getContent() const { return mBlock + 12 + be::align4(get_IDSize()); }

bool TParse_TSequence::getData(TSequenceData* out) const {
  if (!be::fits(mAt, 4, mEnd)) {
    return false;
  }
  const u8* at = static_cast<const u8*>(mAt);
  out->head = be::read32(at);
  out->type = static_cast<u8>(out->head >> 24);
  out->value = out->head & 0xFFFFFF;
  out->content = nullptr;
  out->next = at + 4;
  if ((out->type & 0x80) != 0) {
    if (!be::fits(at + 4, out->value, mEnd)) {
      return false;
    }
    out->content = at + 4;
    out->next = at + 4 + out->value;
  }
  if (out->type == 0) {
    out->next = nullptr;
  }
  return true;
}

bool TParse_TParagraph::getData(TParagraphData* out) const {
  const u8* at = static_cast<const u8*>(mAt);
  if (!be::fits(at, 4, mEnd) || ((at[0] & 0x80) != 0 && !be::fits(at, 8, mEnd))) {
    return false;
  }
  const u8* content = static_cast<const u8*>(
      JGadget::binary::parseVariableUInt_16_32_following(at, &out->size, &out->type, nullptr));
  if (!be::fits(content, out->size, mEnd)) {
    return false;
  }
  out->content = out->size == 0 ? nullptr : content;
  const u8* end = static_cast<const u8*>(mEnd);
  const u32 padded = be::align4(out->size);
  out->next = (padded < out->size || padded > static_cast<std::size_t>(end - content)) ? end : content + padded;
  return true;
}

bool TParse_TParagraph_data::getData(TParagraphElements* out) const {
  *out = TParagraphElements();
  const u8* at = static_cast<const u8*>(mAt);
  if (!be::fits(at, 1, mEnd)) {
    return false;
  }
  const u8 description = at[0];
  if (description == 0) {
    return true;
  }
  const u8* elements = at + 1;
  out->count = 1;
  if ((description & 8) != 0) {
    if (!be::fits(at, 2, mEnd)) {
      return false;
    }
    out->count = at[1];
    elements = at + 2;
  }
  out->status = description & ~8u;
  out->content = elements;
  const u32 size = gauDataSize_TEParagraph_data[description & 7];
  if (size != 0) {
    if (!be::fits(elements, size * out->count, mEnd)) {
      return false;
    }
    out->next = elements + size * out->count;
  }
  return true;
}

}  // namespace data
}  // namespace stb
}  // namespace JStudio
