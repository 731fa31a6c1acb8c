// Animated models: the morph base, joint-pose blending, and the models with one or two joint animations
// that morph between animations and drive their animation sounds.
#include <cmath>
#include <new>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DSys.h"
#include "JMath/JMath.h"
#include "Morvex/SComponent/c_lib.h"
#include "Morvex/SComponent/c_m3d.h"
#include "Q4AudioLib/Q4Creature.h"
#include "m_Do/m_Do_ext.h"

namespace m_Do_ext_morf {

void to_quat(const S16Vec& rotation, Quaternion* out) { JMAEulerToQuat(rotation.x, rotation.y, rotation.z, out); }

// Scale and translation of `to` blended into `from` by `r`: from * (1 - r) + to * r.
void blend_linear(J3DTransformInfo* from, const J3DTransformInfo& to, f32 r) {
  const f32 keep = 1.0f - r;
  from->mScale.x = from->mScale.x * keep + to.mScale.x * r;
  from->mScale.y = from->mScale.y * keep + to.mScale.y * r;
  from->mScale.z = from->mScale.z * keep + to.mScale.z * r;
  from->mTranslate.x = from->mTranslate.x * keep + to.mTranslate.x * r;
  from->mTranslate.y = from->mTranslate.y * keep + to.mTranslate.y * r;
  from->mTranslate.z = from->mTranslate.z * keep + to.mTranslate.z * r;
}

void lerp_quat(Quaternion* q, const Quaternion& to, f32 r) {
  const Quaternion from = *q;
  JMAQuatLerp(&from, &to, r, q);
}

// Stores the blended pose of the current joint through its quaternion.
void store_blended(const Quaternion& q, const J3DTransformInfo& info, u16 jointNo) {
  Mtx m;
  C_MTXQuat(m, &q);
  mDoExt_setJ3DData(m, &info, jointNo);
}

u16 current_joint() { return J3DMtxCalc::getJoint()->getJntNo(); }

const J3DTransformInfo& rest_transform(u16 jointNo) {
  return j3dSys.mModel->getModelData()->getJointNodePointer(jointNo)->getTransformInfo();
}

}  // namespace m_Do_ext_morf

void* mDoExt_getBasAnm(J3DAnmTransform* anm) {
  auto* bas = dynamic_cast<mDoExt_transAnmBas*>(anm);
  return bas != nullptr ? bas->getBasAnm() : nullptr;
}

void mDoExt_setJ3DData(Mtx m, const J3DTransformInfo* info, u16 jointNo) {
  J3DModel* model = j3dSys.mModel;
  J3DMtxBuffer* buffer = model->getMtxBuffer();
  const Vec& s = info->mScale;
  m[0][3] = info->mTranslate.x;
  m[1][3] = info->mTranslate.y;
  m[2][3] = info->mTranslate.z;
  if (std::fabs(s.x - 1.0f) < G_CM3D_F_ABS_MIN && std::fabs(s.y - 1.0f) < G_CM3D_F_ABS_MIN &&
      std::fabs(s.z - 1.0f) < G_CM3D_F_ABS_MIN) {
    buffer->setScaleFlag(jointNo, 1);
  } else {
    buffer->setScaleFlag(jointNo, 0);
    for (int row = 0; row < 3; ++row) {
      m[row][0] *= s.x;
      m[row][1] *= s.y;
      m[row][2] *= s.z;
    }
  }
  if (model->getModelData()->getJointNodePointer(jointNo)->mScaleCompensate == 1) {
    const f32 parent[3] = {J3DSys::mParentS.x, J3DSys::mParentS.y, J3DSys::mParentS.z};
    for (int row = 0; row < 3; ++row) {
      m[row][0] /= parent[row];
      m[row][1] /= parent[row];
      m[row][2] /= parent[row];
    }
  }
  C_MTXConcat(J3DSys::mCurrentMtx, m, J3DSys::mCurrentMtx);
  model->setAnmMtx(jointNo, J3DSys::mCurrentMtx);
  J3DSys::mParentS = s;
}

