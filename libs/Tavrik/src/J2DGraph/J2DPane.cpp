#include "J2DGraph/J2DPane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DScreen.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTResource.h"
#include "narwick/gx.h"

namespace j2d_pane {

constexpr u32 kPaneKind = 0x50414E31;  // "PAN1"
constexpr f32 kDegToRad = 0.017453292f;
constexpr s32 kBlockHeader = 8;
constexpr s32 kPaneExSize = 72;
constexpr s32 kPaneV1Fields = 0x1D;  // header and the longest set of version-1 pane fields

JGeometry::TBox2<f32> g_sharedBounds;

Vec box_corner(const JGeometry::TBox2<f32>& box, u8 corner) {
  Vec v;
  v.x = (corner & 1) != 0 ? box.f.x : box.i.x;
  v.y = corner >= 2 ? box.f.y : box.i.y;
  v.z = 0.0f;
  return v;
}

Vec transform(const Mtx m, const Vec& v) {
  Vec out;
  C_MTXMultVec(m, &v, &out);
  return out;
}

// Offset of the anchor from the left or top edge for a column or row of the base position.
f32 anchor_offset(u8 part, f32 extent) {
  switch (part) {
    case 1:
      return extent / 2.0f;
    case 2:
      return extent;
    default:
      return 0.0f;
  }
}

}  // namespace j2d_pane

namespace j2d_be {
f32 f32_at(const u8* p) {
  const u32 bits = u32_at(p);
  f32 value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}
}  // namespace j2d_be

J2DPane::J2DPane() : mPaneTree(this), mTransformAnm(nullptr) {
  mKind = j2d_pane::kPaneKind;
  mTag = 0;
  mUserInfo = 0;
  mVisible = 1;
  mBounds = {{0.0f, 0.0f}, {0.0f, 0.0f}};
  mGlobalBounds = mBounds;
  mClipRect = mBounds;
  mTranslateX = mTranslateY = 0.0f;
  clearMatrices();
  initiate();
}

J2DPane::J2DPane(J2DPane* parent, bool visible, u64 tag, const JGeometry::TBox2<f32>& box)
    : mPaneTree(this), mTransformAnm(nullptr) {
  clearMatrices();
  initialize(parent, visible, tag, box);
}

J2DPane::J2DPane(u64 tag, const JGeometry::TBox2<f32>& box) : mPaneTree(this), mTransformAnm(nullptr) {
  clearMatrices();
  initialize(tag, box);
}

J2DPane::J2DPane(J2DPane* parent, JSURandomInputStream* stream, u8 isVersion2)
    : mPaneTree(this), mTransformAnm(nullptr) {
  clearMatrices();
  const s32 start = stream->getPosition();
  u32 tag = 0;
  s32 size = 0;
  readBlockHeader(stream, &tag, &size);
  mKind = tag;
  if (isVersion2 != 0) {
    makePaneExStream(parent, stream);
  } else {
    makePaneStream(parent, stream);
  }
  stream->seek(start + size, JSUStreamSeekFrom_SET);
  calcMtx();
}

void J2DPane::clearMatrices() {
  // A pane outside a tree keeps an identity local matrix until it is placed; nothing is drawn yet, so every
  // drawn corner is at the origin.
  C_MTXIdentity(mPositionMtx);
  std::memset(mGlobalMtx, 0, sizeof(mGlobalMtx));
  mGlobalBounds = mClipRect = JGeometry::TBox2<f32>{{0.0f, 0.0f}, {0.0f, 0.0f}};
}

void J2DPane::readBlockHeader(JSURandomInputStream* stream, u32* tag, s32* size) {
  std::array<u8, j2d_pane::kBlockHeader> header{};
  stream->peek(header.data(), j2d_pane::kBlockHeader);
  *tag = j2d_be::u32_at(header.data());
  // A block always moves the reader past its header and never past the data.
  const s32 available = stream->getLength() - stream->getPosition();
  const u32 stored = j2d_be::u32_at(header.data() + 4);
  *size = static_cast<s32>(std::clamp<u32>(stored, j2d_pane::kBlockHeader,
                                           static_cast<u32>(std::max(available, j2d_pane::kBlockHeader))));
}

