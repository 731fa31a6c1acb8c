#pragma once
// 2D drawing contexts: a viewport and scissor box, four corner colours and the orthographic projection
// of the ortho context; filled boxes, box outlines and lines drawn through GX.
#include "JGeometry.h"
#include "JUtility/TColor.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class J2DGrafContext {
 public:
  J2DGrafContext(f32 x, f32 y, f32 width, f32 height);
  virtual ~J2DGrafContext() {}

  virtual void place(f32 x, f32 y, f32 width, f32 height);
  virtual void place(const JGeometry::TBox2<f32>& box);
  virtual void setPort();
  virtual void setup2D();
  virtual void setScissor();
  virtual int getGrafType() const { return 0; }
  virtual void setLookat() {}

  void setColor(JUtility::TColor tl, JUtility::TColor tr, JUtility::TColor bl, JUtility::TColor br);
  void setColor(JUtility::TColor color) { setColor(color, color, color, color); }
  void setLineWidth(u8 width);
  void scissor(const JGeometry::TBox2<f32>& box) { mScissorBounds = box; }
  void fillBox(const JGeometry::TBox2<f32>& box);
  void drawFrame(const JGeometry::TBox2<f32>& box);
  void line(JGeometry::TVec2<f32> from, JGeometry::TVec2<f32> to);
  void lineTo(JGeometry::TVec2<f32> to);
  void lineTo(f32 x, f32 y) { lineTo(JGeometry::TVec2<f32>{x, y}); }
  void moveTo(f32 x, f32 y) { mPrevPos = JGeometry::TVec2<f32>{x, y}; }

  struct Blend {
    u8 mType;
    u8 mSrcFactor;
    u8 mDstFactor;
  };

  JGeometry::TBox2<f32> mBounds;
  JGeometry::TBox2<f32> mScissorBounds;
  JUtility::TColor mColorTL;
  JUtility::TColor mColorTR;
  JUtility::TColor mColorBL;
  JUtility::TColor mColorBR;
  u8 mLineWidth;
  JGeometry::TVec2<f32> mPrevPos;
  Mtx44 mProjection;
  Mtx mPosMtx;
  Blend mFirstBlend;
  Blend mLineBlend;
  Blend mBoxBlend;
};

class J2DOrthoGraph : public J2DGrafContext {
 public:
  // A context of no size that keeps the current projection.
  J2DOrthoGraph();
  J2DOrthoGraph(f32 x, f32 y, f32 width, f32 height, f32 nearZ, f32 farZ);

  void setPort() override;
  int getGrafType() const override { return 1; }
  void setLookat() override;

  void setOrtho(const JGeometry::TBox2<f32>& box, f32 nearZ, f32 farZ);
  // A box in layout coordinates as screen pixels, cut to the scissor box.
  void scissorBounds(JGeometry::TBox2<f32>* out, const JGeometry::TBox2<f32>* in) const;

  JGeometry::TBox2<f32> mOrtho;
  f32 mNear;
  f32 mFar;
};

// Fills a box in one colour on a default ortho context.
void J2DFillBox(f32 x, f32 y, f32 width, f32 height, JUtility::TColor color);
void J2DFillBox(const JGeometry::TBox2<f32>& box, JUtility::TColor color);
void J2DDrawFrame(f32 x, f32 y, f32 width, f32 height, JUtility::TColor color, u8 lineWidth);
void J2DDrawFrame(const JGeometry::TBox2<f32>& box, JUtility::TColor color, u8 lineWidth);
void J2DDrawLine(f32 x0, f32 y0, f32 x1, f32 y1, JUtility::TColor color, int lineWidth);
