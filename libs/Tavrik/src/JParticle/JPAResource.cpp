#include "JParticle/JPAResource.h"

#include "JKernel/JKRHeap.h"
#include "JParticle/JPAEmitter.h"
#include "JParticle/JPAFieldBlock.h"
#include "JParticle/JPAFrameInterp.h"
#include "JParticle/JPAKeyBlock.h"
#include "JParticle/JPAMath.h"
#include "JParticle/JPAParticle.h"
#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAChildShape.h"
#include "JParticle/JPADynamicsBlock.h"
#include "JParticle/JPAExTexShape.h"
#include "JParticle/JPAExtraShape.h"

namespace jpa_resource {

// Routines in the order they run; stored reversed, since the lists run from their last entry.
template <typename Func>
struct ListBuilder {
  Func entries[16];
  u8 count = 0;

  void add(Func func) {
    if (func != nullptr) {
      entries[count++] = func;
    }
  }

  // False when the heap could not hold a non-empty list.
  bool store(JKRHeap* heap, Func** list, u8* length) const {
    *length = count;
    *list = nullptr;
    if (count == 0) {
      return true;
    }
    auto* out = static_cast<Func*>(JKRHeap::alloc(count * sizeof(Func), 4, heap));
    if (out == nullptr) {
      *length = 0;
      return false;
    }
    for (u8 i = 0; i < count; ++i) {
      out[i] = entries[count - 1 - i];
    }
    *list = out;
    return true;
  }
};

bool is_stripe(u32 shape) { return shape == 5 || shape == 6; }
bool is_point_or_line(u32 shape) { return shape == 0 || shape == 1; }

JPAEmitterFunc clr_idx_emitter(u32 kind) {
  switch (kind) {
    case 0: return &JPACalcClrIdxNormal;
    case 1: return &JPACalcClrIdxRepeat;
    case 2: return &JPACalcClrIdxReverse;
    case 3: return &JPACalcClrIdxMerge;
    case 4: return &JPACalcClrIdxRandom;
    default: return nullptr;
  }
}

JPAParticleFunc clr_idx_particle(u32 kind) {
  switch (kind) {
    case 0: return &JPACalcClrIdxNormal;
    case 1: return &JPACalcClrIdxRepeat;
    case 2: return &JPACalcClrIdxReverse;
    case 3: return &JPACalcClrIdxMerge;
    case 4: return &JPACalcClrIdxRandom;
    default: return nullptr;
  }
}

JPAEmitterFunc tex_idx_emitter(u32 kind) {
  switch (kind) {
    case 0: return &JPACalcTexIdxNormal;
    case 1: return &JPACalcTexIdxRepeat;
    case 2: return &JPACalcTexIdxReverse;
    case 3: return &JPACalcTexIdxMerge;
    case 4: return &JPACalcTexIdxRandom;
    default: return nullptr;
  }
}

JPAParticleFunc tex_idx_particle(u32 kind) {
  switch (kind) {
    case 0: return &JPACalcTexIdxNormal;
    case 1: return &JPACalcTexIdxRepeat;
    case 2: return &JPACalcTexIdxReverse;
    case 3: return &JPACalcTexIdxMerge;
    case 4: return &JPACalcTexIdxRandom;
    default: return nullptr;
  }
}

JPAParticleFunc shape_routine(u32 shape, bool rotate) {
  switch (shape) {
    case 0: return &JPADrawPoint;
    case 1: return &JPADrawLine;
    case 2: return rotate ? &JPADrawRotBillboard : &JPADrawBillboard;
    case 3:
    case 4: return rotate ? &JPADrawRotDirection : &JPADrawDirection;
    case 7:
    case 8: return &JPADrawRotation;
    case 9: return &JPADrawDBillboard;
    case 10: return rotate ? &JPADrawRotYBillboard : &JPADrawYBillboard;
    default: return nullptr;
  }
}

JPAEmitterFunc stripe_routine(u32 shape) {
  return shape == 5 ? &JPADrawStripe : shape == 6 ? &JPADrawStripeX : nullptr;
}

JPAParticleFunc scale_anm_x(u32 kind) {
  switch (kind) {
    case 0: return &JPACalcScaleAnmNormal;
    case 1: return &JPACalcScaleAnmRepeatX;
    case 2: return &JPACalcScaleAnmReverseX;
    default: return nullptr;
  }
}

// Key values stored in integer fields: toward zero, wrapping as the console's conversion does.
u16 to_u16(f32 value) {
  return (value > -2147483648.0f && value < 2147483648.0f) ? static_cast<u16>(static_cast<s32>(value)) : 0;
}

s16 degrees_to_angle(s16 degrees) { return static_cast<s16>(degrees * 182); }

}  // namespace jpa_resource

