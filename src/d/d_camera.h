#pragma once
// The game camera: its process and its body, which decides each step where the camera looks from and at.
#include "Morvex/SComponent/c_angle.h"
#include "Morvex/SComponent/c_xyz.h"
#include "d/d_cam_param.h"
#include "d/d_drawlist.h"
#include "f_op/f_op_camera.h"
#include "Morvex/SComponent/c_phase.h"
#include "narwick/types.h"

class fopAc_ac_c;
class camera_process_class;
struct camera_process_profile_definition;

// Radial focus lines around a screen point; off until a caller switches them on after the camera's run.
class dCamForcusLine {
 public:
  void Init();
  bool Off() {
    mOn = false;
    return true;
  }
  void Draw();

  dDlst_effectLine_c mLine;
  cXyz mCenter{};
  GXColor mColor = {255, 255, 255, 96};
  u8 mKeepRandom = 1;
  bool mOn = false;
  s32 mSeed[3] = {100, 100, 100};
  u16 mCountBase = 80;
  u16 mCountRange = 0;
  u16 mWidthBase = 4;
  u16 mWidthRange = 4;
  f32 mRadiusBase = 180.0f;
  f32 mRadiusRange = 60.0f;
  f32 mLengthBase = 180.0f;
  f32 mLengthRange = 0.0f;
};

// A quadratic B-spline path used by event and colosseum cameras.
class d2DBSplinePath {
 public:
  s32 mStep = 0;
};

// A map-tool camera entry in force (stage, room, tag or actor): copies of the list entry and its arrow.
class dCamMapToolData {
 public:
  static constexpr u32 kEntrySize = 24;
  static constexpr u32 kArrowSize = 20;
  dCamMapToolData() { Clr(); }
  void Clr();
  // Loads entry `id` of the camera list of `room` (-1: the stage); false when refused.
  bool Set(s32 id, s32 room, fopAc_ac_c* actor, u16 priority, u8 value);
  bool hasEntry() const { return mCameraIndex != 255; }
  // The copied entry's fields.
  u8 ArrowIndex() const { return mCameraData[0x10]; }
  u16 TypeCache() const { return static_cast<u16>(mCameraData[0x16] << 8 | mCameraData[0x17]); }
  void SetTypeCache(u16 type) {
    mCameraData[0x16] = static_cast<u8>(type >> 8);
    mCameraData[0x17] = static_cast<u8>(type);
  }

  u8 mCameraData[kEntrySize];
  u8 mArrowData[kArrowSize];
  s32 mArrowIndex;
  s32 mCameraIndex;
  fopAc_ac_c* mpActor;
  u16 mPriority;
  u8 mFlags;  // the entry's kind bits (bits 14-15 of its word at 0x14), 0x10 for a yielding tag
  u8 mValue;
};

// A camera or arrow list of stage or room data, checked against the file that holds it.
struct dCamMapToolList {
  const u8* mpEntries = nullptr;
  s32 mNum = 0;
};
namespace d_camera {
// The camera (24-byte entries) or arrow (20-byte) list of room `room` (-1: the stage); an empty list when
// the data has none or the list does not lie inside its file (one log line).
dCamMapToolList cameraList(s32 room);
dCamMapToolList arrowList(s32 room);
}  // namespace d_camera

// Small geometry helpers of the camera engines.
namespace dCamMath {
f32 rationalBezierRatio(f32 x, f32 w);
f32 zoomFovy(f32 fovy, f32 ratio);
cXyz xyzRotateX(const cXyz& v, cSAngle a);
cXyz xyzRotateY(const cXyz& v, cSAngle a);
f32 xyzHorizontalDistance(const cXyz& p, const cXyz& q);
}  // namespace dCamMath

class dBgS_LinChk;
class dBgS_SphChk;
struct cBgD_Vtx_t;
class cM3dGPla;

class dCamera_c {
 public:
  typedef bool (dCamera_c::*engine_fn)(s32 style);
  static constexpr int kEngineNum = 20;
  static engine_fn engine_tbl[kEngineNum];

  // A saved view.
  class dCamInfo_c {
   public:
    cXyz mCenter{};
    cXyz mEye{};
    f32 mFovy = 0.0f;
    cSAngle mBank{};
    s16 mTag = 0;
  };