mDoExt_morf_c::mDoExt_morf_c() { mFrameCtrl.init(0); }

mDoExt_morf_c::~mDoExt_morf_c() = default;

void mDoExt_morf_c::setMorf(f32 frames) {
  if (frames == 0.0f || mPrevMorf < 0.0f) {
    mCurMorf = 1.0f;
    mPrevMorf = 1.0f;
    return;
  }
  mMorfStep = 0.0f;
  mMorfStepRate = 1.0f / frames;
  mCurMorf = 0.0f;
  mPrevMorf = 0.0f;
}

void mDoExt_morf_c::frameUpdate() {
  if (mCurMorf < 1.0f) {
    mPrevMorf = mCurMorf;
    if (mMorfStepRate < 0.0f) {
      cLib_chaseF(&mMorfStep, 1.0f, -mMorfStepRate);
      mCurMorf = mCurMorf + (1.0f - mCurMorf) * mMorfStep * mMorfStep;
    } else {
      cLib_chaseF(&mCurMorf, 1.0f, mMorfStepRate);
    }
  }
  mFrameCtrl.update();
}

bool mDoExt_morf_c::createJointArrays(J3DModelData* data) {
  const u16 count = data->getJointNum();
  mpTransformInfo = J3DNewArray<J3DTransformInfo>(count == 0 ? 1 : count, 4);
  mpQuat = J3DNewArray<Quaternion>(count == 0 ? 1 : count, 4);
  if (mpTransformInfo == nullptr || mpQuat == nullptr) {
    return false;
  }
  for (u16 i = 0; i < count; ++i) {
    mpTransformInfo[i] = data->getJointNodePointer(i)->getTransformInfo();
    m_Do_ext_morf::to_quat(mpTransformInfo[i].mRotation, &mpQuat[i]);
  }
  return true;
}

void mDoExt_morf_c::setFrameCtrl(J3DAnmTransform* anm, int playMode, f32 rate, f32 startFrame, f32 endFrame) {
  mFrameCtrl.setStart(static_cast<s16>(startFrame));
  s16 end;
  if (endFrame < 0.0f) {
    end = anm != nullptr ? anm->getFrameMax() : 0;
  } else {
    end = static_cast<s16>(endFrame);
  }
  mFrameCtrl.init(end);
  if (playMode < 0 && anm != nullptr) {
    playMode = anm->getAttribute();
  }
  mFrameCtrl.setAttribute(static_cast<u8>(playMode));
  mFrameCtrl.setRate(rate);
  mFrameCtrl.setFrame(rate >= 0.0f ? startFrame : static_cast<f32>(mFrameCtrl.getEnd()));
  mFrameCtrl.setLoop(static_cast<s16>(mFrameCtrl.getFrame()));
}

void mDoExt_MtxCalcAnmBlendTbl::blend(u16 jointNo, J3DTransformInfo* info, Quaternion* quat) const {
  mpAnmEntries[0].mAnmTransform->getTransform(jointNo, info);
  m_Do_ext_morf::to_quat(info->mRotation, quat);
  for (int i = 1; i < mAnmNum; ++i) {
    J3DAnmTransform* anm = mpAnmEntries[i].mAnmTransform;
    if (anm == nullptr) {
      continue;
    }
    J3DTransformInfo other;
    anm->getTransform(jointNo, &other);
    Quaternion otherQuat;
    m_Do_ext_morf::to_quat(other.mRotation, &otherQuat);
    const f32 w = mpAnmEntries[i].mRatio;
    m_Do_ext_morf::lerp_quat(quat, otherQuat, w);
    m_Do_ext_morf::blend_linear(info, other, w);
  }
}

