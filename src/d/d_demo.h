#pragma once
// The cut-scene system: one sequence controller stepped once per game step, its factory and the stage
// objects the sequence drives. The controller's suspend count holds a cut-scene while a message is up; the
// text control is shared with the message process.
#include <cfloat>

#include "JStage/JSGActor.h"
#include "JStage/JSGAmbientLight.h"
#include "JStage/JSGCamera.h"
#include "JStage/JSGFog.h"
#include "JStage/JSGLight.h"
#include "JStage/JSGSystem.h"
#include "JStudio/jstudio-control.h"
#include "JStudio/jstudio-object.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

class fopAc_ac_c;
class J3DModel;
class mDoExt_McaMorf;
class jmessage_tControl;

// A game actor as the sequence sees it. Each setter keeps its value and sets its flag; flags are never cleared.
class dDemo_actor_c : public JStage::TActor {
 public:
  enum {
    FLAG_DATA = 0x1,
    FLAG_TRANS = 0x2,
    FLAG_SCALE = 0x4,
    FLAG_ROTATE = 0x8,
    FLAG_SHAPE = 0x10,
    FLAG_ANM = 0x20,
    FLAG_ANM_FRAME = 0x40,
    FLAG_ANM_TRANSITION = 0x80,
    FLAG_TEX_ANM = 0x100,
    FLAG_TEX_ANM_FRAME = 0x200,
  };
  dDemo_actor_c() = default;
  ~dDemo_actor_c() override;

  bool checkEnable(u16 mask) const { return (mFlags & mask) != 0; }
  fopAc_ac_c* getActor() const;
  void setActor(fopAc_ac_c* actor);
  f32 getPrm_Morf() const;
  // One 32-bit element of the stored data per call: 1, then 0 after the last (the cursor starts again).
  int getDemoIDData(int* kind, int* id, int* subId, u16* value, u8* flag) const;

  void JSGSetData(u32 id, const void* data, u32 size) override;
  void JSGGetTranslation(Vec* out) const override { *out = mTrans; }
  void JSGSetTranslation(const Vec& value) override {
    mTrans = value;
    mFlags |= FLAG_TRANS;
  }
  void JSGGetScaling(Vec* out) const override { *out = mScale; }
  void JSGSetScaling(const Vec& value) override {
    mScale = value;
    mFlags |= FLAG_SCALE;
  }
  void JSGGetRotation(Vec* out) const override;
  void JSGSetRotation(const Vec& value) override;
  void JSGSetShape(u32 id) override {
    mShapeId = id;
    mFlags |= FLAG_SHAPE;
  }
  void JSGSetAnimation(u32 id) override {
    mAnmId = id;
    mAnimationFrameMax = FLT_MAX;
    mFlags |= FLAG_ANM;
  }
  void JSGSetAnimationFrame(f32 frame) override {
    mAnimationFrame = frame;
    mFlags |= FLAG_ANM_FRAME;
  }
  f32 JSGGetAnimationFrameMax() const override { return mAnimationFrameMax; }
  void JSGSetAnimationTransition(f32 value) override {
    mAnimationTransition = value;
    mFlags |= FLAG_ANM_TRANSITION;
  }
  void JSGSetTextureAnimation(u32 id) override {
    mTexAnimation = id;
    mFlags |= FLAG_TEX_ANM;
  }
  void JSGSetTextureAnimationFrame(f32 frame) override {
    mTexAnimationFrame = frame;
    mFlags |= FLAG_TEX_ANM_FRAME;
  }
  f32 JSGGetTextureAnimationFrameMax() const override { return mTexAnimationFrameMax; }

  u16 mFlags = 0;
  cXyz mTrans = cXyz(0.0f, 0.0f, 0.0f);
  cXyz mScale = cXyz(1.0f, 1.0f, 1.0f);
  csXyz mRotate = csXyz(0, 0, 0);
  u32 mShapeId = 0;
  u32 mAnmId = 0;
  f32 mAnimationFrame = 0.0f;
  f32 mAnimationTransition = 0.0f;
  f32 mAnimationFrameMax = FLT_MAX;
  u32 mTexAnimation = 0;
  f32 mTexAnimationFrame = 0.0f;
  f32 mTexAnimationFrameMax = FLT_MAX;
  J3DModel* mModel = nullptr;
  u32 mDataKind = 0;
  const u8* mData = nullptr;
  u32 mDataSize = 0;
  u32 mActorPcId = 0xFFFFFFFF;
  u32 mBckId = 0xFFFFFFFF;
  u8 mNumber = 0;