std::vector<u8> J2DPane::copyBlock(JSURandomInputStream* stream) {
  u32 tag = 0;
  s32 size = 0;
  readBlockHeader(stream, &tag, &size);
  std::vector<u8> block(static_cast<size_t>(size));
  block.resize(static_cast<size_t>(std::max(0, stream->read(block.data(), size))));
  return block;
}

void J2DPane::initialize(J2DPane* parent, bool visible, u64 tag, const JGeometry::TBox2<f32>& box) {
  mKind = j2d_pane::kPaneKind;
  mVisible = visible ? 1 : 0;
  mTag = tag;
  mUserInfo = 0;
  mBounds = box;
  mGlobalBounds = box;
  mClipRect = box;
  mTranslateX = mTranslateY = 0.0f;
  if (parent != nullptr) {
    parent->mPaneTree.appendChild(&mPaneTree);
  }
  initiate();
  changeUseTrans(parent);
  calcMtx();
}

void J2DPane::initialize(u64 tag, const JGeometry::TBox2<f32>& box) { initialize(nullptr, true, tag, box); }

void J2DPane::initiate() {
  mId = 0xFFFF;
  mBasePosition = 0;
  mRotateX = mRotateY = mRotateZ = 0.0f;
  mRotateOffsetX = mRotateOffsetY = 0.0f;
  mScaleX = mScaleY = 1.0f;
  mCullMode = GX_CULL_NONE;
  mAlpha = 255;
  mColorAlpha = 255;
  mInheritAlpha = 1;
  mConnectParent = 0;
  mRotateAxis = ROTATE_Z;
  calcMtx();
}

void J2DPane::makePaneStream(J2DPane* parent, JSURandomInputStream* stream) {
  const s32 start = stream->getPosition();
  u32 tag = 0;
  s32 size = 0;
  readBlockHeader(stream, &tag, &size);
  // Fields beyond the block keep their defaults.
  std::array<u8, j2d_pane::kPaneV1Fields> body{};
  const s32 stored = std::min(size, j2d_pane::kPaneV1Fields);
  stream->read(body.data(), stored);
  const u8 count = body[8];
  s32 end = 0x18;
  mVisible = body[9] != 0 ? 1 : 0;
  mTag = j2d_be::u32_at(&body[0x0C]);
  const f32 x = static_cast<s16>(j2d_be::u16_at(&body[0x10]));
  const f32 y = static_cast<s16>(j2d_be::u16_at(&body[0x12]));
  const f32 width = static_cast<s16>(j2d_be::u16_at(&body[0x14]));
  const f32 height = static_cast<s16>(j2d_be::u16_at(&body[0x16]));
  mBounds = {{x, y}, {x + width, y + height}};
  mRotateZ = 0.0f;
  mBasePosition = 0;
  mAlpha = 255;
  mInheritAlpha = 1;
  if (count > 6) {
    mRotateZ = j2d_be::u16_at(&body[0x18]);
    end = 0x1A;
  }
  if (count > 7) {
    mBasePosition = body[0x1A];
    end = 0x1B;
  }
  if (count > 8) {
    mAlpha = body[0x1B];
    end = 0x1C;
  }
  if (count > 9) {
    mInheritAlpha = body[0x1C] != 0 ? 1 : 0;
    end = 0x1D;
  }
  end = std::min(end, size);
  // The next field starts at a multiple of 4 from the start of the data.
  stream->seek(start + end, JSUStreamSeekFrom_SET);
  stream->align(4);
  if (stream->getPosition() > start + size) {
    stream->seek(start + size, JSUStreamSeekFrom_SET);
  }
  mRotateOffsetX = mRotateOffsetY = 0.0f;
  mRotateX = mRotateY = 0.0f;
  if (parent != nullptr) {
    parent->mPaneTree.appendChild(&mPaneTree);
  }
  mCullMode = GX_CULL_NONE;
  mColorAlpha = 255;
  mConnectParent = 0;
  mId = 0xFFFF;
  mScaleX = mScaleY = 1.0f;
  mUserInfo = 0;
  mRotateAxis = ROTATE_Z;
  mTranslateX = mTranslateY = 0.0f;
  changeUseTrans(parent);
  calcMtx();
}