void mDoExt_MtxCalcAnmBlendTbl::calc() {
  j3dSys.mCurrentMtxCalc = this;
  const u16 jointNo = m_Do_ext_morf::current_joint();
  if (mAnmNum == 1) {
    J3DTransformInfo info;
    mpAnmEntries[0].mAnmTransform->getTransform(jointNo, &info);
    J3DMtxCalcCalcTransformMaya::calcTransform(info);
    return;
  }
  J3DTransformInfo info;
  Quaternion quat;
  blend(jointNo, &info, &quat);
  m_Do_ext_morf::store_blended(quat, info, jointNo);
}

void mDoExt_MtxCalcOldFrame::initOldFrameMorf(f32 frames, u16 startJoint, u16 endJoint) {
  if (frames > 0.0f) {
    mOldFrameMorfCounter = frames;
    mOldFrameMorfStep = 1.0f / frames;
    mOldFrameRate = 1.0f;
    mOldFrameRatio = 1.0f;
    mOldFramePrevRatio = 1.0f;
    decOldFrameMorfCounter();
  } else {
    mOldFrameMorfCounter = 0.0f;
    mOldFrameMorfStep = 0.0f;
    mOldFrameRate = 0.0f;
    mOldFrameRatio = 0.0f;
    mOldFramePrevRatio = 0.0f;
  }
  mOldFrameStartJoint = startJoint;
  mOldFrameEndJoint = endJoint;
}

void mDoExt_MtxCalcOldFrame::decOldFrameMorfCounter() {
  if (mOldFrameMorfCounter <= 0.0f) {
    return;
  }
  mOldFrameMorfCounter -= 1.0f;
  f32 ratio;
  if (mOldFrameMorfCounter <= 0.0f) {
    mOldFrameMorfCounter = 0.0f;
    mOldFrameMorfStep = 0.0f;
    ratio = 0.0f;
  } else {
    ratio = mOldFrameMorfCounter * mOldFrameMorfStep;
  }
  mOldFramePrevRatio = mOldFrameRatio;
  mOldFrameRatio = ratio;
  mOldFrameRate = mOldFramePrevRatio > 0.0f ? 1.0f - (mOldFramePrevRatio - ratio) / mOldFramePrevRatio : 0.0f;
}

void mDoExt_MtxCalcAnmBlendTblOld::calc() {
  j3dSys.mCurrentMtxCalc = this;
  const u16 jointNo = m_Do_ext_morf::current_joint();
  J3DTransformInfo info;
  Quaternion quat;
  blend(jointNo, &info, &quat);
  mDoExt_MtxCalcOldFrame& old = *mpOldFrame;
  const u16 last = static_cast<u16>(j3dSys.mModel->getModelData()->getJointNum() - 1);
  if (old.mOldFrameFlg != 0 && old.mOldFrameRate > 0.0f && old.mOldFrameStartJoint <= jointNo &&
      jointNo < old.mOldFrameEndJoint) {
    const f32 rate = old.mOldFrameRate;
    Quaternion blended;
    JMAQuatLerp(&old.mpOldFrameQuat[jointNo], &quat, 1.0f - rate, &blended);
    quat = blended;
    m_Do_ext_morf::blend_linear(&info, old.mpOldFrameTransInfo[jointNo], rate);
  }
  if (old.mOldFrameFlg == 0 && jointNo == last) {
    old.mOldFrameFlg = 1;
  }
  m_Do_ext_morf::store_blended(quat, info, jointNo);
  old.mpOldFrameQuat[jointNo] = quat;
  old.mpOldFrameTransInfo[jointNo] = info;
  if (jointNo == last) {
    old.decOldFrameMorfCounter();
  }
}