  static int m_idDataCursor;
};

class dDemo_camera_c : public JStage::TCamera {
 public:
  enum { FLAG_NEAR = 0x1, FLAG_FAR = 0x2, FLAG_FOVY = 0x4, FLAG_ASPECT = 0x8, FLAG_EYE = 0x10, FLAG_UP = 0x20,
         FLAG_TARGET = 0x40, FLAG_ROLL = 0x80 };
  f32 JSGGetProjectionNear() const override;
  void JSGSetProjectionNear(f32 v) override { mNear = v; mFlags |= FLAG_NEAR; }
  f32 JSGGetProjectionFar() const override;
  void JSGSetProjectionFar(f32 v) override { mFar = v; mFlags |= FLAG_FAR; }
  f32 JSGGetProjectionFovy() const override;
  void JSGSetProjectionFovy(f32 v) override { mFovy = v; mFlags |= FLAG_FOVY; }
  f32 JSGGetProjectionAspect() const override;
  void JSGSetProjectionAspect(f32 v) override { mAspect = v; mFlags |= FLAG_ASPECT; }
  void JSGGetViewPosition(Vec* out) const override;
  void JSGSetViewPosition(const Vec& v) override { mEye = v; mFlags |= FLAG_EYE; }
  void JSGGetViewUpVector(Vec* out) const override;
  void JSGSetViewUpVector(const Vec& v) override { mUp = v; mFlags |= FLAG_UP; }
  void JSGGetViewTargetPosition(Vec* out) const override;
  void JSGSetViewTargetPosition(const Vec& v) override { mTarget = v; mFlags |= FLAG_TARGET; }
  f32 JSGGetViewRoll() const override;
  void JSGSetViewRoll(f32 v) override { mRoll = v; mFlags |= FLAG_ROLL; }

  u8 mFlags = 0;
  f32 mNear = 0.0f, mFar = 0.0f, mFovy = 0.0f, mAspect = 0.0f;
  cXyz mEye = cXyz(0.0f, 0.0f, 0.0f), mUp = cXyz(0.0f, 1.0f, 0.0f), mTarget = cXyz(0.0f, 0.0f, 0.0f);
  f32 mRoll = 0.0f;
};

class dDemo_ambient_c : public JStage::TAmbientLight {
 public:
  void JSGSetColor(GXColor color) override { mColor = color; mFlags |= 1; }
  u8 mFlags = 0;
  GXColor mColor = {0, 0, 0, 0};
};

class dDemo_light_c : public JStage::TLight {
 public:
  void JSGSetLightType(JStage::TELight type) override { mLightType = type; mFlags |= 0x1; }
  void JSGSetPosition(const Vec& v) override { mPosition = v; mFlags |= 0x2; }
  void JSGSetColor(GXColor color) override { mColor = color; mFlags |= 0x4; }
  void JSGSetDistanceAttenuation(f32 distance, f32 brightness, GXDistAttnFn fn) override {
    mDistance = distance;
    mBrightness = brightness;
    mDistAttnFn = fn;
    mFlags |= 0x8;
  }
  void JSGSetAngleAttenuation(f32 cutoff, GXSpotFn fn) override { mCutoff = cutoff; mSpotFn = fn; mFlags |= 0x10; }
  void JSGSetDirection(const Vec& v) override { mDirection = v; mFlags |= 0x20; }

  u8 mFlags = 0;
  JStage::TELight mLightType = JStage::TELight(0);
  GXDistAttnFn mDistAttnFn = GXDistAttnFn(0);
  GXSpotFn mSpotFn = GXSpotFn(0);
  cXyz mPosition = cXyz(0.0f, 0.0f, 0.0f);
  GXColor mColor = {0, 0, 0, 0};
  f32 mDistance = 0.0f, mBrightness = 0.0f, mCutoff = 0.0f;
  cXyz mDirection = cXyz(0.0f, 0.0f, 0.0f);
};

class dDemo_fog_c : public JStage::TFog {
 public:
  void JSGSetFogFunction(_GXFogType type) override { mFogType = u8(type); mFlags |= 0x1; }
  void JSGSetStartZ(f32 v) override { mStartZ = v; mFlags |= 0x2; }
  void JSGSetEndZ(f32 v) override { mEndZ = v; mFlags |= 0x4; }
  void JSGSetColor(GXColor color) override { mColor = color; mFlags |= 0x8; }
  u8 mFlags = 0;
  u8 mFogType = 0;
  f32 mStartZ = 0.0f, mEndZ = 0.0f;
  GXColor mColor = {0, 0, 0, 0};
};