void J2DPane::makePaneExStream(J2DPane* parent, JSURandomInputStream* stream) {
  const s32 start = stream->getPosition();
  u32 tag = 0;
  s32 size = 0;
  readBlockHeader(stream, &tag, &size);
  std::array<u8, j2d_pane::kPaneExSize> body{};
  stream->read(body.data(), std::min(size, j2d_pane::kPaneExSize));
  stream->seek(start + size, JSUStreamSeekFrom_SET);
  mId = j2d_be::u16_at(&body[0x0A]);
  mVisible = body[0x0C] != 0 ? 1 : 0;
  mBasePosition = body[0x0D];
  mTag = j2d_be::u64_at(&body[0x10]);
  mUserInfo = j2d_be::u64_at(&body[0x18]);
  const f32 width = j2d_be::f32_at(&body[0x20]);
  const f32 height = j2d_be::f32_at(&body[0x24]);
  mScaleX = j2d_be::f32_at(&body[0x28]);
  mScaleY = j2d_be::f32_at(&body[0x2C]);
  mRotateX = j2d_be::f32_at(&body[0x30]);
  mRotateY = j2d_be::f32_at(&body[0x34]);
  mRotateZ = j2d_be::f32_at(&body[0x38]);
  mTranslateX = j2d_be::f32_at(&body[0x3C]);
  mTranslateY = j2d_be::f32_at(&body[0x40]);
  mRotateOffsetX = j2d_pane::anchor_offset(mBasePosition % 3, width);
  mRotateOffsetY = j2d_pane::anchor_offset(mBasePosition / 3, height);
  mBounds = {{-mRotateOffsetX, -mRotateOffsetY}, {width - mRotateOffsetX, height - mRotateOffsetY}};
  if (parent != nullptr) {
    parent->mPaneTree.appendChild(&mPaneTree);
  }
  mAlpha = 255;
  mInheritAlpha = 0;
  mCullMode = GX_CULL_NONE;
  mColorAlpha = 255;
  mConnectParent = 0;
  mRotateAxis = ROTATE_Z;
  calcMtx();
}

void J2DPane::changeUseTrans(J2DPane* parent) {
  const f32 w = mBounds.f.x - mBounds.i.x;
  const f32 h = mBounds.f.y - mBounds.i.y;
  mRotateOffsetX = j2d_pane::anchor_offset(mBasePosition % 3, w);
  mRotateOffsetY = j2d_pane::anchor_offset(mBasePosition / 3, h);
  const f32 tx = mBounds.i.x + mRotateOffsetX;
  const f32 ty = mBounds.i.y + mRotateOffsetY;
  mTranslateX = tx;
  mTranslateY = ty;
  mBounds = {{mBounds.i.x - tx, mBounds.i.y - ty}, {mBounds.f.x - tx, mBounds.f.y - ty}};
  if (parent != nullptr) {
    mTranslateX -= j2d_pane::anchor_offset(parent->mBasePosition % 3, parent->getWidth());
    mTranslateY -= j2d_pane::anchor_offset(parent->mBasePosition / 3, parent->getHeight());
  }
}

J2DPane::~J2DPane() {
  while (J2DPane* child = getFirstChildPane()) {
    delete child;
  }
}

const J2DAnmTransform* J2DPane::animationTransform(const J2DAnmTransform* anm) {
  const J2DAnmTransform* effective = mTransformAnm != nullptr ? mTransformAnm : anm;
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    child->animationTransform(effective);
  }
  updateTransform(effective);
  return effective;
}

const J2DAnmTransform* J2DPane::animationPane(const J2DAnmTransform* anm) {
  const J2DAnmTransform* effective = mTransformAnm != nullptr ? mTransformAnm : anm;
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    child->animationPane(effective);
  }
  updateTransform(effective);
  return effective;
}

void J2DPane::animationTransform() {
  if (mTransformAnm != nullptr) {
    animationTransform(mTransformAnm);
  }
}

void J2DPane::updateTransform(const J2DAnmTransform* anm) {
  if (mId == 0xFFFF || anm == nullptr) {
    return;
  }
  J3DTransformInfo info{};
  anm->getTransform(mId, &info);
  const auto degrees = [](s16 angle) { return static_cast<f32>(static_cast<u16>(angle)) * 360.0f / 65535.0f; };
  mScaleX = info.mScale.x;
  mScaleY = info.mScale.z;
  mRotateX = degrees(info.mRotation.x);
  mRotateY = degrees(info.mRotation.z);
  mRotateZ = degrees(info.mRotation.y);
  mTranslateX = info.mTranslate.x;
  mTranslateY = info.mTranslate.z;
  calcMtx();
}

