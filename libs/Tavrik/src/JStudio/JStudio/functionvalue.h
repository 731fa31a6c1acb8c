#pragma once
// Curves: functions of one parameter (time in seconds) that drive cut-scene values.
#include <vector>

#include "narwick/types.h"

namespace JStudio {

class TFunctionValue;
class TFunctionValueAttribute_refer;
class TFunctionValueAttribute_range;
class TFunctionValueAttribute_interpolate;

struct TFunctionValueAttributeSet {
  TFunctionValueAttribute_refer* refer = nullptr;
  TFunctionValueAttribute_range* range = nullptr;
  TFunctionValueAttribute_interpolate* interpolate = nullptr;
};

class TFunctionValue {
 public:
  enum TEType { TYPE_COMPOSITE = 1, TYPE_CONSTANT, TYPE_TRANSITION, TYPE_LIST, TYPE_LIST_PARAMETER, TYPE_HERMITE };
  enum TEProgress { PROG_INIT = 0 };
  enum TEAdjust { ADJ_INIT = 0 };
  enum TEOutside { OUTSIDE_RAW = 0, OUTSIDE_REPEAT, OUTSIDE_TURN, OUTSIDE_CLAMP };
  enum TEInterpolate { INTERPOLATE_NONE = 0, INTERPOLATE_LINEAR, INTERPOLATE_PLATEAU, INTERPOLATE_BSPLINE };

  virtual ~TFunctionValue();
  virtual u32 getType() const = 0;
  virtual TFunctionValueAttributeSet getAttributeSet() = 0;
  virtual void initialize() = 0;
  virtual void prepare() = 0;
  virtual f64 getValue(f64 parameter) = 0;

  typedef f64 (*TOutside)(f64 r, f64 width);
  static TOutside toFunction_outside(u32 type);
  static f64 extrapolateParameter_raw(f64 r, f64 width);
  static f64 extrapolateParameter_repeat(f64 r, f64 width);
  static f64 extrapolateParameter_turn(f64 r, f64 width);
  static f64 extrapolateParameter_clamp(f64 r, f64 width);
};

class TFunctionValueAttribute_refer {
 public:
  void refer_initialize() { mRefer.clear(); }
  void refer_append(TFunctionValue* value) { mRefer.push_back(value); }
  const std::vector<TFunctionValue*>& refer_referContainer() const { return mRefer; }

 private:
  std::vector<TFunctionValue*> mRefer;
};

class TFunctionValueAttribute_range {
 public:
  TFunctionValueAttribute_range() { range_initialize(); }
  void range_initialize();
  void range_set(f64 begin, f64 end);
  void range_setProgress(u8 type) { mProgress = type; }
  void range_setAdjust(u8 type) { mAdjust = type; }
  void range_setOutside(u32 beginSide, u32 endSide) {
    mOutsideBegin = beginSide;
    mOutsideEnd = endSide;
  }
  void range_prepare();
  // Whether the data gave a range of positive width.
  bool range_isValid() const { return mWidth > 0; }
  f64 range_getBegin() const { return mBegin; }
  f64 range_getEnd() const { return mEnd; }
  f64 range_getWidth() const { return mWidth; }
  u8 range_getAdjust() const { return mAdjust; }
  // The parameter after progress reversal.
  f64 range_getParameter_progress(f64 t) const { return (t - mProgressOrigin) * mProgressScale + mProgressOrigin; }
  // r moved into [0, width] by the outside types of its side.
  f64 range_getParameter_outside(f64 r) const;
  f64 range_getParameter(f64 t, f64 low, f64 high) const;

 private:
  f64 mBegin;
  f64 mEnd;
  f64 mWidth;
  u8 mProgress;
  u8 mAdjust;
  f64 mProgressOrigin;
  f64 mProgressScale;
  u32 mOutsideBegin;
  u32 mOutsideEnd;
};

class TFunctionValueAttribute_interpolate {
 public:
  void interpolate_initialize() { mInterpolate = 0; }
  void interpolate_set(u32 type) { mInterpolate = type; }
  u32 interpolate_get() const { return mInterpolate; }

 private:
  u32 mInterpolate = 0;
};

class TFunctionValue_composite : public TFunctionValue, public TFunctionValueAttribute_refer {
 public:
  union TData {
    u32 u32data;
    f32 f32data;
  };
  typedef f64 (*TComposite)(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t);

  TFunctionValue_composite() { initialize(); }
  u32 getType() const override { return TYPE_COMPOSITE; }
  TFunctionValueAttributeSet getAttributeSet() override;
  void initialize() override;
  void prepare() override {}
  f64 getValue(f64 parameter) override;
  void data_set(TComposite function, const TData& data) {
    mFunction = function;
    mData = data;
  }

  static f64 composite_raw(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t);
  static f64 composite_index(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t);
  static f64 composite_parameter(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t);
  static f64 composite_add(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t);
  static f64 composite_subtract(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t);
  static f64 composite_multiply(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t);
  static f64 composite_divide(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t);