namespace m_Do_ext_morf {

// Model flags of an animated model: prebuilt material lists choose their own mode when none is asked.
u32 choose_model_flags(J3DModelData* data, u32 modelFlags) {
  if (modelFlags == 0 && data->getMaterialNum() != 0 &&
      data->getMaterialNodePointer(0)->getSharedDisplayListObj() != nullptr) {
    return data->getMaterialTable().getDLFlag() == 1 ? static_cast<u32>(J3DMdlFlag_UseSharedDL)
                                                     : static_cast<u32>(J3DMdlFlag_DifferedDLBuffer);
  }
  return modelFlags;
}

// Creates the model of an animated model; null on failure.
J3DModel* create_model(J3DModelData* data, u32 modelFlags, u32 differedFlags) {
  modelFlags = choose_model_flags(data, modelFlags);
  J3DModel* model = mDoExt_J3DModel__create(data, modelFlags, differedFlags);
  if (model != nullptr && modelFlags != J3DMdlFlag_DifferedDLBuffer) {
    mDoExt_changeMaterial(data);
  }
  return model;
}

// The transform of a one-animation model: the animation's, then the translate-scale rule.
void scaled_transform(J3DAnmTransform* anm, u8 scaleOn, const cXyz& scale, u16 jointNo, J3DTransformInfo* info) {
  anm->getTransform(jointNo, info);
  if (scaleOn != 1) {
    return;
  }
  if (jointNo == 0) {
    info->mTranslate.x *= scale.x;
    info->mTranslate.y *= scale.y;
    info->mTranslate.z *= scale.z;
  } else {
    info->mTranslate = rest_transform(jointNo).mTranslate;
  }
}

// The joint calculation of the one-animation models.
template <typename Model>
void morf_calc(Model& model) {
  if (model.mpModel == nullptr) {
    return;
  }
  j3dSys.mCurrentMtxCalc = &model;
  const u16 jointNo = current_joint();
  J3DTransformInfo localInfo;
  Quaternion localQuat;
  const bool arrays = model.mpTransformInfo != nullptr && model.mpQuat != nullptr;
  J3DTransformInfo* info = arrays ? &model.mpTransformInfo[jointNo] : &localInfo;
  Quaternion* quat = arrays ? &model.mpQuat[jointNo] : &localQuat;
  if (model.mpAnm == nullptr) {
    *info = rest_transform(jointNo);
  } else if (!arrays || model.mCurMorf >= 1.0f) {
    model.getTransform(jointNo, info);
  } else {
    const f32 r = model.mMorfNone != 0 ? 1.0f : (model.mCurMorf - model.mPrevMorf) / (1.0f - model.mPrevMorf);
    J3DTransformInfo next;
    model.getTransform(jointNo, &next);
    if (model.mpCallback1 != nullptr) {
      model.mpCallback1->execute(jointNo, &next);
    }
    Quaternion nextQuat;
    to_quat(next.mRotation, &nextQuat);
    lerp_quat(quat, nextQuat, r);
    blend_linear(info, next, r);
    store_blended(*quat, *info, jointNo);
    if (model.mpCallback2 != nullptr) {
      model.mpCallback2->execute(jointNo);
    }
    return;
  }
  if (model.mpCallback1 != nullptr) {
    model.mpCallback1->execute(jointNo, info);
  }
  to_quat(info->mRotation, quat);
  J3DMtxCalcCalcTransformMaya::calcTransform(*info);
  if (model.mpCallback2 != nullptr) {
    model.mpCallback2->execute(jointNo);
  }
}

// The animation's frame, this model as the root calculator, then the joints.
void prepare_calc(mDoExt_morf_c& morf, J3DAnmTransform* second = nullptr) {
  if (morf.mpAnm != nullptr) {
    morf.mpAnm->setFrame(morf.getFrame());
  }
  if (second != nullptr) {
    second->setFrame(morf.getFrame());
  }
  morf.mpModel->getModelData()->getJointNodePointer(0)->setMtxCalc(&morf);
}

}  // namespace m_Do_ext_morf

