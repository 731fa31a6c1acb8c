#pragma once
// Model and animation helpers of the machine layer: animation wrappers, model creation and the
// per-frame model update, animated models with morphs and sounds, and drawing packets.
#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DMtxCalc.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DStruct.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DDeformData;
class J3DMaterialTable;
class J3DModel;
class J3DModelData;
class JKRArchive;
class JUTFont;

// The message font that the game loads at start; none until the font loader sets it.
JUTFont* mDoExt_getMesgFont();
void mDoExt_setMesgFont(JUTFont* font);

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