 private:
  TComposite mFunction = nullptr;
  TData mData{};
};

class TFunctionValue_constant : public TFunctionValue {
 public:
  TFunctionValue_constant() { initialize(); }
  u32 getType() const override { return TYPE_CONSTANT; }
  TFunctionValueAttributeSet getAttributeSet() override { return {}; }
  void initialize() override;
  void prepare() override {}
  f64 getValue(f64 parameter) override;
  void data_set(f64 value) { mValue = value; }

 private:
  f64 mValue;
};

class TFunctionValue_transition : public TFunctionValue,
                                  public TFunctionValueAttribute_range,
                                  public TFunctionValueAttribute_interpolate {
 public:
  TFunctionValue_transition() { initialize(); }
  u32 getType() const override { return TYPE_TRANSITION; }
  TFunctionValueAttributeSet getAttributeSet() override;
  void initialize() override;
  void prepare() override { range_prepare(); }
  f64 getValue(f64 parameter) override;
  void data_set(f64 begin, f64 end) {
    mValueBegin = begin;
    mValueEnd = end;
  }

 private:
  f64 mValueBegin;
  f64 mValueEnd;
};

class TFunctionValue_list : public TFunctionValue,
                            public TFunctionValueAttribute_range,
                            public TFunctionValueAttribute_interpolate {
 public:
  typedef f64 (*TUpdate)(const TFunctionValue_list& list, f64 index);

  TFunctionValue_list() { initialize(); }
  u32 getType() const override { return TYPE_LIST; }
  TFunctionValueAttributeSet getAttributeSet() override;
  void initialize() override;
  void prepare() override;
  f64 getValue(f64 parameter) override;
  void data_set(const f32* values, u32 count) {
    mValues = values;
    mCount = count;
  }
  void data_setInterval(f64 interval) { mInterval = interval; }

  static f64 update_INTERPOLATE_NONE_(const TFunctionValue_list& list, f64 index);
  static f64 update_INTERPOLATE_LINEAR_(const TFunctionValue_list& list, f64 index);
  static f64 update_INTERPOLATE_PLATEAU_(const TFunctionValue_list& list, f64 index);
  static f64 update_INTERPOLATE_BSPLINE_dataMore3_(const TFunctionValue_list& list, f64 index);

 private:
  const f32* mValues = nullptr;
  u32 mCount = 0;
  f64 mInterval = 1.0;
  TUpdate mUpdate = nullptr;
};

class TFunctionValue_list_parameter : public TFunctionValue,
                                      public TFunctionValueAttribute_range,
                                      public TFunctionValueAttribute_interpolate {
 public:
  typedef f64 (*TUpdate)(const TFunctionValue_list_parameter& list, f64 p, u32 upper);

  TFunctionValue_list_parameter() { initialize(); }
  u32 getType() const override { return TYPE_LIST_PARAMETER; }
  TFunctionValueAttributeSet getAttributeSet() override;
  void initialize() override;
  void prepare() override;
  f64 getValue(f64 parameter) override;
  void data_set(const f32* keys, u32 count) {
    mKeys = keys;
    mCount = count;
    mCurrent = 0;
  }

  static f64 update_INTERPOLATE_NONE_(const TFunctionValue_list_parameter& list, f64 p, u32 upper);
  static f64 update_INTERPOLATE_LINEAR_(const TFunctionValue_list_parameter& list, f64 p, u32 upper);
  static f64 update_INTERPOLATE_PLATEAU_(const TFunctionValue_list_parameter& list, f64 p, u32 upper);
  static f64 update_INTERPOLATE_BSPLINE_dataMore3_(const TFunctionValue_list_parameter& list, f64 p, u32 upper);

 private:
  const f32* mKeys = nullptr;
  u32 mCount = 0;
  u32 mCurrent = 0;
  TUpdate mUpdate = nullptr;
};

class TFunctionValue_hermite : public TFunctionValue, public TFunctionValueAttribute_range {
 public:
  TFunctionValue_hermite() { initialize(); }
  u32 getType() const override { return TYPE_HERMITE; }
  TFunctionValueAttributeSet getAttributeSet() override;
  void initialize() override;
  void prepare() override { range_prepare(); }
  f64 getValue(f64 parameter) override;
  void data_set(const f32* keys, u32 count, u32 floatsPerKey) {
    mKeys = keys;
    mCount = count;
    mSize = floatsPerKey;
    mCurrent = 0;
  }

 private:
  const f32* mKeys = nullptr;
  u32 mCount = 0;
  u32 mSize = 3;
  u32 mCurrent = 0;
};

namespace functionvalue {

f64 interpolateValue_hermite(f64 t, f64 ta, f64 ya, f64 ma, f64 tb, f64 yb, f64 mb);
f64 interpolateValue_BSpline_uniform(f64 u, f64 p0, f64 p1, f64 p2, f64 p3);
f64 interpolateValue_BSpline_nonuniform(f64 x, const f64* p, const f64* k);
// Index of the first key whose parameter is above p; keys are stride floats apart. current keeps the
// position between calls and steers the search.
u32 findUpperBound_binary_current(const f32* keys, u32 count, u32 stride, u32* current, f64 p);

}  // namespace functionvalue

}  // namespace JStudio
