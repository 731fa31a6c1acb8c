#pragma once
// The icon font that draws button marks and digits over message text. It stands in for the full
// font: it keeps its alpha ratio and makes no panes.
#include "narwick/types.h"

class COutFont_c {
 public:
  explicit COutFont_c(u8 type) : mType(type) {}
  virtual ~COutFont_c() {}
  COutFont_c(const COutFont_c&) = delete;
  COutFont_c& operator=(const COutFont_c&) = delete;

  void createPane() {}
  void setAlphaRatio(f32 ratio) { mAlphaRatio = ratio; }
  f32 getAlphaRatio() const { return mAlphaRatio; }

 private:
  u8 mType;
  f32 mAlphaRatio = 1.0f;
};
