#pragma once
// One drawable instance of a model data: its matrix buffer, vertex buffer, packets and deformers.
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DVertex.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J3DDeformData;
class J3DMatPacket;
class J3DModel;
class J3DModelData;
class J3DMtxBuffer;
class J3DShapePacket;
class J3DSkinDeform;
class J3DVtxColorCalc;

typedef void (*J3DCalcCallBack)(J3DModel* model, int timing);

// Owner hooks called during calc: the model hook's first operation, the model-data hook's second.
class J3DModelHook {
 public:
  virtual void calc(J3DModel*) {}
  virtual ~J3DModelHook() = default;
};

class J3DModelDataHook {
 public:
  virtual ~J3DModelDataHook() = default;
  virtual void calc(J3DModelData*) {}
};

enum J3DMdlFlag : u32 {
  J3DMdlFlag_DefaultMtx = 1u << 1,
  J3DMdlFlag_SkinPosCpu = 1u << 2,
  J3DMdlFlag_SkinNrmCpu = 1u << 3,
  J3DMdlFlag_EnableLOD = 1u << 4,
  J3DMdlFlag_UseSharedDL = 0x20000,
  J3DMdlFlag_UseSingleDL = 0x40000,
  J3DMdlFlag_DifferedDLBuffer = 0x80000,
};

class J3DModel : public J3DPacketModel {
 public:
  J3DModel() { initialize(); }
  virtual void update();
  virtual void entry();
  virtual void calc();
  virtual void calcMaterial();
  virtual void calcDiffTexMtx();
  virtual void viewCalc();
  ~J3DModel() override = default;

  J3DVertexBuffer* getPacketVertexBuffer() override { return &mVertexBuffer; }
  u32 getPacketModelFlags() const override { return mFlags; }
  void preparePacketOwnView() override { prepare_presentation_view(); }
  void setPacketShapeMtx(J3DMtxBuffer* buffer, J3DShape* shape) const override;
  void syncPacketSysFlags() const override;

  void initialize();
  s32 entryModelData(J3DModelData* data, u32 flags, u32 viewNum);
  s32 createShapePacket(J3DModelData* data);
  s32 createMatPacket(J3DModelData* data, u32 flags);
  void prepareShapePackets();
  s32 newDifferedDisplayList(u32 flags);
  void lock();
  void unlock();
  void makeDL();
  void ptrToIndex();
  void diff();
  s32 setDeformData(J3DDeformData* data, u32 flags);
  s32 setSkinDeform(J3DSkinDeform* deform, u32 flags);
  void setAnmMtx(int joint, const Mtx mtx);
  void forgetMtx();
  void calcAnmMtx();
  void calcWeightEnvelopeMtx();
  void calcNrmMtx();
  void calcBBoardMtx();
  void calcBumpMtx();
  void calc_presentation_base_mtx();
  void prepare_presentation_view();

  u32 getMtxCalcMode() const { return mFlags & 3; }
  bool checkFlag(u32 flag) const { return (mFlags & flag) != 0; }
  void onFlag(u32 flag) { mFlags |= flag; }
  void offFlag(u32 flag) { mFlags &= ~flag; }
  J3DModelData* getModelData() const { return mModelData; }
  J3DMtxBuffer* getMtxBuffer() const { return mMtxBuffer; }
  J3DVertexBuffer* getVertexBuffer() { return &mVertexBuffer; }
  MtxP getBaseTRMtx() { return mBaseTransformMtx; }
  void setBaseTRMtx(const Mtx m) { C_MTXCopy(m, mBaseTransformMtx); }
  void setBaseScale(const Vec& scale) { mBaseScale = scale; }
  MtxP getInternalViewMtx() { return mInternalView; }
  MtxP getPresentationBaseMtx() { return mPresentationBaseMtx; }
  J3DMatPacket* getMatPacket(u16 i) const;
  J3DShapePacket* getShapePacket(u16 i) const;
  void setCalcCallBack(J3DCalcCallBack callback) { mCalcCallBack = callback; }
  void setModelHook(J3DModelHook* hook) { mModelHook = hook; }
  void setModelDataHook(J3DModelDataHook* hook) { mModelDataHook = hook; }
  void setVtxColorCalc(J3DVtxColorCalc* calc) { mVtxColorCalc = calc; }
  J3DSkinDeform* getSkinDeform() const { return mSkinDeform; }

  J3DModelData* mModelData;
  u32 mFlags;
  u32 mDiffFlag;
  J3DCalcCallBack mCalcCallBack;
  void* mUserArea;
  Vec mBaseScale;
  Mtx mBaseTransformMtx;
  Mtx mInternalView;
  J3DMtxBuffer* mMtxBuffer;
  J3DVertexBuffer mVertexBuffer;
  J3DMatPacket* mMatPacket;
  J3DShapePacket* mShapePacket;
  J3DDeformData* mDeformData;
  J3DSkinDeform* mSkinDeform;
  J3DVtxColorCalc* mVtxColorCalc;
  J3DModelHook* mModelHook;
  J3DModelDataHook* mModelDataHook;
  Mtx mPresentationBaseMtx;
};
