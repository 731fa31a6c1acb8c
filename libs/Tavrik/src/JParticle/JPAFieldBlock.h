#pragma once
// The "FLD1" field block: a force acting on particles, with one field object of its kind.
#include "JParticle/JPAByteOrder.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class JKRHeap;
class JPAFieldBlock;
class JPABaseParticle;
struct JPAEmitterWorkData;

class JPAFieldBase {
 public:
  virtual ~JPAFieldBase();
  // Once per emitter step, from the emitter's current transform.
  virtual void prepare(JPAEmitterWorkData* work, JPAFieldBlock* block);
  // Once per particle step.
  virtual void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) = 0;

  // Adds the force to the particle's velocity term of the block, faded for parents.
  void calcAffect(JPAFieldBlock* block, JPABaseParticle* particle);
  f32 calcFadeAffect(JPAFieldBlock* block, f32 time) const;

  Vec mAccel{};
};

class JPAFieldGravity : public JPAFieldBase {
 public:
  void prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) override;
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;
};

class JPAFieldAir : public JPAFieldBase {
 public:
  void prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) override;
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;
};

class JPAFieldMagnet : public JPAFieldBase {
 public:
  void prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) override;
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;

  Vec mDir{};
};

class JPAFieldNewton : public JPAFieldBase {
 public:
  void prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) override;
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;

  Vec mDir{};
  f32 mCutoff = 0.0f;
};

class JPAFieldVortex : public JPAFieldBase {
 public:
  void prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) override;
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;

  Vec mAxis{};
  f32 mRadiusSq = 0.0f;
  f32 mRadiusSqRecip = 0.0f;
};

class JPAFieldRandom : public JPAFieldBase {
 public:
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;
};

class JPAFieldDrag : public JPAFieldBase {
 public:
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;
};

class JPAFieldConvection : public JPAFieldBase {
 public:
  void prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) override;
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;

  Vec mU{};
  Vec mAxis{};
  Vec mV{};
};

class JPAFieldSpin : public JPAFieldBase {
 public:
  void prepare(JPAEmitterWorkData* work, JPAFieldBlock* block) override;
  void calc(JPAEmitterWorkData* work, JPAFieldBlock* block, JPABaseParticle* particle) override;

  f32 mRot[3][3]{};
};

class JPAFieldBlock {
 public:
  static constexpr u32 kSize = 65;
  // Kinds 0 (gravity) to 8 (spin) make a field.
  static constexpr u32 kMaxKind = 8;

  // The field object comes from `heap`; isValid() is false when it could not be made.
  JPAFieldBlock(const u8* data, JKRHeap* heap);

  bool isValid() const { return mpField != nullptr; }
  const u8* getData() const { return mData; }
  u32 getFlag() const { return jpa_bytes::u32_at(mData, 8); }
  u32 getType() const { return getFlag() & 0xF; }
  u32 getAddType() const { return (getFlag() >> 8) & 3; }
  bool isNoTurnByEmitter() const { return (getFlag() & (1u << 17)) != 0; }
  bool isAirSpeedLimit() const { return (getFlag() & (1u << 18)) != 0; }
  bool isUseStartTime() const { return (getFlag() & (1u << 19)) != 0; }
  bool isUseStopTime() const { return (getFlag() & (1u << 20)) != 0; }
  bool isFadeIn() const { return (getFlag() & (1u << 21)) != 0; }
  bool isFadeOut() const { return (getFlag() & (1u << 22)) != 0; }
  bool isFadeAny() const { return (getFlag() & (0xFu << 19)) != 0; }
  f32 getParam1() const { return jpa_bytes::f32_at(mData, 40); }
  f32 getParam2() const { return jpa_bytes::f32_at(mData, 44); }
  f32 getFadeInTime() const { return jpa_bytes::f32_at(mData, 48); }
  f32 getFadeOutTime() const { return jpa_bytes::f32_at(mData, 52); }
  f32 getEnTime() const { return jpa_bytes::f32_at(mData, 56); }
  f32 getDisTime() const { return jpa_bytes::f32_at(mData, 60); }
  u8 getCycle() const { return jpa_bytes::u8_at(mData, 64); }
  f32 getFadeInRate() const { return mFadeInRate; }
  f32 getFadeOutRate() const { return mFadeOutRate; }
  JPAFieldBase* getField() const { return mpField; }

  // Copies position, direction and magnitude from the block again, so that changes to it take effect.
  void initOpParam();
  // Once per emitter step before emission, and once per particle step.
  void prepare(JPAEmitterWorkData* work);
  void calc(JPAEmitterWorkData* work, JPABaseParticle* particle);

  Vec mPos;
  Vec mDir;
  f32 mMag;

 private:
  const u8* mData;
  JPAFieldBase* mpField = nullptr;
  f32 mFadeInRate;
  f32 mFadeOutRate;
};