void J2DPane::move(f32 x, f32 y) { place(JGeometry::TBox2<f32>{{x, y}, {x + getWidth(), y + getHeight()}}); }

void J2DPane::add(f32 dx, f32 dy) {
  mTranslateX += dx;
  mTranslateY += dy;
  calcMtx();
}

void J2DPane::resize(f32 width, f32 height) {
  f32 x = mBounds.i.x + mTranslateX;
  f32 y = mBounds.i.y + mTranslateY;
  if (const J2DPane* parent = getParentPane()) {
    x -= parent->mBounds.i.x;
    y -= parent->mBounds.i.y;
  }
  place(JGeometry::TBox2<f32>{{x, y}, {x + width, y + height}});
}

void J2DPane::setCullBack(GXCullMode mode) {
  mCullMode = static_cast<u8>(mode);
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    child->setCullBack(mode);
  }
}

bool J2DPane::setConnectParent(bool) {
  mConnectParent = 0;
  return false;
}

void J2DPane::calcMtx() {
  if (mPaneTree.getList() != nullptr) {
    makeMatrix(mTranslateX, mTranslateY);
  }
}

void J2DPane::drawSelf(f32, f32, Mtx*) {}

void J2DPane::drawSelf(f32, f32) {}

J2DPane* J2DPane::search(u64 tag) {
  if (mTag == tag) {
    return this;
  }
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    if (J2DPane* found = child->search(tag)) {
      return found;
    }
  }
  return nullptr;
}

J2DPane* J2DPane::searchUserInfo(u64 info) {
  if (mUserInfo == info) {
    return this;
  }
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    if (J2DPane* found = child->searchUserInfo(info)) {
      return found;
    }
  }
  return nullptr;
}

void J2DPane::makeMatrix(f32 x, f32 y, f32 px, f32 py) {
  const f32 dx = mRotateOffsetX - px;
  const f32 dy = mRotateOffsetY - py;
  Mtx m;
  Mtx step;
  C_MTXTrans(m, x + dx, y + dy, 0.0f);
  C_MTXRotRad(step, 'y', mRotateY * j2d_pane::kDegToRad);
  C_MTXConcat(m, step, m);
  C_MTXRotRad(step, 'z', -mRotateZ * j2d_pane::kDegToRad);
  C_MTXConcat(m, step, m);
  C_MTXRotRad(step, 'x', mRotateX * j2d_pane::kDegToRad);
  C_MTXConcat(m, step, m);
  C_MTXScale(step, mScaleX, mScaleY, 1.0f);
  C_MTXConcat(m, step, m);
  C_MTXTrans(step, -dx, -dy, 0.0f);
  C_MTXConcat(m, step, mPositionMtx);
}

bool J2DPane::isUsed(const ResFONT* font) {
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    if (child->isUsed(font)) {
      return true;
    }
  }
  return false;
}

bool J2DPane::isUsed(const ResTIMG* image) {
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    if (child->isUsed(image)) {
      return true;
    }
  }
  return false;
}

void J2DPane::clearAnmTransform() {
  setAnimation(static_cast<J2DAnmTransform*>(nullptr));
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    child->clearAnmTransform();
  }
}

void J2DPane::setAnimation(J2DAnmBase* anm) {
  if (anm == nullptr) {
    return;
  }
  // The kinds name the classes the animation was made as.
  switch (anm->getKind()) {
    case KIND_TRANSFORM:
      setAnimation(static_cast<J2DAnmTransform*>(anm));
      break;
    case KIND_COLOR:
      setAnimation(static_cast<J2DAnmColor*>(anm));
      break;
    case KIND_TEX_PATTERN:
      setAnimation(static_cast<J2DAnmTexPattern*>(anm));
      break;
    case KIND_TEXTURE_SRT:
      setAnimation(static_cast<J2DAnmTextureSRTKey*>(anm));
      break;
    case KIND_TEV_REG:
      setAnimation(static_cast<J2DAnmTevRegKey*>(anm));
      break;
    case KIND_VISIBILITY:
      setAnimation(reinterpret_cast<J2DAnmVisibilityFull*>(anm));
      break;
    case KIND_VTX_COLOR:
      setAnimation(reinterpret_cast<J2DAnmVtxColor*>(anm));
      break;
    default:
      break;
  }
}