  // Ground information under the player and the state of background avoidance.
  class BG {
   public:
    struct Probe {
      cXyz mPos{};
      f32 mGroundY = -1e9f;
      bool mFound = false;
    };
    // 0: the game ground under the player; 1: the camera ground near it (the higher of two probes).
    Probe mGround[2];
    u8 mGrounded = 0;      // the player stands on ground
    u8 mOnMoveBg = 0;      // that ground belongs to a moving background
    u8 mCarried = 0;       // the camera moves with that background
    fopAc_ac_c* mpMoveBgActor = nullptr;
    cXyz mMoveBgPos{};
    s16 mMoveBgAngle = 0;
    cXyz mMoveBgPosDelta{};
    s16 mMoveBgAngleDelta = 0;
    s32 mMoveBgSteps = 0;
    u32 mCamMoveBg = 0;
    u32 mRoomCamId[2] = {255, 255};  // 0: the ground while swimming, 1: the camera ground (511 in the air)
    // wall handling
    s32 mWallState = 0;
    s32 mReturnSteps = 0;
    f32 mSlideFactor = 0.2f;
    f32 mSlideRamp = 0.0f;
    cXyz mWallHit{};
    cXyz mCornerNormal{};
    cXyz mCornerPos{};
    f32 mSightPush = 0.0f;
    u32 mLatOffsetOn = 0;
    f32 mLatOffset = 0.0f;
    u32 mResult = 0;  // the bits of the last bumpCheck
  };

  // A body that belongs to no process (tests and host tools place it by hand).
  dCamera_c();
  // The body of a camera process: builds the setup and the style data, then `initialize`.
  explicit dCamera_c(camera_class* camera);
  ~dCamera_c();

  void initialize(camera_class* camera, fopAc_ac_c* player, u32 cameraId, u32 padId);

  bool Run();
  bool NotRun();
  void Start();
  void QuickStart();
  void Stop();
  void Stay();
  bool ChangeModeOK(s32 mode);
  int ModeFix(s32 mode);
  int Set(cXyz center, cXyz eye);
  int Set(cXyz center, cXyz eye, f32 fovy, s16 bank);
  int Set(cXyz center, cXyz eye, s16 bank, f32 fovy);
  // Places the camera at once.
  bool Reset(cXyz center, cXyz eye);
  int Reset(cXyz center, cXyz eye, f32 fovy, s16 bank);
  int Reset();
  void pushInfo(dCamInfo_c* info, s16 tag);
  void popInfo(dCamInfo_c* info);
  s16 V() const;
  s16 U() const;
  cXyz Up() const;
  cXyz Eye() const;
  cXyz Center() const;
  void ResetView();
  void setView(f32 x, f32 y, f32 w, f32 h);

  // The player exists, is in an aiming input context and the attention status says aiming.
  bool isAimActive() const { return mAimActive; }

  // Type, mode and style.
  s32 GetCameraTypeFromCameraName(const char* name) const;
  s32 GetCameraTypeFromToolData(dCamMapToolData* data);
  s32 GetCameraTypeFromMapToolID(s32 id, s32 room);
  void SetTagData(fopAc_ac_c* actor, s32 id, u16 priority, u8 value);
  fopAc_ac_c* getParamTargetActor(s32 type);
  s32 typeStyle(s32 type, s32 form, s32 mode) const;
  s32 nextType(s32 type);
  s32 nextMode(s32 mode);
  bool onTypeChange(s32 from, s32 to);
  bool onModeChange(s32 from, s32 to);
  bool onStyleChange(s32 from, s32 to);
  bool onRoomChange(s32 room);
  void setStageMapToolData();
  void setMapToolData();

  // Geometry, input and effects.
  void initMonitor();
  void updateMonitor();
  void initPad();
  void updatePad();
  bool checkForceLockTarget();
  int ForceLockOn(fopAc_ac_c* actor);
  int ForceLockOff(fopAc_ac_c* actor);
  int ForceLockOff(u32 id);
  fopAc_ac_c* GetForceLockOnActor() const;
  static bool defaultRadius(f32 a, f32 b, f32* radius);
  static bool posInLine2D(f32 x1, f32 y1, f32 x2, f32 y2, f32 px, f32 py);
  void hideActor(fopAc_ac_c* actor);

  // Geometry of actors and the picture.
  f32 heightOf(fopAc_ac_c* actor) const;
  cXyz relationalPos(fopAc_ac_c* actor, const cXyz& offset) const;
  cXyz relationalPos(fopAc_ac_c* a1, fopAc_ac_c* a2, const cXyz& offset, f32 ratio) const;
  bool pointInSight(const cXyz& point) const;
  f32 radiusActorInSight(fopAc_ac_c* a1, fopAc_ac_c* a2, const cXyz& center, const cXyz& eye, f32 fovy, s16 bank,
                         f32 margin) const;
  f32 radiusActorInSight(fopAc_ac_c* a1, fopAc_ac_c* a2, fopAc_ac_c* a3) const;
  f32 groundHeight(const cXyz& point) const;

