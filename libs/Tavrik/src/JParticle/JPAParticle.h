#pragma once
// Particles, the nodes that hold them and the doubly linked lists of nodes (emitters' lists and the
// manager's free pool).
#include "narwick/gx.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class JPABaseEmitter;
struct JPAEmitterWorkData;

class JPABaseParticle {
 public:
  enum Status : u32 {
    kKilled = 0x02,
    kChild = 0x04,
    kNoDraw = 0x08,
    kFollowEmitter = 0x20,
    kNoField = 0x40,
  };

  void init_p(JPAEmitterWorkData* work);
  void init_c(JPAEmitterWorkData* work, JPABaseParticle* parent);
  // One step; true when the particle is dead and goes back to the pool.
  bool calc_p(JPAEmitterWorkData* work);
  bool calc_c(JPAEmitterWorkData* work);
  // Whether this parent gives birth to children in this step.
  bool canCreateChild(JPAEmitterWorkData* work) const;
  // Drawn size: the scale times twice the draw size of the pass.
  f32 getWidth(const JPABaseEmitter* emitter) const;
  f32 getHeight(const JPABaseEmitter* emitter) const;

  Vec mPosition;
  Vec mLocalPosition;
  Vec mOrigin;
  Vec mVelocity;
  Vec mBaseVel;
  Vec mFieldAccel;
  Vec mFieldVel;
  Vec mAxis;
  f32 mScaleX;
  f32 mScaleY;
  f32 mBaseScale;
  f32 mAlphaWaveRandom;
  f32 mMoment;
  f32 mDrag;
  u32 mStatus;
  s16 mAge;
  s16 mLifeTime;
  f32 mTime;
  u16 mRotateAngle;
  s16 mRotateSpeed;
  GXColor mPrmClr;
  GXColor mEnvClr;
  u8 mTexAnmIdx;
  u8 mAnmRandom;
  u8 mPrmColorAlphaAnm;
};

template <typename T>
struct JPANode {
  JPANode* mpPrev;
  JPANode* mpNext;
  T mData;

  T* getObject() { return &mData; }
  JPANode* getNext() const { return mpNext; }
  JPANode* getPrev() const { return mpPrev; }
};

template <typename T>
struct JPAList {
  JPANode<T>* mpFirst = nullptr;
  JPANode<T>* mpLast = nullptr;
  u32 mNum = 0;

  JPANode<T>* getFirst() const { return mpFirst; }
  JPANode<T>* getLast() const { return mpLast; }
  u32 getNum() const { return mNum; }

  void push_front(JPANode<T>* node) {
    node->mpPrev = nullptr;
    node->mpNext = mpFirst;
    if (mpFirst != nullptr) {
      mpFirst->mpPrev = node;
    } else {
      mpLast = node;
    }
    mpFirst = node;
    ++mNum;
  }

  JPANode<T>* pop_front() {
    JPANode<T>* node = mpFirst;
    if (node != nullptr) {
      erase(node);
    }
    return node;
  }

  JPANode<T>* pop_back() {
    JPANode<T>* node = mpLast;
    if (node != nullptr) {
      erase(node);
    }
    return node;
  }

  void erase(JPANode<T>* node) {
    (node->mpPrev != nullptr ? node->mpPrev->mpNext : mpFirst) = node->mpNext;
    (node->mpNext != nullptr ? node->mpNext->mpPrev : mpLast) = node->mpPrev;
    node->mpPrev = nullptr;
    node->mpNext = nullptr;
    --mNum;
  }
};

class JPAParticleCallBack {
 public:
  virtual ~JPAParticleCallBack();
  virtual void execute(JPABaseEmitter* emitter, JPABaseParticle* particle);
  virtual void draw(JPABaseEmitter* emitter, JPABaseParticle* particle);
};
