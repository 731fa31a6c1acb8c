#pragma once
// The draw lists of a frame: the 3D draw buffers, the 2D lists, the depth reads and the screen wipe.
#include "Morvex/SComponent/c_math.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DDrawBuffer;
class J3DModel;
class dKy_tevstr_c;
struct cXyz;
class J3DPacket;
struct ResTIMG;
class view_class;
class view_port_class;

// An entry of a 2D draw list.
class dDlst_base_c {
 public:
  virtual void draw() {}
  virtual ~dDlst_base_c() {}
};

// The screen wipe: a mirrored texture scaled over the screen.
class dDlst_2DT2_c : public dDlst_base_c {
 public:
  dDlst_2DT2_c();
  void init(ResTIMG* image, f32 x, f32 y, f32 width, f32 height, u8 constAlpha, u8 mirrorS, u8 mirrorT, f32 scaleS,
            f32 scaleT);
  void draw() override;
  void setScale(f32 scaleS, f32 scaleT) {
    mScaleS = scaleS;
    mScaleT = scaleT;
  }

  ResTIMG* mImage = nullptr;
  GXTexObj mTexObj{};
  f32 mX = 0.0f;
  f32 mY = 0.0f;
  f32 mWidth = 0.0f;
  f32 mHeight = 0.0f;
  f32 mScaleS = 0.0f;
  f32 mScaleT = 0.0f;
  GXColor mColor0 = {0, 0, 0, 0};
  GXColor mColor1 = {0, 0, 0, 0};
  u8 mMirrorS = 0;
  u8 mMirrorT = 0;
  u8 mConstAlpha = 0;
};

// Radial focus lines around a point in view space, drawn with their own random generator.
class dDlst_effectLine_c : public dDlst_base_c {
 public:
  // Stores the lines' look and enters them into the 2D opaque list.
  void update(const cXyz& center, GXColor color, u16 countBase, u16 countRange, u16 widthBase, u16 widthRange,
              f32 radiusBase, f32 radiusRange, f32 lengthBase, f32 lengthRange);
  void draw() override;

  cM_rnd_c mRnd;
  cXyz mCenter{};
  GXColor mColor = {0, 0, 0, 0};
  u16 mCountBase = 0;
  u16 mCountRange = 0;
  u16 mWidthBase = 0;
  u16 mWidthRange = 0;
  f32 mRadiusBase = 0.0f;
  f32 mRadiusRange = 0.0f;
  f32 mLengthBase = 0.0f;
  f32 mLengthRange = 0.0f;
};

// A drawing window: its viewport and scissor box.
extern const GXColor g_whiteColor;

class dDlst_window_c {
 public:
  void setViewPort(f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ);
  void setScissor(f32 x, f32 y, f32 width, f32 height);

  f32 mViewPort[6] = {};
  f32 mScissor[4] = {};
  s8 mCameraID = 0;
  s8 mMode = 0;
};

// Depth reads asked for during a step, served at the start of the next one.
class dDlst_peekZ_c {
 public:
  static constexpr int kCapacity = 64;
  struct entry {
    u16 x;
    u16 y;
    u32* dest;
  };

  // False for a point outside 608 x 448 or a full table.
  bool newData(s16 x, s16 y, u32* dest);
  // Reads each pending point's depth into its destination and empties the table.
  void peekData();

  u8 mCount = 0;
  entry mEntries[kCapacity] = {};
};

// The shadows actors ask for in a step: real shadows of their models and simple blobs on the ground.
class dDlst_shadowControl_c {
 public:
  static constexpr int kRealMax = 8;
  static constexpr int kRealModelMax = 38;
  static constexpr int kSimpleMax = 128;
  struct real {
    u8 mState;
    u8 mModelCount;
    u32 mID;
    J3DModel* mModels[kRealModelMax];
  };

  // Frees every shadow of the last step.
  void reset();
  // A fresh id for an accepted real shadow; 0 when faded out by its height, without a model or with no free slot.
  u32 setReal(u32 id, s8 kind, J3DModel* model, cXyz* position, f32 size, f32 height, dKy_tevstr_c* tevstr);
  // Adds a model to the shadow of `id` taken in this step.
  bool addReal(u32 id, J3DModel* model);
  // False without a ground normal or when the step's blobs are all taken.
  bool setSimple(cXyz* position, f32 groundY, f32 size, cXyz* groundNormal, s16 angle, f32 strength,
                 GXTexObj* texture);
  void imageDraw(Mtx) {}
  void draw(Mtx) {}
  // The common blob texture of simple shadows, taken at boot; only the image is kept yet.
  static void setSimpleTex(const ResTIMG* image) { mSimpleTexImage = image; }
  static const ResTIMG* mSimpleTexImage;

  u8 mRealNum = 0;
  s8 mSimpleNum = 0;
  u32 mRealID = 0;
  real mReal[kRealMax] = {};
};