  // Background avoidance.
  bool lineBGCheck(const cXyz* start, const cXyz* end, dBgS_LinChk* probe, u32 flags) const;
  bool lineBGCheck(const cXyz* start, const cXyz* end, cXyz* out, u32 flags) const;
  bool lineBGCheck(const cXyz* start, const cXyz* end, u32 flags) const;
  bool lineBGCheckBoth(const cXyz* start, const cXyz* end, dBgS_LinChk* probe, u32 flags) const;
  u32 lineCollisionCheckBush(const cXyz* start, const cXyz* end);
  cXyz compWallMargin(const cXyz* point, const cXyz* reference, f32 margin) const;
  void tooNearEscape(cXyz* eye) const;
  int jutOutCheck(cXyz* point, f32 distance) const;
  void checkGroundInfo();
  bool bumpCheck(u32 flags);
  s16 forwardCheckAngle();
  f32 getWaterSurfaceHeight(const cXyz& pos);
  // Plays `length` steps (at most 32) of `pattern`, most significant bit first, along `direction`.
  int StartShake(s32 length, const u32* pattern, s32 flags, cXyz direction);
  int StopShake();
  // This step's signed shake amplitude; 0 once the pattern has played (the offsets then decay).
  f32 shakeCamera();
  void StartBlure(s32 duration, fopAc_ac_c* actor, f32 alpha, f32 scale);
  void ResetBlure();
  void SetBlureAlpha(f32 alpha) { mBlureAlpha = alpha; }
  void SetBlureScale(f32 x, f32 y, f32 z) { mBlureScale.set(x, y, z); }
  void SetBlurePosition(f32 x, f32 y, f32 z) { mBlurePosition.set(x, y, z); }
  void SetBlureActor(fopAc_ac_c* actor) { mBlureActor = actor; }
  // Steps the motion blur; the steps left (0 when idle).
  s32 blureCamera();
  bool executeDebugFlyCam();
  void deactivateDebugFlyCam();
  bool freeCamera();
  void setUSOAngle();
  cSAngle getUSOAngle() const { return mUsoAngle; }

  // Letterbox and view output.
  void preparation();
  void CalcTrimSize();
  int defaultTriming();
  bool SetTrimSize(s32 size);
  bool SetTrimTypeForce(s32 size);
  int Draw() { return 1; }

  // Adds `step` to `value` toward `end`; false (value clamped) when the result leaves [start, end].
  static bool limited_range_addition(f32* value, f32 step, f32 start, f32 end);

  // Event cameras.
  bool eventCamera(s32 style);
  void EventRecoverNotime();
  void runEventRecoveryTrans();

  // Engines.
  bool letCamera(s32 style);
  bool chaseCamera(s32 style);
  bool lockonCamera(s32 style);
  bool talktoCamera(s32 style);
  bool subjectCamera(s32 style);
  bool fixedPositionCamera(s32 style);
  bool fixedFrameCamera(s32 style);
  bool towerCamera(s32 style);
  bool rideCamera(s32 style);
  bool manualCamera(s32 style);
  bool hookshotCamera(s32 style);
  bool colosseumCamera(s32 style);
  bool observeCamera(s32 style);
  bool magneCamera(s32 style);
  bool railCamera(s32 style);
  bool paraRailCamera(s32 style);
  bool oneSideCamera(s32 style);
  bool test1Camera(s32 style);
  bool test2Camera(s32 style);

  void infoReport() {}
  void debugDrawInit() {}
  void debugDraw() {}
  int debugDrawPoint() { return 1; }
  int debugDrawLine() { return 1; }

  // Yes/no questions the camera asks of the player; each is false without a player.
  static bool playerIsWolf(const fopAc_ac_c* player);
  static bool playerHideDistLong();

