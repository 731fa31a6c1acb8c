#include <cstdint>

#include "gx/fifo.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::transform_api {
namespace {

// The transform unit's viewport origin offset and depth scale.
constexpr float kViewportOffset = 340.0f;
constexpr float kDepthScale = 16777215.0f;

void send_projection() {
  api::write_xf_header(0x1020, 7);
  for (float p : __gx->projParams) {
    api::write_f32(p);
  }
  fifo::write<uint32_t>(__gx->projType);
  __gx->lastCmdWasBp = 0;
}

void load_floats(uint32_t address, const float* values, uint32_t count) {
  api::write_xf_header(address, count);
  for (uint32_t i = 0; i < count; ++i) {
    api::write_f32(values[i]);
  }
}

}  // namespace
}  // namespace dadaza::gx::transform_api

namespace fifo = dadaza::gx::fifo;
namespace transform_api = dadaza::gx::transform_api;

extern "C" void GXSetProjection(const f32 m[4][4], u32 type) {
  __GXData_struct& gx = *__gx;
  gx.projType = type;
  gx.projParams[0] = m[0][0];
  gx.projParams[1] = type == 1 ? m[0][3] : m[0][2];
  gx.projParams[2] = m[1][1];
  gx.projParams[3] = type == 1 ? m[1][3] : m[1][2];
  gx.projParams[4] = m[2][2];
  gx.projParams[5] = m[2][3];
  transform_api::send_projection();
}

extern "C" void GXSetProjectionv(const f32 v[7]) {
  __gx->projType = v[0] != 0.0f ? 1 : 0;
  for (int i = 0; i < 6; ++i) {
    __gx->projParams[i] = v[i + 1];
  }
  transform_api::send_projection();
}

extern "C" void GXLoadPosMtxImm(const f32 m[3][4], u32 id) { transform_api::load_floats(id * 4, &m[0][0], 12); }

extern "C" void GXLoadPosMtxIndx(u16 index, u32 id) {
  fifo::write<uint8_t>(GX_LOAD_INDX_A);
  fifo::write<uint16_t>(index);
  fifo::write<uint16_t>(static_cast<uint16_t>(0xB000 | ((id * 4) & 0xFFF)));
}

extern "C" void GXLoadNrmMtxImm(const f32 m[3][4], u32 id) {
  dadaza::gx::api::write_xf_header(0x400 + id * 3, 9);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      dadaza::gx::api::write_f32(m[row][col]);
    }
  }
}

extern "C" void GXLoadTexMtxImm(const f32 m[][4], u32 id, u32 type) {
  uint32_t address = id < 64 ? id * 4 : id * 4 + 0x400;
  transform_api::load_floats(address, &m[0][0], type == 1 ? 8 : 12);
}

extern "C" void GXSetCurrentMtx(u32 id) {
  __gx->mtxIndexA = dadaza::gx::api::set_field(__gx->mtxIndexA, 0, 6, id);
  __GXSetMatrixIndex(GX_VA_PNMTXIDX);
}

extern "C" void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ) {
  GXSetViewportJitter(left, top, width, height, nearZ, farZ, 1);
}

extern "C" void GXSetViewportJitter(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ, u32 field) {
  using transform_api::kDepthScale;
  using transform_api::kViewportOffset;
  if (field == 0) {
    top -= 0.5f;
  }
  float* v = __gx->viewport;
  v[0] = left;
  v[1] = top;
  v[2] = width;
  v[3] = height;
  v[4] = nearZ;
  v[5] = farZ;
  const float words[6] = {width * 0.5f,
                          -0.5f * height,
                          farZ * kDepthScale - nearZ * kDepthScale,
                          width * 0.5f + left + kViewportOffset,
                          height * 0.5f + top + kViewportOffset,
                          farZ * kDepthScale};
  transform_api::load_floats(0x101A, words, 6);
  __gx->lastCmdWasBp = 0;
}

extern "C" void GXProject(f32 x, f32 y, f32 z, const f32 mtx[3][4], const f32 proj[7], const f32 viewport[6], f32* sx,
                          f32* sy, f32* sz) {
  float ex = mtx[0][0] * x + mtx[0][1] * y + mtx[0][2] * z + mtx[0][3];
  float ey = mtx[1][0] * x + mtx[1][1] * y + mtx[1][2] * z + mtx[1][3];
  float ez = mtx[2][0] * x + mtx[2][1] * y + mtx[2][2] * z + mtx[2][3];
  float xc;
  float yc;
  float zc;
  float w;
  if (proj[0] == 0.0f) {
    xc = ex * proj[1] + ez * proj[2];
    yc = ey * proj[3] + ez * proj[4];
    zc = ez * proj[5] + proj[6];
    w = -1.0f / ez;
  } else {
    xc = ex * proj[1] + proj[2];
    yc = ey * proj[3] + proj[4];
    zc = ez * proj[5] + proj[6];
    w = 1.0f;
  }
  float left = viewport[0];
  float top = viewport[1];
  float width = viewport[2];
  float height = viewport[3];
  float nearZ = viewport[4];
  float farZ = viewport[5];
  *sx = xc * width * 0.5f * w + left + width * 0.5f;
  *sy = top - yc * height * 0.5f * w + height * 0.5f;
  *sz = zc * (farZ - nearZ) * w + farZ;
}