void J2DPane::setVisibileAnimation(J2DAnmVisibilityFull* anm) {
  setAnimationVF(anm);
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    child->setVisibileAnimation(anm);
  }
}

void J2DPane::setVtxColorAnimation(J2DAnmVtxColor* anm) {
  setAnimationVC(anm);
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    child->setVtxColorAnimation(anm);
  }
}

bool J2DPane::appendChild(J2DPane* child) {
  return insertChild(nullptr, child);
}

bool J2DPane::insertChild(J2DPane* before, J2DPane* child) {
  if (child == nullptr) {
    return false;
  }
  if (before != nullptr && before->getParentPane() != this) {
    return false;
  }
  const bool hadParent = child->getParentPane() != nullptr;
  const bool linked = before == nullptr ? mPaneTree.appendChild(&child->mPaneTree)
                                        : mPaneTree.insert(&before->mPaneTree, &child->mPaneTree);
  if (linked && !hadParent) {
    child->add(mBounds.i.x, mBounds.i.y);
    child->calcMtx();
  }
  return linked;
}

J2DPane* J2DPane::getParentPane() const {
  const JSUTree<J2DPane>* parent = mPaneTree.getParent();
  return parent != nullptr ? parent->getObject() : nullptr;
}

J2DPane* J2DPane::getFirstChildPane() const {
  const JSUTree<J2DPane>* child = mPaneTree.getFirstChild();
  return child != nullptr ? child->getObject() : nullptr;
}

J2DPane* J2DPane::getNextChildPane() const {
  const JSUTree<J2DPane>* next = mPaneTree.getNextChild();
  return next != nullptr ? next->getObject() : nullptr;
}

void J2DPane::place(const JGeometry::TBox2<f32>& box) {
  const f32 w = box.f.x - box.i.x;
  const f32 h = box.f.y - box.i.y;
  JGeometry::TBox2<f32> bounds;
  if (mBounds.i.x == 0.0f) {
    bounds.i.x = 0.0f;
    bounds.f.x = w;
    mTranslateX = box.i.x;
  } else if (mBounds.f.x == 0.0f) {
    bounds.i.x = -w;
    bounds.f.x = 0.0f;
    mTranslateX = box.f.x;
  } else {
    bounds.i.x = -0.5f * w;
    bounds.f.x = 0.5f * w;
    mTranslateX = (box.i.x + box.f.x) * 0.5f;
  }
  if (mBounds.i.y == 0.0f) {
    bounds.i.y = 0.0f;
    bounds.f.y = h;
    mTranslateY = box.i.y;
  } else if (mBounds.f.y == 0.0f) {
    bounds.i.y = -h;
    bounds.f.y = 0.0f;
    mTranslateY = box.f.y;
  } else {
    bounds.i.y = -0.5f * h;
    bounds.f.y = 0.5f * h;
    mTranslateY = (box.i.y + box.f.y) * 0.5f;
  }
  const f32 shiftX = bounds.i.x - mBounds.i.x;
  const f32 shiftY = bounds.i.y - mBounds.i.y;
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    child->mTranslateX += shiftX;
    child->mTranslateY += shiftY;
    if (shiftX != 0.0f || shiftY != 0.0f) {
      child->calcMtx();
    }
  }
  mBounds = bounds;
  if (const J2DPane* parent = getParentPane()) {
    mTranslateX += parent->mBounds.i.x;
    mTranslateY += parent->mBounds.i.y;
  }
  calcMtx();
}

const JGeometry::TBox2<f32>& J2DPane::getBounds() {
  JGeometry::TBox2<f32>& out = j2d_pane::g_sharedBounds;
  out = {{mBounds.i.x + mTranslateX, mBounds.i.y + mTranslateY}, {mBounds.f.x + mTranslateX, mBounds.f.y + mTranslateY}};
  if (const J2DPane* parent = getParentPane()) {
    out.i.x -= parent->mBounds.i.x;
    out.f.x -= parent->mBounds.i.x;
    out.i.y -= parent->mBounds.i.y;
    out.f.y -= parent->mBounds.i.y;
  }
  return out;
}