// The stage objects of the playing cut-scene.
class dDemo_object_c {
 public:
  static constexpr int ACTOR_MAX = 32;
  static constexpr int LIGHT_MAX = 8;
  dDemo_object_c() = default;
  ~dDemo_object_c() { remove(); }
  dDemo_object_c(const dDemo_object_c&) = delete;
  dDemo_object_c& operator=(const dDemo_object_c&) = delete;

  dDemo_actor_c* appendActor(fopAc_ac_c* actor);
  dDemo_actor_c* getActor(u8 number) const;
  dDemo_camera_c* createCamera();
  dDemo_camera_c* getActiveCamera() const { return mCamera; }
  dDemo_ambient_c* createAmbient();
  dDemo_light_c* appendLight();
  dDemo_fog_c* createFog();
  void remove();

  u8 mNumActor = 0;
  u8 mNumLight = 0;
  dDemo_actor_c* mActors[ACTOR_MAX] = {};
  dDemo_camera_c* mCamera = nullptr;
  dDemo_ambient_c* mAmbient = nullptr;
  dDemo_light_c* mLight[LIGHT_MAX] = {};
  dDemo_fog_c* mFog = nullptr;
};

// Cut-scene messages: message paragraphs of kind 25 show a message number as the cut-scene's message.
class jstudio_tAdaptor_message : public JStudio::TAdaptor_message {
 public:
  void adaptor_do_MESSAGE(u32 kind, const void* data, u32 size) override;
};

class jstudio_tCreateObject_message : public JStudio::TCreateObject {
 public:
  bool create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) override;
};

class dDemo_system_c : public JStage::TSystem {
 public:
  s32 JSGFindObject(JStage::TObject** object, const char* name, JStage::TEObject type) const override;
  dDemo_object_c* mObject = nullptr;
};

class dDemo_c {
 public:
  enum { MODE_NONE = 0, MODE_RUN = 1, MODE_END = 2 };

  static void create();
  static void remove();
  // Starts a sequence file of that size at the origin (null: none) turned by the angle; 1 started, 0 when the
  // file does not parse.
  static int start(const u8* data, u32 size, const cXyz* origin, f32 angle);
  static int update();
  static void end();
  static void branch();
  static void reset();
  static void setBranchType(u16 type) {
    m_branchType = type;
    m_branchId = -1;
  }
  static void setBranchId(u16 type, s16 id) {
    if (type == m_branchType) {
      m_branchId = id;
    }
  }
  static void setBranchData(const u8* data, u32 size) {
    m_branchData = data;
    m_branchSize = size;
  }
  static s32 getMode() { return m_mode; }
  static s32 getFrame() { return m_frame; }
  static u32 getFrameNoMsg() { return m_frameNoMsg; }
  static const cXyz* getOrigin() { return m_translation; }
  static f32 getRotationY() { return m_rotationY; }
  // A movie holds the cut-scene while status bit 0 is set.
  static void onStatus(u32 bits) { m_status |= bits; }
  static void offStatus(u32 bits) { m_status &= ~bits; }

  static dDemo_actor_c* getActor(u8 number) { return m_object.getActor(number); }
  static dDemo_system_c m_system;
  static dDemo_object_c m_object;
  static JStudio::TControl m_control;
  static jmessage_tControl* m_mesgControl;
  static const u8* m_data;
  static u32 m_size;
  static s32 m_frame;
  static u32 m_frameNoMsg;
  static cXyz* m_translation;
  static f32 m_rotationY;
  static s32 m_mode;
  static u32 m_status;
  static u16 m_branchType;
  static s16 m_branchId;
  static const u8* m_branchData;
  static u32 m_branchSize;
  static s32 sJaiSkip;
  static bool m_created;
};

// Carries what the cut-scene set for the actor (mask of the demo actor's flags) into the actor: position,
// angle and scale. 0 when the actor has no cut-scene actor.
int dDemo_setDemoData(fopAc_ac_c* actor, u8 mask, mDoExt_McaMorf* morf, const char* archive, int count = 0,
                      const u16* soundTable = nullptr, u32 playFlags = 0, s8 playParam = 0);
// The sound resource of the (animation id, sound resource id) pair whose id is the animation's low 16 bits.
const void* dDemo_getJaiPointer(const char* archive, u32 animationId, int count, const u16* table);