u16 JPAResource::getTexIdx(u8 number) const {
  return number < mTexIdxNum ? jpa_bytes::u16_at(mpTDB1, number * 2u) : 0;
}

bool JPAResource::init(JKRHeap* heap) {
  using jpa_resource::ListBuilder;
  if (mpBaseShape == nullptr || mpDynamicsBlock == nullptr) {
    return false;
  }
  const JPABaseShape& bsp = *mpBaseShape;
  const u32 shape = bsp.getType();
  const bool stripe = jpa_resource::is_stripe(shape);
  const bool pointOrLine = jpa_resource::is_point_or_line(shape);
  const bool glblClr = bsp.isGlblClrAnm();
  const bool glblTex = bsp.isGlblTexAnm();
  const bool texAnm = bsp.isEnableTexAnm();
  const bool prmAnm = bsp.isPrmAnm();
  const bool envAnm = bsp.isEnvAnm();
  const JPAExtraShape* esp = mpExtraShape;
  const bool alphaOn = esp != nullptr && esp->isEnableAlphaAnm();
  const bool flickOn = alphaOn && esp->isEnableAlphaFlick();
  const bool scaleOn = esp != nullptr && esp->isEnableScaleAnm();
  const bool diffXY = esp != nullptr && esp->isDiffXY();
  const bool rotateOn = esp != nullptr && esp->isEnableRotateAnm();

  ListBuilder<JPAEmitterFunc> calcEmitter;
  if (glblClr && (prmAnm || envAnm)) {
    calcEmitter.add(jpa_resource::clr_idx_emitter(bsp.getClrAnmType()));
  }
  if (glblClr && envAnm) {
    calcEmitter.add(&JPACalcEnv);
  }
  if (glblClr && prmAnm) {
    calcEmitter.add(&JPACalcPrm);
  }
  if (glblTex && texAnm) {
    calcEmitter.add(jpa_resource::tex_idx_emitter(bsp.getTexAnmType()));
  }

  ListBuilder<JPAParticleFunc> calcParticle;
  if (scaleOn) {
    calcParticle.add(jpa_resource::scale_anm_x(esp->getScaleAnmTypeX()));
    calcParticle.add(&JPACalcScaleX);
    if (shape != 0) {
      if (!diffXY) {
        calcParticle.add(&JPACalcScaleCopy);
      } else {
        const u32 kindY = esp->getScaleAnmTypeY();
        if (kindY == 1) {
          calcParticle.add(&JPACalcScaleAnmRepeatY);
        } else if (kindY == 2) {
          calcParticle.add(&JPACalcScaleAnmReverseY);
        } else if (kindY == 0 && esp->getScaleAnmTypeX() != 0) {
          calcParticle.add(&JPACalcScaleAnmNormal);
        }
        calcParticle.add(&JPACalcScaleY);
      }
    }
  }
  if (glblClr) {
    calcParticle.add(&JPACalcColorCopy);
  } else {
    if (prmAnm || envAnm) {
      calcParticle.add(jpa_resource::clr_idx_particle(bsp.getClrAnmType()));
    }
    if (envAnm) {
      calcParticle.add(static_cast<JPAParticleFunc>(&JPACalcEnv));
    }
    if (prmAnm) {
      calcParticle.add(static_cast<JPAParticleFunc>(&JPACalcPrm));
    }
  }
  if (alphaOn && !stripe) {
    calcParticle.add(flickOn ? &JPACalcAlphaFlickAnm : &JPACalcAlphaAnm);
  }
  if (texAnm && !glblTex) {
    calcParticle.add(jpa_resource::tex_idx_particle(bsp.getTexAnmType()));
  }

  ListBuilder<JPAEmitterFunc> drawEmitter;
  if (glblClr) {
    drawEmitter.add((alphaOn && !stripe) ? static_cast<JPAEmitterFunc>(&JPARegistEnv) : &JPARegistPrmEnv);
  } else if (prmAnm || alphaOn) {
    if (!envAnm) {
      drawEmitter.add(static_cast<JPAEmitterFunc>(&JPARegistEnv));
    }
  } else {
    drawEmitter.add(envAnm ? &JPARegistPrm : &JPARegistPrmEnv);
  }
  if (pointOrLine && !scaleOn) {
    drawEmitter.add(shape == 0 ? static_cast<JPAEmitterFunc>(&JPASetPointSize)
                               : static_cast<JPAEmitterFunc>(&JPASetLineWidth));
  }
  if (pointOrLine) {
    drawEmitter.add(&JPALoadPosMtxCam);
    drawEmitter.add(&JPAGenTexCrdMtxIdt);
  } else if (bsp.isPrjTex()) {
    drawEmitter.add(&JPAGenTexCrdMtxPrj);
  } else if (bsp.isTexCrdAnm()) {
    drawEmitter.add(stripe ? &JPAGenCalcTexCrdMtxAnm : &JPAGenTexCrdMtxAnm);
  } else {
    drawEmitter.add(&JPAGenTexCrdMtxIdt);
  }
  if (glblTex || !texAnm) {
    drawEmitter.add(texAnm ? static_cast<JPAEmitterFunc>(&JPALoadTexAnm) : &JPALoadTex);
  }
  if (mpExTexShape != nullptr) {
    drawEmitter.add(&JPALoadExTex);
  }
  drawEmitter.add(&JPADrawEmitterCallBackB);
  if (stripe && !bsp.isNoDrawParent()) {
    drawEmitter.add(jpa_resource::stripe_routine(shape));
  }

  ListBuilder<JPAParticleFunc> drawParticle;
  if (!glblClr) {
    if (prmAnm && envAnm) {
      drawParticle.add(&JPARegistPrmAlphaEnv);
    } else if (prmAnm) {
      drawParticle.add(&JPARegistPrmAlpha);
    } else if (alphaOn && envAnm) {
      drawParticle.add(&JPARegistAlphaEnv);
    } else if (alphaOn) {
      drawParticle.add(&JPARegistAlpha);
    } else if (envAnm) {
      drawParticle.add(static_cast<JPAParticleFunc>(&JPARegistEnv));
    }
  } else if (alphaOn && !stripe) {
    drawParticle.add(&JPARegistAlpha);
  }
  if (pointOrLine && scaleOn) {
    drawParticle.add(shape == 0 ? static_cast<JPAParticleFunc>(&JPASetPointSize)
                                : static_cast<JPAParticleFunc>(&JPASetLineWidth));
  } else if (bsp.isTexCrdAnm() && !bsp.isPrjTex()) {
    drawParticle.add(&JPALoadCalcTexCrdMtxAnm);
  }
  if (texAnm && !glblTex) {
    drawParticle.add(static_cast<JPAParticleFunc>(&JPALoadTexAnm));
  }
  drawParticle.add(&JPADrawParticleCallBack);
  if (!stripe && !bsp.isNoDrawParent()) {
    drawParticle.add(jpa_resource::shape_routine(shape, rotateOn));
  }

  ListBuilder<JPAParticleFunc> calcChild;
  ListBuilder<JPAEmitterFunc> drawEmitterChild;
  ListBuilder<JPAParticleFunc> drawChild;
  if (const JPAChildShape* csp = mpChildShape) {
    const u32 childShape = csp->getType();
    const bool childStripe = jpa_resource::is_stripe(childShape);
    const bool childPointOrLine = jpa_resource::is_point_or_line(childShape);
    const bool perChildColor = csp->isAlphaInherited() || csp->isColorInherited() || csp->isAlphaOutOn();
    const bool childHidden = bsp.isNoDrawChild();
    if (csp->isAlphaOutOn()) {
      calcChild.add(&JPACalcChildAlphaOut);
    }
    if (csp->isScaleOutOn()) {
      calcChild.add(&JPACalcChildScaleOut);
    }
    if (!perChildColor) {
      drawEmitterChild.add(&JPARegistChildPrmEnv);
    }
    if (childPointOrLine) {
      drawEmitterChild.add(&JPALoadPosMtxCam);
    }
    drawEmitterChild.add(&JPADrawEmitterCallBackB);
    if (childStripe && !childHidden) {
      drawEmitterChild.add(jpa_resource::stripe_routine(childShape));
    }
    if (perChildColor) {
      drawChild.add(&JPARegistPrmAlphaEnv);
    }
    if (childPointOrLine) {
      drawChild.add(childShape == 0 ? static_cast<JPAParticleFunc>(&JPASetPointSize)
                                    : static_cast<JPAParticleFunc>(&JPASetLineWidth));
    }
    drawChild.add(&JPADrawParticleCallBack);
    if (!childStripe && !childHidden) {
      drawChild.add(jpa_resource::shape_routine(childShape, rotateOn || csp->isRotateOn()));
    }
  }

  bool stored = calcEmitter.store(heap, &mpCalcEmitterFuncList, &mCalcEmitterFuncListNum);
  stored = drawEmitter.store(heap, &mpDrawEmitterFuncList, &mDrawEmitterFuncListNum) && stored;
  stored = drawEmitterChild.store(heap, &mpDrawEmitterChildFuncList, &mDrawEmitterChildFuncListNum) && stored;
  stored = calcParticle.store(heap, &mpCalcParticleFuncList, &mCalcParticleFuncListNum) && stored;
  stored = drawParticle.store(heap, &mpDrawParticleFuncList, &mDrawParticleFuncListNum) && stored;
  stored = calcChild.store(heap, &mpCalcParticleChildFuncList, &mCalcParticleChildFuncListNum) && stored;
  stored = drawChild.store(heap, &mpDrawParticleChildFuncList, &mDrawParticleChildFuncListNum) && stored;
  initBatchInfo();
  return stored;
}

