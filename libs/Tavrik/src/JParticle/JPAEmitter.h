#pragma once
// One running effect: its emitter state, its particle lists, the callbacks the game hangs on it, and the
// work record the routines of an effect share while it is stepped or drawn.
#include "JParticle/JPAParticle.h"
#include "JSupport/JSUList.h"
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class JPABaseEmitter;
class JPAEmitterManager;
class JPAResource;
class JPAResourceManager;

class JPAEmitterCallBack {
 public:
  virtual ~JPAEmitterCallBack();
  virtual void execute(JPABaseEmitter* emitter);
  virtual void executeAfter(JPABaseEmitter* emitter);
  virtual void draw(JPABaseEmitter* emitter);
  virtual void drawAfter(JPABaseEmitter* emitter);
};

// What one particle draw hands its routines: immediate or batched, and in batched mode what the colour
// and texture-matrix routines produced for the vertices.
struct JPADrawContext {
  enum Mode : u8 { kImmediate = 0, kBatched = 1 };
  u8 mMode = kImmediate;
  bool mTexMtxOn = false;
  bool mClr0On = false;
  bool mClr1On = false;
  f32 mAge = 0.0f;
  Mtx mTexMtx{};
  GXColor mClr0{};
  GXColor mClr1{};
};

struct JPAEmitterWorkData {
  JPABaseEmitter* mpEmtr = nullptr;
  JPAResource* mpRes = nullptr;
  JPAResourceManager* mpResMgr = nullptr;
  u32 mRndmSeed = 0;
  Vec mVolumePos{};
  Vec mVelOmni{};
  Vec mVelAxis{};
  f32 mVolumeSize = 0.0f;
  f32 mVolumeMinRad = 0.0f;
  f32 mVolumeSweep = 0.0f;
  s32 mCreateNumber = 0;
  s32 mVolumeEmitIdx = 0;
  Mtx mDirectionMtx{};
  Mtx mGlobalRot{};
  Mtx mRotationMtx{};
  Mtx mGlobalSR{};
  Vec mEmitterPos{};
  Vec mGlobalScl{};
  Vec mGlobalEmtrDir{};
  Vec mPublicScale{};
  Vec mGlobalPos{};
  f32 mGlobalPtclSclX = 0.0f;
  f32 mGlobalPtclSclY = 0.0f;
  f32 mPivotX = 0.0f;
  f32 mPivotY = 0.0f;
  Mtx mYBBCamMtx{};
  Mtx mPosCamMtx{};
  Mtx mPrjMtx{};
  JPAList<JPABaseParticle>* mpAlivePtcl = nullptr;
  JPANode<JPABaseParticle>* mpCurNode = nullptr;
  s32 mVolumeX = 0;
  s32 mVolumeAngleNum = 0;
  s32 mVolumeAngleMax = 0;
  s32 mDivNumber = 0;
  f32 mScaleAnm = 0.0f;
  u32 mDirType = 0;
  u32 mRotType = 0;
  u32 mPlaneType = 0;
  u32 mDLType = 0;
  u32 mPrjType = 0;
  u16 mClrKeyFrame = 0;
  u8 mDrawCount = 0;
  // The draw context of the particle being drawn; none outside particle draws.
  JPADrawContext* mpDrawCtx = nullptr;
};

class JPABaseEmitter {
 public:
  enum Status : u32 {
    kStopEmit = 0x001,
    kStopCalc = 0x002,
    kStopDraw = 0x004,
    kEmitEnd = 0x008,
    kFirstEmit = 0x010,
    kRateStepEmit = 0x020,
    kImmortal = 0x040,
    kChildDraw = 0x080,
    kDeleted = 0x100,
    kNoManagerDelete = 0x200,
  };

  JPABaseEmitter() : mLink(this) {}
  JPABaseEmitter(const JPABaseEmitter&) = delete;
  JPABaseEmitter& operator=(const JPABaseEmitter&) = delete;

  void init(JPAEmitterManager* manager, JPAResource* resource);
  JPANode<JPABaseParticle>* createParticle();
  JPANode<JPABaseParticle>* createChild(JPABaseParticle* parent);
  void deleteAllParticle();
  bool processTillStartFrame();
  bool processTermination();
  void calcEmitterGlobalPosition(Vec* out) const;
  s32 getCurrentCreateNumber() const;
  u8 getDrawCount() const;
  bool loadTexture(u8 number, GXTexMapID slot);

  // Random draws: the next state; a value in [0, 1); a value in [-1, 1).
  u32 get_r_u();
  f32 get_r_f();
  f32 get_r_zh();

  void setStatus(u32 bits) { mStatus |= bits; }
  void clearStatus(u32 bits) { mStatus &= ~bits; }
  bool checkStatus(u32 bits) const { return (mStatus & bits) != 0; }
  void setGlobalTranslation(const Vec& at) { mGlobalTrs = at; }
  void setEmitterCallBackPtr(JPAEmitterCallBack* callback) { mpEmtrCallBack = callback; }
  void setParticleCallBackPtr(JPAParticleCallBack* callback) { mpPtclCallBack = callback; }
  JPAEmitterCallBack* getEmitterCallBackPtr() const { return mpEmtrCallBack; }
  JPAParticleCallBack* getParticleCallBackPtr() const { return mpPtclCallBack; }
  JPAResource* getResource() const { return mpRes; }
  u8 getGroupID() const { return mGroupID; }
  u8 getResourceManagerID() const { return mResMgrID; }
  u32 getParticleNumber() const { return mAlivePtclBase.getNum() + mAlivePtclChld.getNum(); }
  bool isZeroParticles() const { return getParticleNumber() == 0; }

  Vec mLocalScl;
  Vec mLocalTrs;
  Vec mLocalDir;
  s16 mMaxFrame;
  f32 mRate;
  f32 mVolumeSweep;
  f32 mVolumeMinRad;
  f32 mInitVelOmni;
  f32 mInitVelAxis;
  f32 mInitVelDir;
  f32 mSpread;
  f32 mInitVelRndm;
  f32 mAirResist;
  s16 mLocalRot[3];
  u16 mLifeTime;
  u16 mVolumeSize;
  u8 mRateStep;
  JSUVoru<JPABaseEmitter> mLink;
  Mtx mGlobalRot;
  Vec mGlobalScl;
  Vec mGlobalTrs;
  f32 mGlobalPScl[2];
  GXColor mGlobalPrmClr;
  GXColor mGlobalEnvClr;
  void* mpUserWork;
  u32 mRndm;
  JPAList<JPABaseParticle> mAlivePtclBase;
  JPAList<JPABaseParticle> mAlivePtclChld;
  JPAList<JPABaseParticle>* mpPtclPool;
  JPAEmitterManager* mpEmtrMgr;
  JPAResource* mpRes;
  JPAEmitterCallBack* mpEmtrCallBack;
  JPAParticleCallBack* mpPtclCallBack;
  u32 mStatus;
  f32 mEmitCount;
  f32 mScaleOut;
  u32 mTick;
  s16 mWaitTime;
  s16 mRateStepTimer;
  GXColor mPrmClr;
  GXColor mEnvClr;
  u16 mDrawTimes;
  u8 mTexAnmIdx;
  u8 mGroupID;
  u8 mResMgrID;
};
