#pragma once
// A layout pane: a box around an anchor, placed by scale, rotations and translation in its parent, with
// an alpha that can multiply down the tree, and an ordered list of owned children drawn after it.
#include "J2DGraph/J2DAnimation.h"
#include <vector>

#include "JGeometry.h"
#include "JSupport/JSUList.h"
#include "narwick/gx_enum.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J2DGrafContext;
class JKRArchive;
class JSURandomInputStream;
struct ResFONT;
struct ResTIMG;

enum J2DRotateAxis : u8 { ROTATE_X = 'x', ROTATE_Y = 'y', ROTATE_Z = 'z' };

// Anchor of a pane: column = value % 3 (left, centre, right), row = value / 3 (top, middle, bottom).
enum J2DBasePosition : u8 {
  J2DBasePosition_0 = 0,
  J2DBasePosition_1,
  J2DBasePosition_2,
  J2DBasePosition_3,
  J2DBasePosition_4,
  J2DBasePosition_5,
  J2DBasePosition_6,
  J2DBasePosition_7,
  J2DBasePosition_8,
};

class J2DPane {
 public:
  J2DPane();
  J2DPane(J2DPane* parent, bool visible, u64 tag, const JGeometry::TBox2<f32>& box);
  J2DPane(u64 tag, const JGeometry::TBox2<f32>& box);
  // Reads one pane block at the stream's position and leaves the stream after the block.
  J2DPane(J2DPane* parent, JSURandomInputStream* stream, u8 isVersion2);
  J2DPane(const J2DPane&) = delete;
  J2DPane& operator=(const J2DPane&) = delete;

  virtual const J2DAnmTransform* animationTransform(const J2DAnmTransform* anm);
  virtual ~J2DPane();
  virtual u16 getTypeID() const { return 16; }
  virtual void move(f32 x, f32 y);
  virtual void add(f32 dx, f32 dy);
  virtual void resize(f32 width, f32 height);
  virtual void setCullBack(GXCullMode mode);
  virtual void setCullBack(bool cull) { setCullBack(cull ? GX_CULL_BACK : GX_CULL_NONE); }
  virtual void setAlpha(u8 alpha) { mAlpha = alpha; }
  virtual bool setConnectParent(bool connect);
  virtual void calcMtx();
  virtual void update() {}
  virtual void drawSelf(f32 x, f32 y, Mtx* viewMtx);
  virtual void drawSelf(f32 x, f32 y);
  virtual J2DPane* search(u64 tag);
  virtual J2DPane* searchUserInfo(u64 info);
  virtual void makeMatrix(f32 x, f32 y, f32 px, f32 py);
  virtual void makeMatrix(f32 x, f32 y) { makeMatrix(x, y, -mBounds.i.x, -mBounds.i.y); }
  virtual bool isUsed(const ResFONT* font);
  virtual bool isUsed(const ResTIMG* image);
  virtual void clearAnmTransform();
  virtual void rewriteAlpha() {}
  virtual void setAnimation(J2DAnmVtxColor*) {}
  virtual void setAnimation(J2DAnmVisibilityFull*) {}
  virtual void setAnimation(J2DAnmTevRegKey*) {}
  virtual void setAnimation(J2DAnmTextureSRTKey*) {}
  virtual void setAnimation(J2DAnmTexPattern*) {}
  virtual void setAnimation(J2DAnmColor*) {}
  virtual void setAnimation(J2DAnmTransform* anm) { mTransformAnm = anm; }
  virtual void setAnimation(J2DAnmBase* anm);
  virtual void setVisibileAnimation(J2DAnmVisibilityFull* anm);
  virtual void setAnimationVF(J2DAnmVisibilityFull* anm) { setAnimation(anm); }
  virtual void setVtxColorAnimation(J2DAnmVtxColor* anm);
  virtual void setAnimationVC(J2DAnmVtxColor* anm) { setAnimation(anm); }
  virtual const J2DAnmTransform* animationPane(const J2DAnmTransform* anm);

  void initialize(J2DPane* parent, bool visible, u64 tag, const JGeometry::TBox2<f32>& box);
  void initialize(u64 tag, const JGeometry::TBox2<f32>& box);
  void initiate();
  void changeUseTrans(J2DPane* parent);