mDoExt_McaMorf::mDoExt_McaMorf(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1,
                               mDoExt_McaMorfCallBack2_c* callback2, J3DAnmTransform* anm, int playMode, f32 rate,
                               int startFrame, int endFrame, int soundFlag, void* soundData, u32 modelFlags,
                               u32 differedFlags) {
  create(data, callback1, callback2, anm, playMode, rate, startFrame, endFrame, soundFlag, soundData, modelFlags,
         differedFlags);
}

mDoExt_McaMorf::~mDoExt_McaMorf() {
  if (mSoundPlayed == 1 && mpSound != nullptr) {
    mpSound->setAnime(nullptr);
    mpSound->mpData = nullptr;
  }
}

int mDoExt_McaMorf::create(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1,
                           mDoExt_McaMorfCallBack2_c* callback2, J3DAnmTransform* anm, int playMode, f32 rate,
                           int startFrame, int endFrame, int soundFlag, void* soundData, u32 modelFlags,
                           u32 differedFlags) {
  mpModel = nullptr;
  mpSound = nullptr;
  mpTransformInfo = nullptr;
  mpQuat = nullptr;
  if (data == nullptr) {
    return 0;
  }
  mpModel = m_Do_ext_morf::create_model(data, modelFlags, differedFlags);
  if (mpModel == nullptr) {
    return 0;
  }
  void* animationData = anm != nullptr ? mDoExt_getBasAnm(anm) : nullptr;
  const bool own = soundData == nullptr && animationData != nullptr;
  if (soundFlag != 0 || own) {
    void* memory = J3DNew(sizeof(mDoExt_yelAnime), 4);
    if (memory != nullptr) {
      __builtin_memset(memory, 0, sizeof(mDoExt_yelAnime));
      mpSound = new (memory) mDoExt_yelAnime;
    }
    if (mpSound == nullptr) {
      mpTransformInfo = nullptr;
      mpQuat = nullptr;
      mpModel = nullptr;
      return 0;
    }
    if (own) {
      soundData = animationData;
    }
  }
  setAnm(anm, playMode, 0.0f, rate, static_cast<f32>(startFrame), static_cast<f32>(endFrame), soundData);
  mPrevMorf = -1.0f;
  if (!createJointArrays(data)) {
    if (mpSound != nullptr) {
      mpSound->setAnime(nullptr);
      mpSound->mpData = nullptr;
    }
    mpSound = nullptr;
    mpTransformInfo = nullptr;
    mpQuat = nullptr;
    mpModel = nullptr;
    return 0;
  }
  mpCallback1 = callback1;
  mpCallback2 = callback2;
  return 1;
}

void mDoExt_McaMorf::setAnm(J3DAnmTransform* anm, int playMode, f32 morf, f32 rate, f32 startFrame, f32 endFrame,
                            void* soundData) {
  mpAnm = anm;
  setFrameCtrl(anm, playMode, rate, startFrame, endFrame);
  setMorf(morf);
  if (mpSound == nullptr) {
    return;
  }
  if (soundData == nullptr && anm != nullptr) {
    soundData = mDoExt_getBasAnm(anm);
  }
  mpSound->mpData = soundData;
  if (soundData != nullptr) {
    mpSound->initAnime(soundData, rate >= 0.0f, static_cast<f32>(mFrameCtrl.getLoop()), 0.0f);
  } else {
    mpSound->setAnime(nullptr);
  }
}

u32 mDoExt_McaMorf::play(Vec* position, u32 mapCode, s8 reverb) {
  frameUpdate();
  if (mpSound != nullptr && position != nullptr && mpSound->getAnime() != nullptr) {
    mpSound->updateAnime(getFrame(), getPlaySpeed());
    mpSound->framework(mapCode, reverb);
    mSoundPlayed = 1;
  }
  return static_cast<u32>(playResult());
}

void mDoExt_McaMorf::modelCalc() {
  if (mpModel == nullptr) {
    return;
  }
  m_Do_ext_morf::prepare_calc(*this);
  mpModel->calc();
}