  // identity
  camera_class* mpCamera = nullptr;
  s32 mCameraId = 0;
  s32 mPadId = 0;
  fopAc_ac_c* mpPlayer = nullptr;
  s32 mStayRoomNo = 0;
  // run
  s32 mRunState = 0;
  u32 mFlags = 0;
  s32 mStepCount = 0;
  s32 mNoiseCount = 0;
  u8 mSettled = 0;
  s32 mEngineSteps = 0;
  s32 mStyleSteps = 0;
  s32 mModeSteps = 0;
  // engine view
  cXyz mCenter{};
  cXyz mEye{};
  cSAngle mBank{};
  f32 mFovy = 0.0f;
  cSGlobe mGlobe{};
  // output view
  cXyz mViewCenter{};
  cXyz mViewEye{};
  cXyz mViewUp{};
  cSAngle mViewBank{};
  f32 mViewFovy = 0.0f;
  cSGlobe mViewGlobe{};
  cSAngle mControlAngle{};
  cSAngle mBankOverride{};
  // saved views
  dCamInfo_c mInfo[3];
  dCamInfo_c mEvRecovery;
  // first-person view
  cXyz mFpCenter{};
  cXyz mFpEye{};
  cXyz mFpUp{};
  f32 mFpFovy = 0.0f;
  cSAngle mFpLatitude{};
  cSAngle mFpLongitude{};
  // type, mode, style
  dCamTable_c mTypeTable;
  s32 mType = 0;
  s32 mNextType = 0;
  s32 mMapType = 255;
  s32 mMode = 0;
  s32 mNextMode = 0;
  s32 mFixMode = 11;
  s32 mStyle = 0;
  s32 mForm = 0;
  u8 mDuvuzRiding = 0;
  s32 mTypeRequest = 255;
  dCamMapToolData mMapToolData[6];
  u8 mAimHold = 0;
  u8 mModeBlend = 0;
  // input
  struct PadState {
    f32 mMainStick[2] = {};
    f32 mMainStickValue = 0.0f;
    f32 mMainStickDelta[2] = {};
    f32 mMainStickValueDelta = 0.0f;
    cSAngle mMainStickAngle{};
    f32 mSubStick[2] = {};
    f32 mSubStickValue = 0.0f;
    f32 mSubStickDelta[2] = {};
    f32 mSubStickValueDelta = 0.0f;
    cSAngle mSubStickAngle{};
    f32 mTriggerL = 0.0f, mTriggerR = 0.0f;
    f32 mTriggerLDelta = 0.0f, mTriggerRDelta = 0.0f;
    u8 mTriggerLHold = 0, mTriggerLTrig = 0, mTriggerRHold = 0, mTriggerRTrig = 0;
    u8 mTriggerLOn = 0, mTriggerLDown = 0, mTriggerROn = 0, mTriggerRDown = 0;
    // Held and newly pressed: buttons 0x400, 0x800, 0x10, 0x200.
    u8 mButtonHold[4] = {};
    u8 mButtonTrig[4] = {};
    s32 mLookDir = 0;
    s32 mLookSteps = 0;
    s32 mLookArm = 0;  // -1 look blocked, 0 idle, 1 armed
  } mPad;
  u8 mPadInput = 0;
  fopAc_ac_c* mpLockTarget = nullptr;
  s32 mForceLockId = -1;
  fopAc_ac_c* mpForceLockActor = nullptr;
  s32 mForceLockSteps = 0;
  s32 mKeepSteps = 0;
  // monitor
  cXyz mMonitorPos{};
  f32 mMoveDist = 0.0f;
  f32 mMoveDistAvg = 0.0f;
  f32 mMoveDistDelta = 0.0f;
  cXyz mMoveVec{};
  s32 mNoInputSteps = 0;
  // angles
  cSAngle mForwardAngle{};
  u8 mUsoHeld = 0;
  cSAngle mUsoAngle{};
  cSAngle mUsoStickAngle{};
  s32 mBumpFlags = 0;
  // actors that engines hand to background avoidance this step
  fopAc_ac_c* mpBumpActor[2] = {};
  // The chase engine's work record.
  struct ChaseWork {
    u32 mTag = 0;  // "CHAS"
    s32 mEntryLength = 0;
    s32 mEntrySum = 0;
    s32 mEntryRemaining = 0;
    u8 mSettled = 0;
    u8 mEventTimer = 0;
    s32 mAirCount = 0;
    u8 mLongAir = 0;
    u8 mSpinHold = 0;
    s16 mSpinCount = 0;
    f32 mAirShare = 0.0f;
    f32 mSwimTurn = 0.0f;
    f32 mRangeNear = 0.0f;
    f32 mRangeFar = 0.0f;
    f32 mLastPlayerY = 0.0f;
    f32 mOffset[3] = {};  // x, height, z
    f32 mTurnSpeed = 0.0f;
    f32 mTurnShare = 0.0f;
    f32 mTargetLat = 0.0f;  // degrees
    f32 mLatQ = 0.0f;
    f32 mHShare = 0.0f;
    f32 mVShare = 0.0f;
    f32 mRadiusShare = 0.0f;
    f32 mFovyShare = 0.0f;
    f32 mLatShare = 0.0f;
    u8 mKeep = 0;
    f32 mNearRatio = 0.0f;
    f32 mManualTurn = 0.0f;  // degrees
    cSAngle mFixedLongitude{};
    u8 mFixed = 0;
    cSAngle mEntryLongitude{};
    cSAngle mEntryFacing{};
    u8 mLastFarView = 0;
  } mChase;
  // sub-objects
  dCamForcusLine mFocusLine;
  BG mBg;
  d2DBSplinePath mPath;
  // trim
  f32 mWindowSize[2] = {};
  f32 mWindowAspect = 0.0f;
  f32 mTrimHeight = 0.0f;
  s32 mTrimSize = 0;
  s32 mTrimTypeForce = -1;
  // shake: the pattern, its play buffer (zero past its end; a 32-step pattern repeats its first byte),
  // the offsets added by Eye and Center and by the view output to the fovy and bank
  u8 mShakePattern[4] = {};
  u8 mShakePlay[5] = {};
  s32 mShakeLength = 0;
  s32 mShakePos = 0;
  cXyz mShakeDir{};
  u32 mShakeFlags = 0;
  cXyz mShakeEyeOffset{};
  cXyz mShakeCenterOffset{};
  f32 mShakeFovyOffset = 0.0f;
  cSAngle mShakeBankOffset{};
  // motion blur
  s32 mBlureRemaining = 0;
  s32 mBlureDuration = 1;
  s16 mBlureRotation[3] = {};
  fopAc_ac_c* mBlureActor = nullptr;
  cXyz mBlurePosition{0.5f, 0.5f, 0.0f};
  cXyz mBlureScale{1.0f, 1.0f, 0.0f};
  f32 mBlureAlpha = 0.75f;
  // event framework
  s32 mEvOwnerId = -1;
  s32 mEvForcedKind = -1;
  s32 mEvStaffIdx = -1;
  s32 mEvPrevType = -1;
  s32 mEvRecoverSteps = 0;
  s32 mEvRecoveryStep = 0;
  cXyz mEvRecoveryPlayerPos{};
  // parameters
  dCamSetup_c mSetup;
  dCamParam_c mParam;
  // host
  bool mAimActive = false;
  // The debug fly camera: set while it drives the camera, its angles (radians) and the view it replaced.
  u8 mFlyActive = 0;
  f32 mFlyPitch = 0.0f;
  f32 mFlyYaw = 0.0f;
  cXyz mFlySavedCenter{};
  cXyz mFlySavedEye{};
  f32 mFlySavedFovy = 0.0f;
  cSAngle mFlySavedBank{};

