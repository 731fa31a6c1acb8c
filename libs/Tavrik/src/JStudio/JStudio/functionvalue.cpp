#include "JStudio/functionvalue.h"

#include <cmath>
#include <limits>

namespace JStudio {

namespace functionvalue {

namespace {

const f64 fv_nan = std::numeric_limits<f64>::quiet_NaN();

}  // namespace

f64 interpolateValue_hermite(f64 t, f64 ta, f64 ya, f64 ma, f64 tb, f64 yb, f64 mb) {
  if (!(tb - ta > 0)) {
    return yb;
  }
  const f64 a = t - ta;
  const f64 u = a / (tb - ta);
  const f64 s = u * u * (3 - 2 * u);
  return a * (u - 1) * (u - 1) * ma + (1 - s) * ya + s * yb + a * (u - 1) * u * mb;
}

f64 interpolateValue_BSpline_uniform(f64 u, f64 p0, f64 p1, f64 p2, f64 p3) {
  const f64 u2 = u * u;
  const f64 u3 = u2 * u;
  const f64 v = 1 - u;
  return (v * v * v * p0 + u3 * p3) / 6 + (u3 / 2 - u2 + 2.0 / 3.0) * p1 + ((u + u2 - u3) / 2 + 1.0 / 6.0) * p2;
}

f64 interpolateValue_BSpline_nonuniform(f64 x, const f64* p, const f64* k) {
  // Coinciding knots would divide by zero; such a span contributes nothing.
  auto over = [](f64 a, f64 b) { return b == 0 ? 0.0 : a / b; };
  f64 g = over(1, k[3] - k[2]);
  f64 h = over(g * (x - k[2]), k[4] - k[2]);
  const f64 l = over(h * (x - k[2]), k[5] - k[2]);
  g = over((k[3] - x) * g, k[3] - k[1]);
  h = over(g * (x - k[1]) + (k[4] - x) * h, k[4] - k[1]);
  g = over((k[3] - x) * g, k[3] - k[0]);
  return (k[3] - x) * g * p[0] + (g * (x - k[0]) + (k[4] - x) * h) * p[1] + (h * (x - k[1]) + (k[5] - x) * l) * p[2] +
         l * (x - k[2]) * p[3];
}

u32 findUpperBound_binary_current(const f32* keys, u32 count, u32 stride, u32* current, f64 p) {
  if (count == 0) {
    return 0;
  }
  auto key = [&](s64 i) { return static_cast<f64>(keys[i * stride]); };
  s64 hint = *current < count ? *current : count - 1;
  s64 low;   // key(low) <= p, or -1
  s64 high;  // key(high) > p, or count
  s64 step = 1;
  if (!(p < key(hint))) {
    low = hint;
    for (;;) {
      const s64 probe = low + step;
      if (probe >= count) {
        high = count;
        break;
      }
      if (p < key(probe)) {
        high = probe;
        break;
      }
      low = probe;
      step *= 8;
    }
  } else {
    high = hint;
    for (;;) {
      const s64 probe = high - step;
      if (probe < 0) {
        low = -1;
        break;
      }
      if (!(p < key(probe))) {
        low = probe;
        break;
      }
      high = probe;
      step *= 8;
    }
  }
  while (high - low > 1) {
    const s64 middle = low + (high - low) / 2;
    if (p < key(middle)) {
      high = middle;
    } else {
      low = middle;
    }
  }
  *current = static_cast<u32>(high);
  return static_cast<u32>(high);
}

}  // namespace functionvalue

TFunctionValue::~TFunctionValue() {}

TFunctionValue::TOutside TFunctionValue::toFunction_outside(u32 type) {
  switch (type) {
    case OUTSIDE_REPEAT:
      return extrapolateParameter_repeat;
    case OUTSIDE_TURN:
      return extrapolateParameter_turn;
    case OUTSIDE_CLAMP:
      return extrapolateParameter_clamp;
    default:
      return extrapolateParameter_raw;
  }
}

f64 TFunctionValue::extrapolateParameter_raw(f64 r, f64 /*width*/) { return r; }

f64 TFunctionValue::extrapolateParameter_repeat(f64 r, f64 width) {
  f64 m = std::fmod(r, width);
  if (m < 0) {
    m += width;
  }
  return m;
}

f64 TFunctionValue::extrapolateParameter_turn(f64 r, f64 width) {
  const f64 w2 = 2 * width;
  f64 m = std::fmod(r, w2);
  if (m < 0) {
    m += w2;
  }
  return m >= width ? w2 - m : m;
}

f64 TFunctionValue::extrapolateParameter_clamp(f64 r, f64 width) {
  if (r <= 0) {
    return 0;
  }
  return r >= width ? width : r;
}

void TFunctionValueAttribute_range::range_initialize() {
  mBegin = functionvalue::fv_nan;
  mEnd = functionvalue::fv_nan;
  mWidth = functionvalue::fv_nan;
  mProgress = 0;
  mAdjust = 0;
  mProgressOrigin = 0;
  mProgressScale = 1;
  mOutsideBegin = 0;
  mOutsideEnd = 0;
}

void TFunctionValueAttribute_range::range_set(f64 begin, f64 end) {
  mBegin = begin;
  mEnd = end;
  mWidth = end - begin;
}

void TFunctionValueAttribute_range::range_prepare() {
  switch (mProgress) {
    case 1:
      mProgressOrigin = 0;
      mProgressScale = -1;
      break;
    case 2:
      mProgressOrigin = mBegin;
      mProgressScale = -1;
      break;
    case 3:
      mProgressOrigin = mEnd;
      mProgressScale = -1;
      break;
    case 4:
      mProgressOrigin = (mBegin + mEnd) / 2;
      mProgressScale = -1;
      break;
    default:
      mProgressOrigin = 0;
      mProgressScale = 1;
      break;
  }
  // Without a range the reversal has no origin; the parameter is taken as it is.
  if (std::isnan(mProgressOrigin)) {
    mProgressOrigin = 0;
  }
}

f64 TFunctionValueAttribute_range::range_getParameter_outside(f64 r) const {
  if (!range_isValid()) {
    return r;
  }
  if (r < 0) {
    return TFunctionValue::toFunction_outside(mOutsideBegin)(r, mWidth);
  }
  if (r >= mWidth) {
    return TFunctionValue::toFunction_outside(mOutsideEnd)(r, mWidth);
  }
  return r;
}

f64 TFunctionValueAttribute_range::range_getParameter(f64 t, f64 low, f64 high) const {
  const f64 e = range_getParameter_progress(t);
  if (!range_isValid()) {
    // No usable range: the parameter stands as given, a normalised result at its low end.
    return mAdjust == 4 ? low : e;
  }
  f64 r;
  switch (mAdjust) {
    case 1:
      r = e;
      break;
    case 2:
      r = e + mEnd - mBegin;
      break;
    case 3:
      r = e + (mEnd - mBegin) / 2;
      break;
    default:
      r = e - mBegin;
      break;
  }
  r = range_getParameter_outside(r);
  if (mAdjust == 4) {
    return low + (high - low) * r / mWidth;
  }
  return r + mBegin;
}

TFunctionValueAttributeSet TFunctionValue_composite::getAttributeSet() {
  TFunctionValueAttributeSet set;
  set.refer = this;
  return set;
}

void TFunctionValue_composite::initialize() {
  refer_initialize();
  mFunction = nullptr;
  mData.u32data = 0;
}

f64 TFunctionValue_composite::getValue(f64 parameter) {
  return mFunction == nullptr ? 0.0 : mFunction(refer_referContainer(), mData, parameter);
}

f64 TFunctionValue_composite::composite_raw(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t) {
  return data.u32data < refer.size() ? refer[data.u32data]->getValue(t) : 0.0;
}

f64 TFunctionValue_composite::composite_index(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t) {
  const s64 n = static_cast<s64>(refer.size());
  if (n < 2) {
    return 0.0;
  }
  const f64 selector = std::floor(refer[0]->getValue(t));
  // Out-of-range selectors saturate rather than overflow the conversion.
  const s64 i = std::isnan(selector) ? 0 : selector < -1e15 ? -1000000000000000LL
                                          : selector > 1e15 ? 1000000000000000LL
                                                             : static_cast<s64>(selector);
  s64 c;
  switch (data.u32data) {
    case 1:
      c = i % (n - 1);
      if (c < 0) {
        c += n - 1;
      }
      break;
    case 2:
      if (n == 2) {
        c = 0;
      } else {
        const s64 m = 2 * (n - 2);
        s64 r = i % m;
        if (r < 0) {
          r += m;
        }
        c = r < n - 1 ? r : m - r;
      }
      break;
    default:
      c = i < 0 ? 0 : (i < n - 2 ? i : n - 2);
      break;
  }
  return refer[static_cast<std::size_t>(c + 1)]->getValue(t);
}

f64 TFunctionValue_composite::composite_parameter(const std::vector<TFunctionValue*>& refer, const TData& data,
                                                  f64 t) {
  f64 x = t - data.f32data;
  for (TFunctionValue* value : refer) {
    x = value->getValue(x);
  }
  return x;
}

f64 TFunctionValue_composite::composite_add(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t) {
  f64 x = data.f32data;
  for (TFunctionValue* value : refer) {
    x += value->getValue(t);
  }
  return x;
}

f64 TFunctionValue_composite::composite_subtract(const std::vector<TFunctionValue*>& refer, const TData& data,
                                                 f64 t) {
  if (refer.empty()) {
    return 0.0;
  }
  f64 x = refer[0]->getValue(t);
  for (std::size_t i = 1; i < refer.size(); ++i) {
    x -= refer[i]->getValue(t);
  }
  return x - data.f32data;
}

f64 TFunctionValue_composite::composite_multiply(const std::vector<TFunctionValue*>& refer, const TData& data,
                                                 f64 t) {
  f64 x = data.f32data;
  for (TFunctionValue* value : refer) {
    x *= value->getValue(t);
  }
  return x;
}

f64 TFunctionValue_composite::composite_divide(const std::vector<TFunctionValue*>& refer, const TData& data, f64 t) {
  if (refer.empty()) {
    return 0.0;
  }
  f64 x = refer[0]->getValue(t);
  for (std::size_t i = 1; i < refer.size(); ++i) {
    x /= refer[i]->getValue(t);
  }
  return x / data.f32data;
}

void TFunctionValue_constant::initialize() { mValue = functionvalue::fv_nan; }

f64 TFunctionValue_constant::getValue(f64 /*parameter*/) { return mValue; }

TFunctionValueAttributeSet TFunctionValue_transition::getAttributeSet() {
  TFunctionValueAttributeSet set;
  set.range = this;
  set.interpolate = this;
  return set;
}

void TFunctionValue_transition::initialize() {
  range_initialize();
  interpolate_initialize();
  mValueBegin = functionvalue::fv_nan;
  mValueEnd = functionvalue::fv_nan;
}

f64 TFunctionValue_transition::getValue(f64 parameter) {
  if (!range_isValid()) {
    return mValueBegin;
  }
  const f64 begin = range_getBegin();
  const f64 end = range_getEnd();
  const f64 p = range_getParameter_outside(range_getParameter_progress(parameter) - begin) + begin;
  switch (range_getAdjust()) {
    case 2:
      return p < end ? mValueBegin : mValueEnd;
    case 3:
      return p < (begin + end) / 2 ? mValueBegin : mValueEnd;
    case 4:
      if (p < begin) {
        return mValueBegin;
      }
      if (p >= end) {
        return mValueEnd;
      }
      switch (interpolate_get()) {
        case INTERPOLATE_LINEAR:
        case INTERPOLATE_BSPLINE:
          return mValueBegin + (mValueEnd - mValueBegin) * (p - begin) / range_getWidth();
        case INTERPOLATE_PLATEAU:
          return functionvalue::interpolateValue_hermite(p, begin, mValueBegin, 0, end, mValueEnd, 0);
        default:
          return p < (begin + end) / 2 ? mValueBegin : mValueEnd;
      }
    default:
      return p < begin ? mValueBegin : mValueEnd;
  }
}

TFunctionValueAttributeSet TFunctionValue_list::getAttributeSet() {
  TFunctionValueAttributeSet set;
  set.range = this;
  set.interpolate = this;
  return set;
}

void TFunctionValue_list::initialize() {
  range_initialize();
  interpolate_initialize();
  mValues = nullptr;
  mCount = 0;
  mInterval = 1.0;
  mUpdate = nullptr;
}

void TFunctionValue_list::prepare() {
  range_prepare();
  switch (interpolate_get()) {
    case INTERPOLATE_LINEAR:
      mUpdate = update_INTERPOLATE_LINEAR_;
      break;
    case INTERPOLATE_PLATEAU:
      mUpdate = update_INTERPOLATE_PLATEAU_;
      break;
    case INTERPOLATE_BSPLINE:
      mUpdate = mCount == 2 ? update_INTERPOLATE_LINEAR_ : update_INTERPOLATE_BSPLINE_dataMore3_;
      break;
    default:
      mUpdate = update_INTERPOLATE_NONE_;
      break;
  }
}

f64 TFunctionValue_list::getValue(f64 parameter) {
  if (mCount == 0 || mValues == nullptr) {
    return 0.0;
  }
  f64 d;
  if (range_getAdjust() == 4) {
    d = range_getParameter(parameter, 0, mCount - 1);
  } else {
    d = mInterval > 0 ? range_getParameter(parameter, 0, 0) / mInterval : 0.0;
  }
  if (!(d >= 0)) {
    return mValues[0];
  }
  if (d >= mCount - 1) {
    return mValues[mCount - 1];
  }
  return (mUpdate != nullptr ? mUpdate : update_INTERPOLATE_NONE_)(*this, d);
}

f64 TFunctionValue_list::update_INTERPOLATE_NONE_(const TFunctionValue_list& list, f64 index) {
  return list.mValues[static_cast<u32>(index)];
}

f64 TFunctionValue_list::update_INTERPOLATE_LINEAR_(const TFunctionValue_list& list, f64 index) {
  const u32 i = static_cast<u32>(index);
  const f64 u = index - i;
  return list.mValues[i] + u * (list.mValues[i + 1] - list.mValues[i]);
}

f64 TFunctionValue_list::update_INTERPOLATE_PLATEAU_(const TFunctionValue_list& list, f64 index) {
  const u32 i = static_cast<u32>(index);
  return functionvalue::interpolateValue_hermite(index, i, list.mValues[i], 0, i + 1, list.mValues[i + 1], 0);
}

f64 TFunctionValue_list::update_INTERPOLATE_BSPLINE_dataMore3_(const TFunctionValue_list& list, f64 index) {
  const u32 i = static_cast<u32>(index);
  const u32 n = list.mCount;
  const f32* v = list.mValues;
  if (n < 3) {
    return update_INTERPOLATE_LINEAR_(list, index);
  }
  const f64 before = i == 0 ? 2.0 * v[0] - v[1] : v[i - 1];
  const f64 after = i + 2 >= n ? 2.0 * v[n - 1] - v[n - 2] : v[i + 2];
  return functionvalue::interpolateValue_BSpline_uniform(index - i, before, v[i], v[i + 1], after);
}

TFunctionValueAttributeSet TFunctionValue_list_parameter::getAttributeSet() {
  TFunctionValueAttributeSet set;
  set.range = this;
  set.interpolate = this;
  return set;
}

void TFunctionValue_list_parameter::initialize() {
  range_initialize();
  interpolate_initialize();
  mKeys = nullptr;
  mCount = 0;
  mCurrent = 0;
  mUpdate = nullptr;
}

void TFunctionValue_list_parameter::prepare() {
  range_prepare();
  switch (interpolate_get()) {
    case INTERPOLATE_LINEAR:
      mUpdate = update_INTERPOLATE_LINEAR_;
      break;
    case INTERPOLATE_PLATEAU:
      mUpdate = update_INTERPOLATE_PLATEAU_;
      break;
    case INTERPOLATE_BSPLINE:
      mUpdate = mCount == 2 ? update_INTERPOLATE_LINEAR_ : update_INTERPOLATE_BSPLINE_dataMore3_;
      break;
    default:
      mUpdate = update_INTERPOLATE_NONE_;
      break;
  }
}

f64 TFunctionValue_list_parameter::getValue(f64 parameter) {
  if (mCount == 0 || mKeys == nullptr) {
    return 0.0;
  }
  const f64 p = range_getParameter(parameter, mKeys[0], mKeys[(mCount - 1) * 2]);
  const u32 upper = functionvalue::findUpperBound_binary_current(mKeys, mCount, 2, &mCurrent, p);
  if (upper == 0) {
    return mKeys[1];
  }
  if (upper >= mCount) {
    return mKeys[(mCount - 1) * 2 + 1];
  }
  return (mUpdate != nullptr ? mUpdate : update_INTERPOLATE_NONE_)(*this, p, upper);
}

f64 TFunctionValue_list_parameter::update_INTERPOLATE_NONE_(const TFunctionValue_list_parameter& list, f64 /*p*/,
                                                           u32 upper) {
  return list.mKeys[(upper - 1) * 2 + 1];
}

f64 TFunctionValue_list_parameter::update_INTERPOLATE_LINEAR_(const TFunctionValue_list_parameter& list, f64 p,
                                                             u32 upper) {
  const f32* a = list.mKeys + (upper - 1) * 2;
  const f32* b = a + 2;
  if (!(b[0] - a[0] > 0)) {
    return b[1];
  }
  return a[1] + (static_cast<f64>(b[1]) - a[1]) * (p - a[0]) / (static_cast<f64>(b[0]) - a[0]);
}

f64 TFunctionValue_list_parameter::update_INTERPOLATE_PLATEAU_(const TFunctionValue_list_parameter& list, f64 p,
                                                              u32 upper) {
  const f32* a = list.mKeys + (upper - 1) * 2;
  const f32* b = a + 2;
  return functionvalue::interpolateValue_hermite(p, a[0], a[1], 0, b[0], b[1], 0);
}

f64 TFunctionValue_list_parameter::update_INTERPOLATE_BSPLINE_dataMore3_(const TFunctionValue_list_parameter& list,
                                                                        f64 p, u32 upper) {
  const s64 n = list.mCount;
  if (n < 3) {
    return update_INTERPOLATE_LINEAR_(list, p, upper);
  }
  const f32* keys = list.mKeys;
  auto t = [&](s64 i) -> f64 {
    if (i == -1) return 2.0 * keys[0] - keys[2];
    if (i == -2) return 2.0 * keys[0] - keys[4];
    if (i == n) return 2.0 * keys[(n - 1) * 2] - keys[(n - 2) * 2];
    if (i == n + 1) return 2.0 * keys[(n - 1) * 2] - keys[(n - 3) * 2];
    return keys[i * 2];
  };
  auto v = [&](s64 i) -> f64 {
    if (i < 0) return 2.0 * keys[1] - keys[3];
    if (i >= n) return 2.0 * keys[(n - 1) * 2 + 1] - keys[(n - 2) * 2 + 1];
    return keys[i * 2 + 1];
  };
  const s64 k = upper;
  const f64 values[4] = {v(k - 2), v(k - 1), v(k), v(k + 1)};
  const f64 knots[6] = {t(k - 3), t(k - 2), t(k - 1), t(k), t(k + 1), t(k + 2)};
  return functionvalue::interpolateValue_BSpline_nonuniform(p, values, knots);
}

TFunctionValueAttributeSet TFunctionValue_hermite::getAttributeSet() {
  TFunctionValueAttributeSet set;
  set.range = this;
  return set;
}

void TFunctionValue_hermite::initialize() {
  range_initialize();
  mKeys = nullptr;
  mCount = 0;
  mSize = 3;
  mCurrent = 0;
}

f64 TFunctionValue_hermite::getValue(f64 parameter) {
  if (mCount == 0 || mKeys == nullptr) {
    return 0.0;
  }
  const f64 p = range_getParameter(parameter, mKeys[0], mKeys[(mCount - 1) * mSize]);
  const u32 upper = functionvalue::findUpperBound_binary_current(mKeys, mCount, mSize, &mCurrent, p);
  if (upper == 0) {
    return mKeys[1];
  }
  if (upper >= mCount) {
    return mKeys[(mCount - 1) * mSize + 1];
  }
  const f32* a = mKeys + (upper - 1) * mSize;
  const f32* b = a + mSize;
  return functionvalue::interpolateValue_hermite(p, a[0], a[1], a[mSize - 1], b[0], b[1], b[2]);
}

}  // namespace JStudio