void J2DPane::setBasePositionOffsets() {
  mRotateOffsetX = j2d_pane::anchor_offset(mBasePosition % 3, getWidth());
  mRotateOffsetY = j2d_pane::anchor_offset(mBasePosition / 3, getHeight());
}

void J2DPane::setBasePosition(J2DBasePosition position) {
  mBasePosition = position;
  mRotateAxis = ROTATE_Z;
  setBasePositionOffsets();
  calcMtx();
}

void J2DPane::rotate(f32 offsetX, f32 offsetY, J2DRotateAxis axis, f32 angle) {
  mRotateOffsetX = offsetX;
  mRotateOffsetY = offsetY;
  mRotateAxis = axis;
  rotate(angle);
}

void J2DPane::rotate(f32 angle) {
  if (mRotateAxis == ROTATE_Y) {
    mRotateY = angle;
  } else if (mRotateAxis == ROTATE_X) {
    mRotateX = angle;
  } else {
    mRotateZ = angle;
  }
  calcMtx();
}

void J2DPane::clip(const JGeometry::TBox2<f32>& box) {
  const f32 ox = mGlobalBounds.i.x;
  const f32 oy = mGlobalBounds.i.y;
  mClipRect.i.x = std::max(mClipRect.i.x, box.i.x + ox);
  mClipRect.i.y = std::max(mClipRect.i.y, box.i.y + oy);
  mClipRect.f.x = std::min(mClipRect.f.x, box.f.x + ox);
  mClipRect.f.y = std::min(mClipRect.f.y, box.f.y + oy);
}

void J2DPane::setInfluencedAlpha(bool inherit, bool keepLook) {
  const u8 wanted = inherit ? 1 : 0;
  if (keepLook && wanted != mInheritAlpha) {
    f32 factor = 255.0f;
    for (const J2DPane* ancestor = getParentPane(); ancestor != nullptr; ancestor = ancestor->getParentPane()) {
      if (ancestor->mAlpha == 0) {
        factor = 0.0f;
        break;
      }
      factor = std::trunc(ancestor->mAlpha * factor / 255.0f);
      if (ancestor->mInheritAlpha == 0) {
        break;
      }
    }
    if (inherit) {
      if (factor == 0.0f) {
        setAlpha(0);
      } else {
        setAlpha(static_cast<u8>(std::min(255.0f, std::trunc(mAlpha / factor * 255.0f))));
      }
    } else {
      setAlpha(static_cast<u8>(std::trunc(mAlpha * factor / 255.0f)));
    }
  }
  mInheritAlpha = wanted;
}