  bool appendChild(J2DPane* child);
  bool insertChild(J2DPane* before, J2DPane* child);
  J2DPane* getParentPane() const;
  J2DPane* getFirstChildPane() const;
  J2DPane* getNextChildPane() const;
  u32 getNumChildren() const { return mPaneTree.getNumChildren(); }

  void place(const JGeometry::TBox2<f32>& box);
  void place(f32 x, f32 y, f32 width, f32 height) {
    place(JGeometry::TBox2<f32>{{x, y}, {x + width, y + height}});
  }
  // The box in the parent's top-left coordinates, in one buffer shared by all panes.
  const JGeometry::TBox2<f32>& getBounds();
  f32 getWidth() const { return mBounds.f.x - mBounds.i.x; }
  f32 getHeight() const { return mBounds.f.y - mBounds.i.y; }
  void setBasePosition(J2DBasePosition position);
  void rotate(f32 offsetX, f32 offsetY, J2DRotateAxis axis, f32 angle);
  void rotate(f32 angle);
  void clip(const JGeometry::TBox2<f32>& box);
  void setInfluencedAlpha(bool inherit, bool keepLook);
  void draw(f32 x, f32 y, const J2DGrafContext* ctx, bool clip, bool parentShown);
  void animationTransform();
  void updateTransform(const J2DAnmTransform* anm);

  // Corner 0 top left, 1 top right, 2 bottom left, 3 bottom right of the box in screen space as of the
  // last draw; corners above 3 give (0, 0, 0).
  Vec getGlbVtx(u8 corner) const;
  // The same corner through the local matrices of the pane and its parents (independent of drawing).
  Vec getLocalChainVtx(u8 corner) const;

  bool isVisible() const { return mVisible != 0; }
  void show() { mVisible = 1; }
  void hide() { mVisible = 0; }
  u64 getTagName() const { return mTag; }
  void setTagName(u64 tag) { mTag = tag; }
  u64 getUserInfo() const { return mUserInfo; }
  void setUserInfo(u64 info) { mUserInfo = info; }
  u8 getAlpha() const { return mAlpha; }
  const Mtx* getGlbMtx() const { return &mGlobalMtx; }

  static s16 J2DCast_F32_to_S16(f32 value, u8 fractionBits);
  // Reads a resource reference record and looks it up: in the archive, then without one, then in the
  // screen's data registry. The stream ends just after the record.
  static void* getPointer(JSURandomInputStream* stream, u32 resourceType, JKRArchive* archive);

  u16 mId;
  u32 mKind;
  u64 mTag;
  u64 mUserInfo;
  JGeometry::TBox2<f32> mBounds;
  JGeometry::TBox2<f32> mGlobalBounds;
  JGeometry::TBox2<f32> mClipRect;
  Mtx mPositionMtx;
  Mtx mGlobalMtx;
  u8 mVisible;
  u8 mCullMode;
  u8 mAlpha;
  u8 mColorAlpha;
  u8 mInheritAlpha;
  u8 mConnectParent;
  u8 mRotateAxis;
  u8 mBasePosition;
  f32 mRotateX;
  f32 mRotateY;
  f32 mRotateZ;
  f32 mRotateOffsetX;
  f32 mRotateOffsetY;
  f32 mScaleX;
  f32 mScaleY;
  f32 mTranslateX;
  f32 mTranslateY;
  // The children in draw order, and this pane's link in its parent's list.
  JSUTree<J2DPane> mPaneTree;
  const J2DAnmTransform* mTransformAnm;

 protected:
  // The stream position of the block read last, and its size (at least its header, at most what the
  // stream holds).
  void makePaneStream(J2DPane* parent, JSURandomInputStream* stream);
  void makePaneExStream(J2DPane* parent, JSURandomInputStream* stream);
  static void readBlockHeader(JSURandomInputStream* stream, u32* tag, s32* size);
  // A copy of the whole block at the stream's position; the stream moves past the block.
  static std::vector<u8> copyBlock(JSURandomInputStream* stream);

 private:
  void setBasePositionOffsets();
  void clearMatrices();
};

// Big-endian readers for block bodies.
namespace j2d_be {
inline u16 u16_at(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }
inline u32 u32_at(const u8* p) {
  return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
}
inline u64 u64_at(const u8* p) { return static_cast<u64>(u32_at(p)) << 32 | u32_at(p + 4); }
f32 f32_at(const u8* p);
}  // namespace j2d_be
