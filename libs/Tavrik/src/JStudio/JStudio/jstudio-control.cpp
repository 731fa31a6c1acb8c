#include "JStudio/jstudio-control.h"

#include <cstring>

#include "JStudio/jstudio-be.h"

namespace JStudio {

TControl::TControl() {
  const math::TVec3 zero;
  transformOnSet_setOrigin_TxyzRy(zero, 0);
  transformOnGet_setOrigin_TxyzRy(zero, 0);
}

TControl::~TControl() {}

void TControl::setFactory(TFactory* factory) {
  stb::TControl::setFactory(factory);
  mFvbControl.setFactory(factory);
  mCtbControl.setFactory(factory);
}

bool TControl::transformOnSet_setOrigin_TxyzRy(const math::TVec3& translation, f32 angle) {
  mOnSetOrigin = translation;
  mOnSetAngle = angle;
  math::getTransformation_TxyzRy(mOnSetMatrix, translation, angle);
  return true;
}

bool TControl::transformOnGet_setOrigin_TxyzRy(const math::TVec3& translation, f32 angle) {
  mOnGetOrigin = translation;
  mOnGetAngle = angle;
  math::getTransformation_TxyzRy_inverse(mOnGetMatrix, translation, angle);
  return true;
}

bool TControl::transform_setOrigin_ctb(const ctb::TObject& object) {
  if (object.getScheme() != 1) {
    return false;
  }
  const u8* data = static_cast<const u8*>(object.getData());
  math::TVec3 origin;
  origin.x = be::readF32(data);
  origin.y = be::readF32(data + 4);
  origin.z = be::readF32(data + 8);
  const f32 angle = be::readF32(data + 12);
  transformOnSet_setOrigin_TxyzRy(origin, angle);
  transformOnGet_setOrigin_TxyzRy(origin, angle);
  return true;
}

bool TControl::transform_setOrigin_ctb_index(u32 index) {
  const ctb::TObject* object = mCtbControl.getObject_index(index);
  if (object == nullptr) {
    return false;
  }
  transform_setOrigin_ctb(*object);
  return true;
}

TCreateObject::~TCreateObject() {}

TFactory::~TFactory() {
  while (!mCreators.empty()) {
    mCreators.Erase(mCreators.begin());
  }
}

void TFactory::appendCreateObject(TCreateObject* creator) { mCreators.Insert(mCreators.end(), &creator->mVoru); }

stb::TObject* TFactory::create(const stb::data::TParse_TBlock_object& block) {
  for (JGadget::TVoruListNode* node = mCreators.begin(); node != mCreators.end(); node = node->mNext) {
    stb::TObject* object = nullptr;
    if (static_cast<TCreateObject::TVoru*>(node)->mOwner->create(&object, block)) {
      return object;
    }
  }
  return nullptr;
}

TParse::~TParse() {}

bool TParse::parseHeader(const void* header, u32 flags) {
  const u8* p = static_cast<const u8*>(header);
  const u16 version = be::read16(p + 30);
  if (std::memcmp(p + 16, "jstudio", 8) != 0 || version < 2 || version > 6) {
    return false;
  }
  if ((flags & 0x100) == 0) {
    TControl* control = getControl();
    const math::TVec3 zero;
    control->transformOnSet_setOrigin_TxyzRy(zero, 0);
    control->transformOnGet_setOrigin_TxyzRy(zero, 0);
    control->transform_enable(false);
  }
  return true;
}

bool TParse::parseBlock_block(const void* block, u32 size, u32 flags) {
  const u8* p = static_cast<const u8*>(block);
  const u32 type = be::read32(p + 4);
  if (type == 0x4A465642) {
    return parseBlock_block_fvb_(p + 8, size - 8, flags);
  }
  if (type == 0x4A435442) {
    return parseBlock_block_ctb_(p + 8, size - 8, flags);
  }
  return stb::TParse::parseBlock_block(block, size, flags);
}

bool TParse::parseBlock_block_fvb_(const void* content, u32 size, u32 flags) {
  fvb::TParse parse(&getControl()->fvb_referControl());
  const void* at = content;
  return parse.parse_next(&at, size, flags & 0x7F);
}

bool TParse::parseBlock_block_ctb_(const void* content, u32 size, u32 flags) {
  TControl* control = getControl();
  ctb::TParse parse(&control->ctb_referControl());
  const void* at = content;
  if (!parse.parse_next(&at, size, flags & 0x7F)) {
    return false;
  }
  if ((flags & 0x200) != 0) {
    return true;
  }
  if (!control->transform_setOrigin_ctb_index(0)) {
    return false;
  }
  control->transform_enable(true);
  return true;
}

}  // namespace JStudio