 private:
  void countSteps();
  void countEngineSteps();
  void setUpVector();
  void applyWater();
};

class camera_process_class : public camera_class {
 public:
  s8 mWindowId;
  s8 mPlayer1Id;
  s8 mPlayer2Id;
  s16 mViewElevation;
  s16 mViewHeading;
  s32 mPhaseCount;
  request_of_phase_process_class mPhase;
  dCamera_c mCamera;
  u8 mReady;
};

namespace d_camera {
// The dungeon of the start stage (101, 102, 104 to 107), 0 until one of them is entered.
extern s32 Stage;
// Type numbers of the special types by their fixed index, 255 for a type "camtype.dat" lacks.
extern s32 specialType[42];
}  // namespace d_camera

// High when the value is above high, else the larger of low and the value.
f32 limitf(f32 value, f32 low, f32 high);

// The sphere probe callback of `dCamera_c::compWallMargin`.
int sph_chk_callback(dBgS_SphChk* probe, cBgD_Vtx_t* vtx, int i0, int i1, int i2, cM3dGPla* plane, void* user);

extern camera_process_profile_definition g_profile_CAMERA;
extern camera_process_profile_definition g_profile_CAMERA2;

// The game state's camera process of index 0, and its body (null without one).
camera_process_class* dCam_getCamera();
dCamera_c* dCam_getBody();
// Registers a body by hand as the body of camera 0 (host tools and tests; null clears it).
void dCam_setBody(dCamera_c* body);
s16 dCam_getAngleY(camera_process_class* camera);
s16 dCam_getAngleX(camera_process_class* camera);
s16 dCam_getControledAngleY(camera_process_class* camera);

// The view output of the camera process.
void store(camera_process_class* camera);
void view_setup(camera_process_class* camera);
void widezoom_correction(camera_process_class* camera, f32 trimHeight);
f32 get_target_trim_height(camera_process_class* camera);
int camera_draw(camera_process_class* camera);
// Run on each interpolated frame with the step's camera process: the letterbox eased between two steps.
void camera_interp_frame(void* camera);
