#pragma once
// Model and animation helpers of the machine layer: animation wrappers, model creation and the
// per-frame model update, animated models with morphs and sounds, and drawing packets.
#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DMtxCalc.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DStruct.h"
#include "Morvex/SComponent/c_xyz.h"
#include "Q4AudioLib/Q4SoundObj.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DDeformData;
class J3DMaterialTable;
class J3DModel;
class J3DModelData;
class JKRArchive;
class JUTFont;
class Q4Creature;

// An animation and the frame controller that plays it. The controller is the first member, so the
// wrapper's address is also the controller's.
class mDoExt_baseAnm {
 public:
  // Always 1. A negative end frame plays to the frame count; a negative rate starts at the end.
  int initPlay(s16 frameCount, int attribute, f32 rate, s16 startFrame, s16 endFrame);
  // Advances one step; 1 when the rate is 0 or the animation stopped at an end.
  int play();

  J3DFrameCtrl* getFrameCtrl() { return &mFrameCtrl; }
  f32 getFrame() const { return mFrameCtrl.getFrame(); }
  void setFrame(f32 frame) { mFrameCtrl.setFrame(frame); }
  f32 getPlaySpeed() const { return mFrameCtrl.getRate(); }
  void setPlaySpeed(f32 rate) { mFrameCtrl.setRate(rate); }
  s16 getStartFrame() const { return mFrameCtrl.getStart(); }
  s16 getEndFrame() const { return mFrameCtrl.getEnd(); }
  void setEndFrame(s16 frame) { mFrameCtrl.setEnd(frame); }
  void setLoopFrame(s16 frame) { mFrameCtrl.setLoop(frame); }
  void setPlayMode(u8 mode) { mFrameCtrl.setAttribute(mode); }
  bool isStop() const { return (mFrameCtrl.getState() & J3DFrameCtrl::STATE_STOPPED) != 0 || mFrameCtrl.getRate() == 0.0f; }

  J3DFrameCtrl mFrameCtrl;
  J3DAnmBase* mpAnm = nullptr;
};