bool JPAResource::calc(JPAEmitterWorkData* work, JPABaseEmitter* emitter) {
  work->mpEmtr = emitter;
  work->mpRes = this;
  work->mCreateNumber = 0;
  if (!emitter->processTillStartFrame()) {
    return false;
  }
  if (emitter->processTermination()) {
    return true;
  }
  JPAEmitterCallBack* callback = emitter->getEmitterCallBackPtr();
  if (emitter->checkStatus(JPABaseEmitter::kStopCalc)) {
    if (callback != nullptr) {
      callback->execute(emitter);
      if (!emitter->checkStatus(JPABaseEmitter::kDeleted)) {
        callback->executeAfter(emitter);
      }
    }
    return emitter->checkStatus(JPABaseEmitter::kDeleted);
  }
  calcKey(work);
  for (int i = mFieldBlockNum - 1; i >= 0; --i) {
    mppFieldBlock[i]->initOpParam();
  }
  if (callback != nullptr) {
    callback->execute(emitter);
    if (emitter->checkStatus(JPABaseEmitter::kDeleted)) {
      return true;
    }
  }
  calcWorkData_c(work);
  for (int i = mCalcEmitterFuncListNum - 1; i >= 0; --i) {
    mpCalcEmitterFuncList[i](work);
  }
  for (int i = mFieldBlockNum - 1; i >= 0; --i) {
    mppFieldBlock[i]->prepare(work);
  }
  if (!emitter->checkStatus(JPABaseEmitter::kEmitEnd)) {
    mpDynamicsBlock->create(work);
  }
  if (callback != nullptr) {
    callback->executeAfter(emitter);
    if (emitter->checkStatus(JPABaseEmitter::kDeleted)) {
      return true;
    }
  }
  JPAList<JPABaseParticle>* pool = emitter->mpPtclPool;
  for (JPANode<JPABaseParticle>* node = emitter->mAlivePtclBase.getFirst(); node != nullptr;) {
    JPANode<JPABaseParticle>* next = node->getNext();
    if (node->getObject()->calc_p(work)) {
      emitter->mAlivePtclBase.erase(node);
      pool->push_front(node);
    }
    node = next;
  }
  for (JPANode<JPABaseParticle>* node = emitter->mAlivePtclChld.getFirst(); node != nullptr;) {
    JPANode<JPABaseParticle>* next = node->getNext();
    if (node->getObject()->calc_c(work)) {
      emitter->mAlivePtclChld.erase(node);
      pool->push_front(node);
    }
    node = next;
  }
  ++emitter->mTick;
  vesk::interp::particle::capture(emitter);
  return false;
}