void mDoExt_McaMorf::entryDL() {
  if (mpModel != nullptr) {
    mDoExt_modelEntryDL(mpModel);
  }
}

void mDoExt_McaMorf::getTransform(u16 jointNo, J3DTransformInfo* info) {
  m_Do_ext_morf::scaled_transform(mpAnm, mTranslateScaleOn, mTranslateScale, jointNo, info);
}

void mDoExt_McaMorf::calc() { m_Do_ext_morf::morf_calc(*this); }

mDoExt_McaMorfSO::mDoExt_McaMorfSO(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1,
                                   mDoExt_McaMorfCallBack2_c* callback2, J3DAnmTransform* anm, int playMode, f32 rate,
                                   int startFrame, int endFrame, Q4Creature* sound, u32 modelFlags,
                                   u32 differedFlags) {
  create(data, callback1, callback2, anm, playMode, rate, startFrame, endFrame, sound, modelFlags, differedFlags);
}

mDoExt_McaMorfSO::~mDoExt_McaMorfSO() { stopYelAnime(); }

int mDoExt_McaMorfSO::create(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1,
                             mDoExt_McaMorfCallBack2_c* callback2, J3DAnmTransform* anm, int playMode, f32 rate,
                             int startFrame, int endFrame, Q4Creature* sound, u32 modelFlags, u32 differedFlags) {
  mpModel = nullptr;
  mpSound = nullptr;
  mpTransformInfo = nullptr;
  mpQuat = nullptr;
  if (data == nullptr) {
    return 0;
  }
  mpModel = m_Do_ext_morf::create_model(data, modelFlags, differedFlags);
  if (mpModel == nullptr) {
    return 0;
  }
  mpSound = sound;
  if (anm != nullptr) {
    mpBasData = mDoExt_getBasAnm(anm);
  }
  setAnm(anm, playMode, 0.0f, rate, static_cast<f32>(startFrame), static_cast<f32>(endFrame));
  mPrevMorf = -1.0f;
  if (!createJointArrays(data)) {
    mpTransformInfo = nullptr;
    mpQuat = nullptr;
    mpModel = nullptr;
    return 0;
  }
  mpCallback1 = callback1;
  mpCallback2 = callback2;
  return 1;
}

void mDoExt_McaMorfSO::setAnm(J3DAnmTransform* anm, int playMode, f32 morf, f32 rate, f32 startFrame, f32 endFrame) {
  mpAnm = anm;
  setFrameCtrl(anm, playMode, rate, startFrame, endFrame);
  setMorf(morf);
  if (mpSound == nullptr) {
    return;
  }
  if (anm == nullptr) {
    mpBasData = nullptr;
    return;
  }
  mpBasData = mDoExt_getBasAnm(anm);
  if (mpBasData != nullptr) {
    mpSound->initAnime(mpBasData, rate >= 0.0f, static_cast<f32>(mFrameCtrl.getLoop()), getFrame());
  }
}

int mDoExt_McaMorfSO::play(u32 mapCode, s8 reverb) {
  frameUpdate();
  if (mpSound != nullptr) {
    mpSound->framework(mapCode, reverb);
    if (mpBasData != nullptr) {
      mpSound->updateAnime(getFrame(), getPlaySpeed());
    }
  }
  return playResult();
}

void mDoExt_McaMorfSO::modelCalc() {
  if (mpModel == nullptr) {
    return;
  }
  m_Do_ext_morf::prepare_calc(*this);
  mpModel->calc();
}

void mDoExt_McaMorfSO::updateDL() {
  if (mpModel == nullptr) {
    return;
  }
  m_Do_ext_morf::prepare_calc(*this);
  mDoExt_modelUpdateDL(mpModel);
  mPrevMorf = mCurMorf;
}

void mDoExt_McaMorfSO::entryDL() {
  if (mpModel != nullptr) {
    mDoExt_modelEntryDL(mpModel);
  }
}

