#pragma once
// 2D animations as the panes see them: a kind number and, for transform animations, the transform of a
// pane at the current frame.
#include "J3DGraphBase/J3DStruct.h"
#include "narwick/types.h"

enum J2DAnmKind {
  KIND_TRANSFORM = 0,
  KIND_COLOR = 1,
  KIND_TEX_PATTERN = 2,
  KIND_TEXTURE_SRT = 4,
  KIND_TEV_REG = 5,
  KIND_VISIBILITY = 6,
  KIND_VTX_COLOR = 7,
};

class J2DAnmBase {
 public:
  explicit J2DAnmBase(s16 kind = KIND_TRANSFORM) : mKind(kind) {}
  virtual ~J2DAnmBase() = default;

  s16 getKind() const { return mKind; }
  f32 getFrame() const { return mFrame; }
  void setFrame(f32 frame) { mFrame = frame; }

  f32 mFrame = 0.0f;
  s16 mFrameMax = 0;
  s16 mKind;
};

class J2DAnmTransform : public J2DAnmBase {
 public:
  J2DAnmTransform() : J2DAnmBase(KIND_TRANSFORM) {}
  // The transform of entry `index` at the current frame.
  virtual void getTransform(u16 index, J3DTransformInfo* info) const = 0;
};

class J2DAnmColor;
class J2DAnmTexPattern;
class J2DAnmTextureSRTKey;
class J2DAnmTevRegKey;
class J2DAnmVisibilityFull;
class J2DAnmVtxColor;