void JPAResource::calcKey(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  for (int i = mKeyBlockNum - 1; i >= 0; --i) {
    const JPAKeyBlock* key = mppKeyBlock[i];
    const f32 value = key->calc(static_cast<f32>(emitter->mTick));
    switch (key->getID()) {
      case 0: emitter->mRate = value; break;
      case 1: emitter->mVolumeSize = jpa_resource::to_u16(value); break;
      case 3: emitter->mVolumeMinRad = value; break;
      case 4: emitter->mLifeTime = jpa_resource::to_u16(value); break;
      case 6: emitter->mInitVelOmni = value; break;
      case 7: emitter->mInitVelAxis = value; break;
      case 8: emitter->mInitVelDir = value; break;
      case 9: emitter->mSpread = value; break;
      case 10: emitter->mScaleOut = value; break;
      default: break;
    }
  }
}

void JPAResource::calcWorkData_c(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  work->mVolumeSize = static_cast<f32>(emitter->mVolumeSize);
  work->mVolumeMinRad = emitter->mVolumeMinRad;
  work->mVolumeSweep = emitter->mVolumeSweep;
  work->mVolumeX = 0;
  work->mVolumeAngleNum = 0;
  work->mVolumeAngleMax = 1;
  work->mDivNumber = mpDynamicsBlock->getDivNumber() * 2 + 1;
  Mtx local;
  JPAGetXYZRotateMtx(jpa_resource::degrees_to_angle(emitter->mLocalRot[0]),
                     jpa_resource::degrees_to_angle(emitter->mLocalRot[1]),
                     jpa_resource::degrees_to_angle(emitter->mLocalRot[2]), local);
  C_MTXCopy(emitter->mGlobalRot, work->mGlobalRot);
  C_MTXConcat(work->mGlobalRot, local, work->mRotationMtx);
  C_MTXScaleApply(work->mRotationMtx, work->mGlobalSR, emitter->mLocalScl.x, emitter->mLocalScl.y,
                  emitter->mLocalScl.z);
  work->mEmitterPos = emitter->mLocalTrs;
  work->mPublicScale = Vec{emitter->mGlobalScl.x * emitter->mLocalScl.x, emitter->mGlobalScl.y * emitter->mLocalScl.y,
                           emitter->mGlobalScl.z * emitter->mLocalScl.z};
  JPAGetDirMtx(emitter->mLocalDir, work->mDirectionMtx);
  work->mGlobalScl = emitter->mGlobalScl;
  emitter->calcEmitterGlobalPosition(&work->mGlobalPos);
}