void J2DPane::draw(f32 x, f32 y, const J2DGrafContext* ctx, bool clip, bool parentShown) {
  // Inverted boxes (and NaN edges) draw nothing, children included.
  if (!(mBounds.i.x <= mBounds.f.x) || !(mBounds.i.y <= mBounds.f.y)) {
    return;
  }
  const bool shown = mVisible != 0 && parentShown;
  const bool clipping = clip && ctx->getGrafType() == 1;
  mGlobalBounds = {{mBounds.i.x + mTranslateX, mBounds.i.y + mTranslateY},
                   {mBounds.f.x + mTranslateX, mBounds.f.y + mTranslateY}};
  if (shown) {
    mClipRect = mBounds;
    rewriteAlpha();
  }
  const J2DPane* parent = getParentPane();
  bool drawSelfToo = shown;
  if (parent != nullptr) {
    const f32 dx = parent->mGlobalBounds.i.x - parent->mBounds.i.x;
    const f32 dy = parent->mGlobalBounds.i.y - parent->mBounds.i.y;
    mGlobalBounds.i.x += dx;
    mGlobalBounds.f.x += dx;
    mGlobalBounds.i.y += dy;
    mGlobalBounds.f.y += dy;
    C_MTXConcat(parent->mGlobalMtx, mPositionMtx, mGlobalMtx);
    if (shown) {
      if (clipping) {
        mClipRect.i.x = std::max(mGlobalBounds.i.x, parent->mClipRect.i.x);
        mClipRect.i.y = std::max(mGlobalBounds.i.y, parent->mClipRect.i.y);
        mClipRect.f.x = std::min(mGlobalBounds.f.x, parent->mClipRect.f.x);
        mClipRect.f.y = std::min(mGlobalBounds.f.y, parent->mClipRect.f.y);
      }
      mColorAlpha = mAlpha;
      if (mInheritAlpha != 0) {
        mColorAlpha = static_cast<u8>(mAlpha * parent->mColorAlpha / 255);
      }
    }
  } else {
    mGlobalBounds.i.x += x;
    mGlobalBounds.f.x += x;
    mGlobalBounds.i.y += y;
    mGlobalBounds.f.y += y;
    makeMatrix(mTranslateX + x, mTranslateY + y);
    C_MTXCopy(mPositionMtx, mGlobalMtx);
    mClipRect = mGlobalBounds;
    mColorAlpha = mAlpha;
  }
  if (drawSelfToo) {
    JGeometry::TBox2<f32> scissorBox{{0.0f, 0.0f}, {0.0f, 0.0f}};
    if (clipping) {
      static_cast<const J2DOrthoGraph*>(ctx)->scissorBounds(&scissorBox, &mClipRect);
    }
    const bool empty = mClipRect.i.x > mClipRect.f.x || mClipRect.i.y > mClipRect.f.y;
    if (!(clipping && empty)) {
      J2DGrafContext copy(*ctx);
      if (clipping) {
        copy.scissor(scissorBox);
        copy.setScissor();
      }
      GXSetCullMode(static_cast<GXCullMode>(mCullMode));
      drawSelf(x, y, &copy.mPosMtx);
    }
  }
  for (J2DPane* child = getFirstChildPane(); child != nullptr; child = child->getNextChildPane()) {
    child->draw(0.0f, 0.0f, ctx, clipping, shown);
  }
}

Vec J2DPane::getGlbVtx(u8 corner) const {
  if (corner > 3) {
    return Vec{0.0f, 0.0f, 0.0f};
  }
  return j2d_pane::transform(mGlobalMtx, j2d_pane::box_corner(mBounds, corner));
}

Vec J2DPane::getLocalChainVtx(u8 corner) const {
  if (corner > 3) {
    return Vec{0.0f, 0.0f, 0.0f};
  }
  Vec v = j2d_pane::box_corner(mBounds, corner);
  for (const J2DPane* pane = this; pane != nullptr; pane = pane->getParentPane()) {
    v = j2d_pane::transform(pane->mPositionMtx, v);
  }
  return v;
}

s16 J2DPane::J2DCast_F32_to_S16(f32 value, u8 fractionBits) {
  if (fractionBits > 14) {
    return 0;
  }
  const f32 scaled = std::trunc(static_cast<f32>(1 << fractionBits) * std::fabs(value));
  // Out-of-range values saturate; NaN gives 0.
  if (!(scaled < 32768.0f)) {
    if (std::isnan(scaled)) {
      return 0;
    }
    return value > 0.0f ? static_cast<s16>(0x7FFF) : static_cast<s16>(-32768);
  }
  const s32 v = static_cast<s32>(scaled);
  return static_cast<s16>(value < 0.0f ? -v : v);
}

void* J2DPane::getPointer(JSURandomInputStream* stream, u32 resourceType, JKRArchive* archive) {
  const s32 start = stream->getPosition();
  u8 head[2] = {0, 0};
  if (stream->read(head, 2) != 2 || stream->getAvailable() < head[1]) {
    // A record cut off by the end of its data names nothing.
    stream->seek(0, JSUStreamSeekFrom_END);
    return nullptr;
  }
  stream->seek(start, JSUStreamSeekFrom_SET);
  JUTResReference reference;
  void* resource = nullptr;
  if (archive != nullptr) {
    resource = reference.getResource(stream, resourceType, archive);
    if (resource == nullptr) {
      stream->seek(start, JSUStreamSeekFrom_SET);
      resource = reference.getResource(stream, resourceType, nullptr);
    }
  } else {
    resource = reference.getResource(stream, resourceType, nullptr);
  }
  if (resource == nullptr && J2DScreen::mDataManage != nullptr) {
    stream->seek(start, JSUStreamSeekFrom_SET);
    resource = J2DScreen::mDataManage->get(stream);
  }
  return resource;
}
