#include "m_Do/m_Do_lib.h"

#include "JMath/JMATrigonometric.h"
#include "JUtility/ResTIMG.h"
#include "d/d_com_inf_game.h"
#include "f_op/f_op_view.h"
#include "m_Do/m_Do_graphic.h"
#include "vesk/settings/settings.hpp"

J3DUClipper mDoLib_clipper::mClipper;
f32 mDoLib_clipper::mSystemFar = 0.0f;
f32 mDoLib_clipper::mFovyRate = 0.0f;

void mDoLib_clipper::setup(f32 fovy, f32 aspect, f32 nearDist, f32 farDist) {
  mClipper.setFovy(fovy);
  mClipper.setAspect(aspect);
  mClipper.setNear(nearDist);
  mClipper.setFar(farDist);
  mSystemFar = farDist;
  mClipper.calcViewFrustum();
  const s16 angle = static_cast<s16>(static_cast<int>(fovy * 182.04445f) & 0xFFF8);
  const f32 sine = JMath::sincosTable_.sinShort(angle);
  mFovyRate = sine != 0.0f ? JMath::sincosTable_.cosShort(angle) / sine : 0.0f;
}

namespace m_do_lib {
namespace {
const Mtx44* s_projView = nullptr;
}  // namespace
}  // namespace m_do_lib

void mDoLib_setProjectView(const Mtx44* projView) { m_do_lib::s_projView = projView; }

void mDoLib_project(const Vec* world, Vec* screen) {
  if (screen == nullptr) {
    return;
  }
  *screen = Vec{0.0f, 0.0f, 0.0f};
  const view_class* view = dComIfGd_getView();
  const Mtx44* m = m_do_lib::s_projView != nullptr ? m_do_lib::s_projView
                                                    : view != nullptr ? &view->mProjViewMtx
                                                                      : nullptr;
  if (world == nullptr || m == nullptr) {
    return;
  }
  Vec p;
  C_MTXMultVec(*m, world, &p);
  const f32 w = (*m)[3][0] * world->x + (*m)[3][1] * world->y + (*m)[3][2] * world->z + (*m)[3][3];
  if (p.z >= 0.0f) {
    p.z = 0.0f;
  }
  // A point on the camera plane lands far off screen rather than dividing by zero.
  f32 s;
  f32 z;
  if (w > 0.0f) {
    s = 0.5f / w;
    z = p.z * s;
  } else if (w == 0.0f) {
    s = 500000.0f;
    z = p.z * 500000.0f;
  } else {
    z = p.z * (0.5f / w);
    s = 500000.0f;
  }
  screen->z = z;

  view_port_class fallback{0.0f, 0.0f, 608.0f, 448.0f, 0.0f, 1.0f, {0.0f, 0.0f, 608.0f, 448.0f}};
  const view_port_class* viewport = dComIfGd_getViewport();
  if (viewport == nullptr) {
    viewport = &fallback;
  }
  f32 left;
  f32 spanX;
  if (viewport->x_orig != 0.0f) {
    left = (2.0f * viewport->x_orig + viewport->width) * 0.5f - 304.0f;
    spanX = 608.0f;
  } else {
    left = mDoGph_gInf_c::m_minXF;
    spanX = mDoGph_gInf_c::m_widthF;
  }
  f32 top;
  f32 spanY;
  if (viewport->y_orig != 0.0f) {
    top = (2.0f * viewport->y_orig + viewport->height) * 0.5f - 224.0f;
    spanY = 448.0f;
  } else {
    top = viewport->y_orig;
    spanY = viewport->height;
  }
  if (vesk::getSettings().game.enableMirrorMode.getValue()) {
    screen->x = (0.5f - p.x * s) * spanX + left;
  } else {
    screen->x = (p.x * s + 0.5f) * spanX + left;
  }
  screen->y = (0.5f - s * p.y) * spanY + top;
}

void mDoLib_pos2camera(const Vec* world, Vec* out) {
  if (out == nullptr) {
    return;
  }
  const view_class* view = dComIfGd_getView();
  if (view == nullptr || world == nullptr) {
    *out = Vec{0.0f, 0.0f, 0.0f};
    return;
  }
  C_MTXMultVec(view->mViewMtx, world, out);
}

u32 mDoLib_setResTimgObj(const ResTIMG* header, GXTexObj* texObj, u32 tlutName, GXTlutObj* tlutObj) {
  GXDestroyTexObj(texObj);
  auto* base = const_cast<u8*>(reinterpret_cast<const u8*>(header));
  void* image = base + header->imageOffset();
  const u8 mipmap = header->mipmapCount >= 2 ? 1 : 0;
  const auto wrapS = static_cast<GXTexWrapMode>(header->wrapS);
  const auto wrapT = static_cast<GXTexWrapMode>(header->wrapT);
  const auto format = static_cast<GXTexFmt>(header->format);
  if (header->indexTexture != 0 && tlutObj != nullptr) {
    GXDestroyTlutObj(tlutObj);
    GXInitTlutObj(tlutObj, base + header->paletteOffset(), static_cast<GXTlutFmt>(header->colorFormat),
                  header->numColors());
    GXInitTexObjCI(texObj, image, header->width(), header->height(), format, wrapS, wrapT, mipmap, tlutName);
  } else {
    GXInitTexObj(texObj, image, header->width(), header->height(), format, wrapS, wrapT, mipmap);
  }
  GXInitTexObjLOD(texObj, static_cast<GXTexFilter>(header->minFilter), static_cast<GXTexFilter>(header->magFilter),
                  header->minLOD / 8.0f, header->maxLOD / 8.0f, header->LODBias() / 100.0f, header->biasClamp,
                  header->doEdgeLOD, static_cast<GXAnisotropy>(header->maxAnisotropy));
  return header->indexTexture;
}