void mDoExt_McaMorfSO::getTransform(u16 jointNo, J3DTransformInfo* info) {
  m_Do_ext_morf::scaled_transform(mpAnm, mTranslateScaleOn, mTranslateScale, jointNo, info);
}

void mDoExt_McaMorfSO::calc() { m_Do_ext_morf::morf_calc(*this); }

void mDoExt_McaMorfSO::stopYelAnime() {
  if (mpSound != nullptr) {
    mpSound->deleteObject();
  }
}

mDoExt_McaMorf2::mDoExt_McaMorf2(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1,
                                 mDoExt_McaMorfCallBack2_c* callback2, J3DAnmTransform* anm, J3DAnmTransform* anm2,
                                 int playMode, f32 rate, int startFrame, int endFrame, Q4Creature* sound,
                                 u32 modelFlags, u32 differedFlags) {
  create(data, callback1, callback2, anm, anm2, playMode, rate, startFrame, endFrame, sound, modelFlags,
         differedFlags);
}

mDoExt_McaMorf2::~mDoExt_McaMorf2() { stopYelAnime(); }

int mDoExt_McaMorf2::create(J3DModelData* data, mDoExt_McaMorfCallBack1_c* callback1,
                            mDoExt_McaMorfCallBack2_c* callback2, J3DAnmTransform* anm, J3DAnmTransform* anm2,
                            int playMode, f32 rate, int startFrame, int endFrame, Q4Creature* sound, u32 modelFlags,
                            u32 differedFlags) {
  mpModel = nullptr;
  mpSound = nullptr;
  mpTransformInfo = nullptr;
  mpQuat = nullptr;
  if (data == nullptr) {
    return 0;
  }
  mpModel = m_Do_ext_morf::create_model(data, modelFlags, differedFlags);
  if (mpModel == nullptr) {
    return 0;
  }
  mpSound = sound;
  setAnm(anm, anm2, 0.0f, playMode, 0.0f, rate, static_cast<f32>(startFrame), static_cast<f32>(endFrame));
  mPrevMorf = -1.0f;
  if (!createJointArrays(data)) {
    mpTransformInfo = nullptr;
    mpQuat = nullptr;
    mpModel = nullptr;
    return 0;
  }
  mpCallback1 = callback1;
  mpCallback2 = callback2;
  return 1;
}

void* mDoExt_McaMorf2::dominantBasData(f32 ratio) const {
  J3DAnmTransform* dominant = ratio < 0.5f ? mpAnm : mpAnm2;
  return dominant != nullptr ? mDoExt_getBasAnm(dominant) : nullptr;
}

void mDoExt_McaMorf2::setAnm(J3DAnmTransform* anm, J3DAnmTransform* anm2, f32 ratio, int playMode, f32 morf, f32 rate,
                             f32 startFrame, f32 endFrame) {
  mpAnm = anm;
  mpAnm2 = anm2;
  mAnmRate = ratio;
  setFrameCtrl(anm, playMode, rate, startFrame, endFrame);
  setMorf(morf);
  if (mpSound == nullptr) {
    return;
  }
  mpBasData = dominantBasData(ratio);
  if (mpBasData != nullptr) {
    mpSound->initAnime(mpBasData, rate >= 0.0f, static_cast<f32>(mFrameCtrl.getLoop()), getFrame());
  }
}

void mDoExt_McaMorf2::setAnmRate(f32 ratio) {
  mAnmRate = ratio;
  if (mpSound == nullptr) {
    return;
  }
  void* data = dominantBasData(ratio);
  if (data == mpBasData) {
    return;
  }
  mpBasData = data;
  if (data != nullptr) {
    mpSound->initAnime(data, getPlaySpeed() >= 0.0f, static_cast<f32>(mFrameCtrl.getLoop()), getFrame());
  }
}