void JPAResource::calcWorkData_d(JPAEmitterWorkData* work) {
  JPABaseEmitter* emitter = work->mpEmtr;
  Mtx local;
  JPAGetXYZRotateMtx(jpa_resource::degrees_to_angle(emitter->mLocalRot[0]),
                     jpa_resource::degrees_to_angle(emitter->mLocalRot[1]),
                     jpa_resource::degrees_to_angle(emitter->mLocalRot[2]), local);
  C_MTXConcat(emitter->mGlobalRot, local, work->mRotationMtx);
  C_MTXMultVecSR(work->mRotationMtx, &emitter->mLocalDir, &work->mGlobalEmtrDir);
}

void JPAResource::calc_p(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  for (int i = mCalcParticleFuncListNum - 1; i >= 0; --i) {
    mpCalcParticleFuncList[i](work, particle);
  }
}

void JPAResource::calc_c(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  for (int i = mCalcParticleChildFuncListNum - 1; i >= 0; --i) {
    mpCalcParticleChildFuncList[i](work, particle);
  }
}

void JPAResource::calcField(JPAEmitterWorkData* work, JPABaseParticle* particle) {
  for (int i = mFieldBlockNum - 1; i >= 0; --i) {
    mppFieldBlock[i]->calc(work, particle);
  }
}