class dDlst_list_c {
 public:
  enum {
    kSkyOpa, kSkyXlu, kIndScreen, kBgOpa, kBgXlu, kDarkBgOpa, kDarkBgXlu, kMainOpa, kMainXlu, kDarkOpa, kDarkXlu,
    kPacket, kFilter, kItem3DOpa, kItem3DXlu, kInvisibleOpa, kInvisibleXlu, kZxlu, k2DScreenXlu, kMiddle, k3Dlast,
    kBufferCount
  };

  dDlst_list_c();
  ~dDlst_list_c();
  dDlst_list_c(const dDlst_list_c&) = delete;
  dDlst_list_c& operator=(const dDlst_list_c&) = delete;

  // Makes the buffers (bucket arrays from the system heap), selects the main pair, empties the 2D lists.
  void init();
  // Empties every list before the processes draw.
  void reset();

  // Appends a 2D drawable; false when the list is full or the frame is not a game step.
  bool set(dDlst_base_c**& cursor, dDlst_base_c** end, dDlst_base_c* entry);
  void draw(dDlst_base_c** first, dDlst_base_c** last);

  static void drawOpaDrawList(J3DDrawBuffer* buffer);
  static void drawXluDrawList(J3DDrawBuffer* buffer);
  void drawOpaListItem3d() { drawOpaDrawList(mDrawBuffers[kItem3DOpa]); }
  void drawXluListItem3d() { drawXluDrawList(mDrawBuffers[kItem3DXlu]); }
  // Enters a packet into the depth bucket of a world position, far buckets first.
  static int entryZSortXluDrawList(J3DDrawBuffer* buffer, J3DPacket* packet, const Vec& position);

  // Selects the opaque and translucent buffers that models enter.
  void setXluDrawList(J3DDrawBuffer* buffer);
  void setOpaDrawList(J3DDrawBuffer* buffer);
  void setDrawList(int opa, int xlu);
  J3DDrawBuffer* getBuffer(int index) const { return mDrawBuffers[index]; }

  bool setCopy2D(dDlst_base_c* entry) { return set(mCopy2DCursor, mCopy2D + kCopy2DCapacity, entry); }
  bool set2DOpaTop(dDlst_base_c* entry) { return set(m2DOpaTopCursor, m2DOpaTop + k2DOpaTopCapacity, entry); }
  bool set2DOpa(dDlst_base_c* entry) { return set(m2DOpaCursor, m2DOpa + k2DOpaCapacity, entry); }
  bool set2DXlu(dDlst_base_c* entry) { return set(m2DXluCursor, m2DXlu + k2DXluCapacity, entry); }
  void drawCopy2D() { draw(mCopy2D, mCopy2DCursor); }
  void draw2DOpaTop() { draw(m2DOpaTop, m2DOpaTopCursor); }
  void draw2DOpa() { draw(m2DOpa, m2DOpaCursor); }
  void draw2DXlu() { draw(m2DXlu, m2DXluCursor); }

  bool peekZ(s16 x, s16 y, u32* dest) { return mPeekZ.newData(x, y, dest); }
  void peekZdata() { mPeekZ.peekData(); }

  // Starts a wipe: a negative speed closes from open, a positive one opens from closed.
  static void wipeIn(f32 speed, GXColor& color);
  static void wipeIn(f32 speed);
  // Advances a running wipe and enters its primitive into the 2D translucent list.
  static void calcWipe();
  // The 3D line materials of the buffer take the positions of the frame being presented; nothing while no
  // line material records its positions.
  void refresh3DlineMats() {}

  // 2D entries taken since the last reset.
  int get2DListCount() const { return m2DListCount; }
  void add2DEntry() { ++m2DListCount; }

  static constexpr int kCopy2DCapacity = 4;
  static constexpr int k2DOpaTopCapacity = 16;
  static constexpr int k2DOpaCapacity = 64;
  static constexpr int k2DXluCapacity = 32;

  J3DDrawBuffer* mDrawBuffers[kBufferCount];
  dDlst_base_c* mCopy2D[kCopy2DCapacity] = {};
  dDlst_base_c** mCopy2DCursor;
  dDlst_base_c* m2DOpaTop[k2DOpaTopCapacity] = {};
  dDlst_base_c** m2DOpaTopCursor;
  dDlst_base_c* m2DOpa[k2DOpaCapacity] = {};
  dDlst_base_c** m2DOpaCursor;
  dDlst_base_c* m2DXlu[k2DXluCapacity] = {};
  dDlst_base_c** m2DXluCursor;
  dDlst_peekZ_c mPeekZ;
  dDlst_shadowControl_c mShadowControl;

  view_class* mView = nullptr;
  view_port_class* mViewport = nullptr;
  dDlst_window_c* mWindow = nullptr;

  static u8 mWipe;
  static f32 mWipeRate;
  static f32 mWipeSpeed;
  static GXColor mWipeColor;
  static dDlst_2DT2_c mWipeDlst;

 private:
  void releaseBuffers();
  void rewind2D();
  int m2DListCount = 0;
  // Bucket arrays taken from the C runtime rather than a heap.
  bool mRuntimeBuckets[kBufferCount] = {};
};