int mDoExt_McaMorf2::play(u32 mapCode, s8 reverb) {
  frameUpdate();
  if (mpSound != nullptr) {
    mpSound->framework(mapCode, reverb);
    if (mpBasData != nullptr) {
      mpSound->updateAnime(getFrame(), getPlaySpeed());
    }
  }
  return playResult();
}

void mDoExt_McaMorf2::modelCalc() {
  if (mpModel == nullptr) {
    return;
  }
  m_Do_ext_morf::prepare_calc(*this, mpAnm2);
  mpModel->calc();
}

void mDoExt_McaMorf2::entryDL() {
  if (mpModel != nullptr) {
    mDoExt_modelEntryDL(mpModel);
  }
}

void mDoExt_McaMorf2::stopYelAnime() {
  if (mpSound != nullptr) {
    mpSound->deleteObject();
  }
}

void mDoExt_McaMorf2::calc() {
  if (mpModel == nullptr) {
    return;
  }
  j3dSys.mCurrentMtxCalc = this;
  const u16 jointNo = m_Do_ext_morf::current_joint();
  J3DTransformInfo localInfo;
  Quaternion localQuat;
  const bool arrays = mpTransformInfo != nullptr && mpQuat != nullptr;
  J3DTransformInfo* info = arrays ? &mpTransformInfo[jointNo] : &localInfo;
  Quaternion* quat = arrays ? &mpQuat[jointNo] : &localQuat;
  const f32 w = mAnmRate;
  const f32 mixed = w / ((1.0f - w) + w);
  // The mix of both animations at this joint.
  const auto mix = [&](J3DTransformInfo* out, Quaternion* outQuat) {
    J3DTransformInfo second;
    mpAnm->getTransform(jointNo, out);
    mpAnm2->getTransform(jointNo, &second);
    Quaternion secondQuat;
    m_Do_ext_morf::to_quat(out->mRotation, outQuat);
    m_Do_ext_morf::to_quat(second.mRotation, &secondQuat);
    m_Do_ext_morf::lerp_quat(outQuat, secondQuat, mixed);
    m_Do_ext_morf::blend_linear(out, second, w);
  };
  if (mpAnm == nullptr) {
    *info = m_Do_ext_morf::rest_transform(jointNo);
    if (mpCallback1 != nullptr) {
      mpCallback1->execute(jointNo, info);
    }
    m_Do_ext_morf::to_quat(info->mRotation, quat);
    J3DMtxCalcCalcTransformMaya::calcTransform(*info);
  } else if (!arrays || mCurMorf >= 1.0f) {
    if (mpAnm2 != nullptr) {
      mix(info, quat);
      m_Do_ext_morf::store_blended(*quat, *info, jointNo);
    } else {
      J3DTransformInfo first;
      mpAnm->getTransform(jointNo, &first);
      if (mpCallback1 != nullptr) {
        mpCallback1->execute(jointNo, &first);
      }
      m_Do_ext_morf::to_quat(first.mRotation, quat);
      J3DMtxCalcCalcTransformMaya::calcTransform(first);
      *info = first;
    }
  } else {
    const f32 r = (mCurMorf - mPrevMorf) / (1.0f - mPrevMorf);
    J3DTransformInfo next;
    Quaternion nextQuat;
    if (mpAnm2 != nullptr) {
      mix(&next, &nextQuat);
    } else {
      mpAnm->getTransform(jointNo, &next);
      if (mpCallback1 != nullptr) {
        mpCallback1->execute(jointNo, &next);
      }
      m_Do_ext_morf::to_quat(next.mRotation, &nextQuat);
    }
    m_Do_ext_morf::lerp_quat(quat, nextQuat, r);
    m_Do_ext_morf::blend_linear(info, next, r);
    m_Do_ext_morf::store_blended(*quat, *info, jointNo);
  }
  if (mpCallback2 != nullptr) {
    mpCallback2->execute(jointNo);
  }
}