// Material colour animation.
class mDoExt_bpkAnm : public mDoExt_baseAnm {
 public:
  int init(J3DMaterialTable* table, J3DAnmColor* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  int init(J3DModelData* data, J3DAnmColor* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  void entry(J3DMaterialTable* table, f32 frame);
  void entry(J3DModelData* data);
  J3DAnmColor* getBpkAnm() const { return static_cast<J3DAnmColor*>(mpAnm); }
};

// Texture pattern animation; frames are whole numbers.
class mDoExt_btpAnm : public mDoExt_baseAnm {
 public:
  int init(J3DMaterialTable* table, J3DAnmTexPattern* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  int init(J3DModelData* data, J3DAnmTexPattern* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  void entry(J3DMaterialTable* table, s16 frame);
  void entry(J3DModelData* data);
  J3DAnmTexPattern* getBtpAnm() const { return static_cast<J3DAnmTexPattern*>(mpAnm); }
};

// Texture matrix animation.
class mDoExt_btkAnm : public mDoExt_baseAnm {
 public:
  int init(J3DMaterialTable* table, J3DAnmTextureSRTKey* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  int init(J3DModelData* data, J3DAnmTextureSRTKey* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  void entry(J3DMaterialTable* table, f32 frame);
  void entry(J3DModelData* data);
  // The frame only: the animator was entered earlier.
  void entryFrame(f32 frame);
  void entryFrame() { entryFrame(getFrame()); }
  J3DAnmTextureSRTKey* getBtkAnm() const { return static_cast<J3DAnmTextureSRTKey*>(mpAnm); }
};

// TEV colour register animation.
class mDoExt_brkAnm : public mDoExt_baseAnm {
 public:
  int init(J3DMaterialTable* table, J3DAnmTevRegKey* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  int init(J3DModelData* data, J3DAnmTevRegKey* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  void entry(J3DMaterialTable* table, f32 frame);
  void entry(J3DModelData* data);
  void entryFrame(f32 frame);
  void entryFrame() { entryFrame(getFrame()); }
  J3DAnmTevRegKey* getBrkAnm() const { return static_cast<J3DAnmTevRegKey*>(mpAnm); }
};

// Blend-shape (cluster) animation.
class mDoExt_blkAnm : public mDoExt_baseAnm {
 public:
  int init(J3DDeformData* deform, J3DAnmCluster* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
           s16 endFrame);
  J3DAnmCluster* getBlkAnm() const { return static_cast<J3DAnmCluster*>(mpAnm); }
};

// Joint animation with the calculator that reads it.
class mDoExt_bckAnm : public mDoExt_baseAnm {
 public:
  // 0 when the calculator cannot be made (the frame controller is then left alone). `modify` hands the
  // animation to the calculator of an earlier init instead of making a new one.
  int init(J3DAnmTransform* anm, int playFlag, int attribute, f32 rate, s16 startFrame, s16 endFrame, bool modify);
  // Swaps the animation only; frame, rate and mode stay.
  void changeBckOnly(J3DAnmTransform* anm);
  void entry(J3DModelData* data, f32 frame);
  void entry(J3DModelData* data) { entry(data, getFrame()); }
  void entryJoint(J3DModelData* data, u16 jointNo, f32 frame);
  J3DAnmTransform* getBckAnm() const { return static_cast<J3DAnmTransform*>(mpAnm); }
  J3DMtxCalc* getMtxCalc() const { return mpMtxCalc; }

  J3DMtxCalc* mpMtxCalc = nullptr;
};

// Clears every material's texture-matrix animators.
void mDoExt_btkAnmRemove(J3DModelData* data);
// Clears every material's TEV colour and konst colour animators.
void mDoExt_brkAnmRemove(J3DModelData* data);

// A new model instance of `data` in the current heap; null on any failure. Display-list models always
// get the shared-list mode; patchable models get a differed list unless asked for 0x20000.
J3DModel* mDoExt_J3DModel__create(J3DModelData* data, u32 modelFlags, u32 differedFlags);
void mDoExt_changeMaterial(J3DModelData* data);
// Materials, differences, and the draw queue on simulation frames only.
void mDoExt_modelDiff(J3DModel* model);
void mDoExt_modelUpdate(J3DModel* model);
void mDoExt_modelUpdateDL(J3DModel* model);
// For models whose joints were calculated earlier in the step.
void mDoExt_modelEntryDL(J3DModel* model);
void mDoExt_modelTexturePatch(J3DModelData* data);
// Placeholder textures of `data` take the image of the same-named texture of `share`.
void mDoExt_setupShareTexture(J3DModelData* data, J3DModelData* share);
// Placeholder textures take the stage's "<name>.bti" resource when there is one.
void mDoExt_setupStageTexture(J3DModelData* data);
// Index of the file entry with resource id `id`; -1 when there is none.
int mDoExt_resIDToIndex(JKRArchive* archive, u16 id);

// One joint of a silhouette: its materials and shapes drawn into depth only.
class mDoExt_invJntPacket : public J3DPacket {
 public:
  void draw() override;
  ~mDoExt_invJntPacket() override = default;
  void setJoint(J3DModel* model, u16 jointNo, u8 mode) {
    mpModel = model;
    mJointNo = jointNo;
    mMode = mode;
  }

  J3DModel* mpModel = nullptr;
  u16 mJointNo = 0;
  u8 mMode = 0;  // 0: the fixed depth material; else each material's own lists
};

// A model drawn as a depth-only silhouette into the translucent sorted list, joint by joint.
class mDoExt_invisibleModel {
 public:
  int create(J3DModel* model, u8 mode);
  void entryJoint(const cXyz* position);
  void entryDL(const cXyz* position);

  J3DModel* mpModel = nullptr;
  mDoExt_invJntPacket* mpPackets = nullptr;
};

// The fixed depth-only material of silhouettes: 128 bytes of GX commands.
constexpr u32 mDoExt_invisibleMaterialDLSize = 128;
extern const u8* const mDoExt_invisibleMaterialDL;

// A joint animation that carries the sound-animation data loaded with it (null when none).
class mDoExt_transAnmBas : public J3DAnmTransformKey {
 public:
  explicit mDoExt_transAnmBas(void* bas) : mBas(bas) {}
  void* getBasAnm() const { return mBas; }
  void setBasAnm(void* bas) { mBas = bas; }

  void* mBas;
};

// The sound-animation data of a joint animation; null for animations without any.
void* mDoExt_getBasAnm(J3DAnmTransform* anm);

// Turns a blended joint transform into the joint's matrix as the engine's own calculator would: `m`
// holds the rotation on entry.
void mDoExt_setJ3DData(Mtx m, const J3DTransformInfo* info, u16 jointNo);

// The morph base of animated models: the animation, its frame controller and the pose last shown per
// joint, which a new animation blends away from over a number of frames.
class mDoExt_morf_c : public J3DMtxCalcMaya {
 public:
  mDoExt_morf_c();
  ~mDoExt_morf_c() override;
  mDoExt_morf_c(const mDoExt_morf_c&) = delete;
  mDoExt_morf_c& operator=(const mDoExt_morf_c&) = delete;

  // 0 frames, or nothing shown yet since creation: no blend. Negative lengths ease in.
  void setMorf(f32 frames);
  // Advances the morph, then the frame controller.
  void frameUpdate();

  J3DModel* getModel() { return mpModel; }
  J3DAnmTransform* getAnm() { return mpAnm; }
  J3DFrameCtrl* getFrameCtrl() { return &mFrameCtrl; }
  f32 getFrame() const { return mFrameCtrl.getFrame(); }
  void setFrame(f32 frame) { mFrameCtrl.setFrame(frame); }
  f32 getPlaySpeed() const { return mFrameCtrl.getRate(); }
  void setPlaySpeed(f32 rate) { mFrameCtrl.setRate(rate); }
  s16 getStartFrame() const { return mFrameCtrl.getStart(); }
  s16 getEndFrame() const { return mFrameCtrl.getEnd(); }
  void setEndFrame(f32 frame) { mFrameCtrl.setEnd(static_cast<s16>(frame)); }
  void setLoopFrame(f32 frame) { mFrameCtrl.setLoop(static_cast<s16>(frame)); }
  void setPlayMode(int mode) { mFrameCtrl.setAttribute(static_cast<u8>(mode)); }
  bool isStop() const {
    return (mFrameCtrl.getState() & J3DFrameCtrl::STATE_STOPPED) != 0 || mFrameCtrl.getRate() == 0.0f;
  }
  bool isMorf() const { return mCurMorf < 1.0f; }

  J3DModel* mpModel = nullptr;
  J3DAnmTransform* mpAnm = nullptr;
  J3DFrameCtrl mFrameCtrl;
  J3DTransformInfo* mpTransformInfo = nullptr;
  Quaternion* mpQuat = nullptr;
  f32 mCurMorf = 0.0f;
  f32 mPrevMorf = 0.0f;
  f32 mMorfStep = 0.0f;
  f32 mMorfStepRate = 0.0f;

 protected:
  // The play result shared by the animated models: 1 when the rate is 0 or the animation stopped at an end.
  int playResult() const { return isStop() ? 1 : 0; }
  // Joint arrays of the rest pose from the current heap; false when they cannot be had.
  bool createJointArrays(J3DModelData* data);
  // Frame controller set-up of an animation change.
  void setFrameCtrl(J3DAnmTransform* anm, int playMode, f32 rate, f32 startFrame, f32 endFrame);
};

// An animation and its blend weight; entry 0's weight is not used.
struct mDoExt_AnmRatioPack {
  f32 mRatio = 0.0f;
  J3DAnmTransform* mAnmTransform = nullptr;
};

// A joint calculator that mixes several animations by weight.
struct mDoExt_MtxCalcAnmBlendTbl : public J3DMtxCalcMaya {
  mDoExt_MtxCalcAnmBlendTbl(int num, mDoExt_AnmRatioPack* entries) : mAnmNum(num), mpAnmEntries(entries) {}
  void calc() override;
  // Entry 0 and the weighted others into `info` and `quat`.
  void blend(u16 jointNo, J3DTransformInfo* info, Quaternion* quat) const;

  int mAnmNum;
  mDoExt_AnmRatioPack* mpAnmEntries;
};

// The pose shown last frame and its fade over a range of joints.
struct mDoExt_MtxCalcOldFrame {
  void initOldFrameMorf(f32 frames, u16 startJoint, u16 endJoint);
  void decOldFrameMorfCounter();

  u8 mOldFrameFlg = 0;
  f32 mOldFrameMorfCounter = 0.0f;
  f32 mOldFrameMorfStep = 0.0f;
  f32 mOldFrameRate = 0.0f;
  f32 mOldFrameRatio = 0.0f;
  f32 mOldFramePrevRatio = 0.0f;
  u16 mOldFrameStartJoint = 0;
  u16 mOldFrameEndJoint = 0;
  J3DTransformInfo* mpOldFrameTransInfo = nullptr;
  Quaternion* mpOldFrameQuat = nullptr;
};

// The table blend that also fades out the pose shown last frame.
struct mDoExt_MtxCalcAnmBlendTblOld : public mDoExt_MtxCalcAnmBlendTbl {
  mDoExt_MtxCalcAnmBlendTblOld(mDoExt_MtxCalcOldFrame* oldFrame, int num, mDoExt_AnmRatioPack* entries)
      : mDoExt_MtxCalcAnmBlendTbl(num, entries), mpOldFrame(oldFrame) {}
  void calc() override;

  mDoExt_MtxCalcOldFrame* mpOldFrame;
};

// May change a joint's animated transform before it is blended; the result is not used.
class mDoExt_McaMorfCallBack1_c {
 public:
  virtual int execute(u16 jointNo, J3DTransformInfo* info) = 0;

 protected:
  ~mDoExt_McaMorfCallBack1_c() = default;
};

// Called with the joint number once the joint's matrix is stored.
class mDoExt_McaMorfCallBack2_c {
 public:
  virtual int execute(u16 jointNo) = 0;

 protected:
  ~mDoExt_McaMorfCallBack2_c() = default;
};

// The plain animation sound object of mDoExt_McaMorf and the data it was given.
class mDoExt_yelAnime : public Q4SoundObjAnime {
 public:
  void* getAnimeData() const { return mpData; }
  void* mpData = nullptr;
};

// An animated model with one joint animation, a morph between animations and its own animation sounds.
class mDoExt_McaMorf : public mDoExt_morf_c {
 public:
  mDoExt_McaMorf(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1, mDoExt_McaMorfCallBack2_c* callback2,
                 J3DAnmTransform* anm, int playMode, f32 rate, int startFrame, int endFrame, int soundFlag,
                 void* soundData, u32 modelFlags, u32 differedFlags);
  ~mDoExt_McaMorf() override;

  int create(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1, mDoExt_McaMorfCallBack2_c* callback2,
             J3DAnmTransform* anm, int playMode, f32 rate, int startFrame, int endFrame, int soundFlag,
             void* soundData, u32 modelFlags, u32 differedFlags);
  void setAnm(J3DAnmTransform* anm, int playMode, f32 morf, f32 rate, f32 startFrame, f32 endFrame,
              void* soundData = nullptr);
  // Frame, morph and, with a position and sound data, the animation sounds.
  u32 play(Vec* position, u32 mapCode, s8 reverb);
  void modelCalc();
  void entryDL();
  void getTransform(u16 jointNo, J3DTransformInfo* info);
  void calc() override;

  void setTranslateScale(const cXyz& scale) {
    mTranslateScale = scale;
    mTranslateScaleOn = 1;
  }
  void offTranslateScale() { mTranslateScaleOn = 0; }
  void onMorfNone() { mMorfNone = 1; }
  void offMorfNone() { mMorfNone = 0; }

  mDoExt_McaMorfCallBack1_c* mpCallback1 = nullptr;
  mDoExt_McaMorfCallBack2_c* mpCallback2 = nullptr;
  cXyz mTranslateScale;
  mDoExt_yelAnime* mpSound = nullptr;
  u8 mSoundPlayed = 0;
  u8 mTranslateScaleOn = 0;
  u8 mMorfNone = 0;
};

// An animated model with one joint animation whose sounds play on the actor's creature sound object.
class mDoExt_McaMorfSO : public mDoExt_morf_c {
 public:
  mDoExt_McaMorfSO(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1, mDoExt_McaMorfCallBack2_c* callback2,
                   J3DAnmTransform* anm, int playMode, f32 rate, int startFrame, int endFrame, Q4Creature* sound,
                   u32 modelFlags, u32 differedFlags);
  ~mDoExt_McaMorfSO() override;

  int create(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1, mDoExt_McaMorfCallBack2_c* callback2,
             J3DAnmTransform* anm, int playMode, f32 rate, int startFrame, int endFrame, Q4Creature* sound,
             u32 modelFlags, u32 differedFlags);
  void setAnm(J3DAnmTransform* anm, int playMode, f32 morf, f32 rate, f32 startFrame, f32 endFrame);
  int play(u32 mapCode, s8 reverb);
  void modelCalc();
  // Calculates and updates the display lists; a further calculation this step does not morph again.
  void updateDL();
  void entryDL();
  void getTransform(u16 jointNo, J3DTransformInfo* info);
  void calc() override;
  void stopYelAnime();

  void setTranslateScale(const cXyz& scale) {
    mTranslateScale = scale;
    mTranslateScaleOn = 1;
  }
  void offTranslateScale() { mTranslateScaleOn = 0; }
  void onMorfNone() { mMorfNone = 1; }
  void offMorfNone() { mMorfNone = 0; }

  mDoExt_McaMorfCallBack1_c* mpCallback1 = nullptr;
  mDoExt_McaMorfCallBack2_c* mpCallback2 = nullptr;
  cXyz mTranslateScale;
  Q4Creature* mpSound = nullptr;
  void* mpBasData = nullptr;
  u8 mTranslateScaleOn = 0;
  u8 mMorfNone = 0;
};

// An animated model that mixes two joint animations on one frame controller by a ratio.
class mDoExt_McaMorf2 : public mDoExt_morf_c {
 public:
  mDoExt_McaMorf2(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1, mDoExt_McaMorfCallBack2_c* callback2,
                  J3DAnmTransform* anm, J3DAnmTransform* anm2, int playMode, f32 rate, int startFrame, int endFrame,
                  Q4Creature* sound, u32 modelFlags, u32 differedFlags);
  ~mDoExt_McaMorf2() override;

  int create(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1, mDoExt_McaMorfCallBack2_c* callback2,
             J3DAnmTransform* anm, J3DAnmTransform* anm2, int playMode, f32 rate, int startFrame, int endFrame,
             Q4Creature* sound, u32 modelFlags, u32 differedFlags);
  void setAnm(J3DAnmTransform* anm, J3DAnmTransform* anm2, f32 ratio, int playMode, f32 morf, f32 rate, f32 startFrame,
              f32 endFrame);
  // A new ratio; the sound follows the dominant animation (the second from 0.5 on).
  void setAnmRate(f32 ratio);
  int play(u32 mapCode, s8 reverb);
  void modelCalc();
  void entryDL();
  void calc() override;
  void stopYelAnime();

  mDoExt_McaMorfCallBack1_c* mpCallback1 = nullptr;
  mDoExt_McaMorfCallBack2_c* mpCallback2 = nullptr;
  J3DAnmTransform* mpAnm2 = nullptr;
  f32 mAnmRate = 0.0f;
  Q4Creature* mpSound = nullptr;
  void* mpBasData = nullptr;

 private:
  // The sound data of the animation that dominates at `ratio`.
  void* dominantBasData(f32 ratio) const;
};

// Colour writes off, alpha writes on.
class mDoExt_offCupOnAupPacket : public J3DPacket {
 public:
  ~mDoExt_offCupOnAupPacket() override;
};

// Colour writes on, alpha writes off.
class mDoExt_onCupOffAupPacket : public J3DPacket {
 public:
  ~mDoExt_onCupOffAupPacket() override;
};

// ---- Shared fonts, camera-facing 3D line strips and debug shape packets --------------------------------
// (m_Do_ext_font.cpp, m_Do_ext_line.cpp, m_Do_ext_debug.cpp)
#include "narwick/gx.h"

class JKRHeap;
class dKy_tevstr_c;
struct ResFONT;
struct ResTIMG;

// The message, ruby and subtitle fonts: loaded on the first get, counted, deleted with the last remove.
// The ruby font has no remove and stays once loaded.
extern JUTFont* mDoExt_font0;
extern ResFONT* mDoExt_resfont0;
extern s32 mDoExt_font0_getCount;
extern JUTFont* mDoExt_font1;
extern ResFONT* mDoExt_resfont1;
extern s32 mDoExt_font1_getCount;
extern JUTFont* mDoExt_font2;
extern ResFONT* mDoExt_resfont2;
extern s32 mDoExt_font2_getCount;
JUTFont* mDoExt_getMesgFont();
JUTFont* mDoExt_getRubyFont();
JUTFont* mDoExt_getSubFont();
void mDoExt_removeMesgFont();
void mDoExt_removeSubFont();
void mDoExt_initFont0();
void mDoExt_initFont1();
void mDoExt_initFont2();
// Bytes of a cache font's page area for pages of the given sheet size.
u32 mDoExt_getCacheFontSize(u32 pageCount, u32 pageSize);
void mDoExt_initFontCommon(JUTFont** fontSlot, ResFONT** resSlot, JKRHeap* heap, const char* fileName,
                           JKRArchive* archive, bool resident, u32 pageCount, u32 pageSize);

// A texture coordinate pair.
struct cXy {
  f32 x;
  f32 y;
};

// A strip normal: three signed bytes with 6 fraction bits.
struct mDoExt_3Dline_field_0x10_c {
  s8 x;
  s8 y;
  s8 z;
};

// One line of a set: its centre points (written by the owner) and two buffers of strip vertices.
class mDoExt_3Dline_c {
 public:
  // Allocates from the current heap; 0 when an allocation fails or fewer than two points are asked for.
  int init(u16 points, int perPointWidths, int textured);

  cXyz* mpSegments = nullptr;
  f32* mpSize = nullptr;
  cXyz* mpPosArr[2] = {nullptr, nullptr};
  mDoExt_3Dline_field_0x10_c* mpNrmArr[2] = {nullptr, nullptr};
  cXy* mpTexArr[2] = {nullptr, nullptr};
};

// A set of camera-facing line strips of one material kind.
class mDoExt_3DlineMat_c {
 public:
  virtual int getMaterialID() = 0;
  virtual void setMaterial() = 0;
  virtual void draw() = 0;
  virtual void captureInterpPoints() {}
  virtual void refreshGeometryForPresentation() {}
  virtual ~mDoExt_3DlineMat_c() = default;

  mDoExt_3DlineMat_c* mpNextLine = nullptr;
  u8 mUpdateKind = 0;  // 0 none yet, 1 common width, 2 per-point widths
  f32 mUpdateWidth = 0.0f;
  u16 mUpdateTaper = 0;
};

// Lit colour strips.
class mDoExt_3DlineMat0_c : public mDoExt_3DlineMat_c {
 public:
  int init(u16 lines, u16 points, int perPointWidths);
  // Rebuilds the strips from the centre points with one width, narrowing over the last `taper` points.
  void update(int points, f32 width, GXColor& color, u16 taper, dKy_tevstr_c* tevstr);
  // Rebuilds the strips with each line's own widths.
  void update(int points, GXColor& color, dKy_tevstr_c* tevstr);
  int getMaterialID() override { return 0; }
  void setMaterial() override;
  void draw() override;
  void captureInterpPoints() override;
  void refreshGeometryForPresentation() override;
  mDoExt_3Dline_c* getLine(int i) { return &mpLines[i]; }

  GXColor mColor = {0, 0, 0, 0};
  dKy_tevstr_c* mpTevStr = nullptr;
  u16 mNumLines = 0;
  u16 mMaxSegments = 0;
  u16 mNumSegments = 0;
  u8 mIsDrawn = 0;  // the vertex buffers the next update writes and draw reads
  mDoExt_3Dline_c* mpLines = nullptr;
};

// Lit textured strips.
class mDoExt_3DlineMat1_c : public mDoExt_3DlineMat_c {
 public:
  int init(u16 lines, u16 points, ResTIMG* texture, int perPointWidths);
  void update(int points, f32 width, GXColor& color, u16 taper, dKy_tevstr_c* tevstr);
  void update(int points, GXColor& color, dKy_tevstr_c* tevstr);
  int getMaterialID() override { return 1; }
  void setMaterial() override;
  void draw() override;
  void captureInterpPoints() override;
  void refreshGeometryForPresentation() override;
  mDoExt_3Dline_c* getLine(int i) { return &mpLines[i]; }

  GXTexObj mTexObj = {};
  GXColor mColor = {0, 0, 0, 0};
  dKy_tevstr_c* mpTevStr = nullptr;
  u16 mNumLines = 0;
  u16 mMaxSegments = 0;
  u16 mNumSegments = 0;
  u8 mIsDrawn = 0;
  mDoExt_3Dline_c* mpLines = nullptr;
};

// Gathers the line sets of one material kind for a frame and draws them together.
class mDoExt_3DlineMatSortPacket : public J3DPacket {
 public:
  // The first set of a frame also enters the packet into the packet list.
  void setMat(mDoExt_3DlineMat_c* mat);
  void draw() override;
  ~mDoExt_3DlineMatSortPacket() override {}
  // Empties the chain for the next frame.
  void reset() { mp3DlineMat = nullptr; }

  mDoExt_3DlineMat_c* mp3DlineMat = nullptr;
};

// Debug shapes in world space, drawn flat or lit with the view matrix current when drawn.
void drawCube(MtxP mtx, cXyz* corners, const GXColor& color);

class mDoExt_cube8pPacket : public J3DPacket {
 public:
  mDoExt_cube8pPacket(cXyz* points, const GXColor& color);
  void draw() override;
  ~mDoExt_cube8pPacket() override {}
  cXyz mPoints[8];
  GXColor mColor;
};

class mDoExt_cubePacket : public J3DPacket {
 public:
  mDoExt_cubePacket(cXyz& position, cXyz& size, csXyz& angle, const GXColor& color);
  void draw() override;
  ~mDoExt_cubePacket() override {}
  cXyz mPosition;
  cXyz mSize;  // half extent per axis
  csXyz mAngle;
  GXColor mColor;
};

class mDoExt_quadPacket : public J3DPacket {
 public:
  mDoExt_quadPacket(cXyz* points, const GXColor& color, u8 depth);
  void draw() override;
  ~mDoExt_quadPacket() override {}
  cXyz mPoints[4];
  GXColor mColor;
  u8 mDepth;
};

class mDoExt_trianglePacket : public J3DPacket {
 public:
  mDoExt_trianglePacket(cXyz* points, const GXColor& color, u8 depth);
  void draw() override;
  ~mDoExt_trianglePacket() override {}
  cXyz mPoints[3];
  GXColor mColor;
  u8 mDepth;
};

class mDoExt_linePacket : public J3DPacket {
 public:
  mDoExt_linePacket(cXyz& start, cXyz& end, const GXColor& color, u8 depth, u8 width);
  void draw() override;
  ~mDoExt_linePacket() override {}
  cXyz mStart;
  cXyz mEnd;
  GXColor mColor;
  u8 mDepth;
  u8 mWidth;
};

class mDoExt_ArrowPacket : public J3DPacket {
 public:
  mDoExt_ArrowPacket(cXyz& start, cXyz& end, const GXColor& color, u8 depth, u8 width);
  void draw() override;
  ~mDoExt_ArrowPacket() override {}
  cXyz mStart;
  cXyz mEnd;
  GXColor mColor;
  u8 mDepth;
  u8 mWidth;
};

class mDoExt_pointPacket : public J3DPacket {
 public:
  mDoExt_pointPacket(cXyz& position, const GXColor& color, u8 depth, u8 size);
  void draw() override;
  ~mDoExt_pointPacket() override {}
  cXyz mPosition;
  GXColor mColor;
  u8 mDepth;
  u8 mSize;
};

class mDoExt_circlePacket : public J3DPacket {
 public:
  mDoExt_circlePacket(cXyz& centre, f32 radius, const GXColor& color, u8 depth, u8 width);
  void draw() override;
  ~mDoExt_circlePacket() override {}
  cXyz mCentre;
  f32 mRadius;
  GXColor mColor;
  u8 mDepth;
  u8 mWidth;
};

class mDoExt_spherePacket : public J3DPacket {
 public:
  mDoExt_spherePacket(cXyz& centre, f32 radius, const GXColor& color, u8 depth);
  void draw() override;
  ~mDoExt_spherePacket() override {}
  cXyz mCentre;
  f32 mRadius;
  GXColor mColor;
  u8 mDepth;
};

class mDoExt_cylinderPacket : public J3DPacket {
 public:
  mDoExt_cylinderPacket(cXyz& centre, f32 radius, f32 height, const GXColor& color, u8 depth);
  void draw() override;
  ~mDoExt_cylinderPacket() override {}
  cXyz mCentre;
  f32 mRadius;
  f32 mHeight;
  GXColor mColor;
  u8 mDepth;
};

class mDoExt_cylinderMPacket : public J3DPacket {
 public:
  mDoExt_cylinderMPacket(Mtx mtx, const GXColor& color, u8 depth);
  void draw() override;
  ~mDoExt_cylinderMPacket() override {}
  Mtx mMtx;
  GXColor mColor;
  u8 mDepth;
};
