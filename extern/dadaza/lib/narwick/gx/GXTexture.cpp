#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "dadaza/logging.hpp"
#include "gx/command_stream.hpp"
#include "gx/data_check.hpp"
#include "gx/fifo.hpp"
#include "gx/texture.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::texture_api {
namespace {

const Module Log("dadaza::gx");

using api::set_field;

// Hardware code of each GXTexFilter.
constexpr uint8_t GX2HWFiltConv[6] = {0, 4, 1, 5, 2, 6};

// BP register ids per texture map: maps 0-3 in the first bank, 4-7 in the second.
constexpr uint8_t GXTexMode0Ids[8] = {0x80, 0x81, 0x82, 0x83, 0xA0, 0xA1, 0xA2, 0xA3};
constexpr uint8_t GXTexMode1Ids[8] = {0x84, 0x85, 0x86, 0x87, 0xA4, 0xA5, 0xA6, 0xA7};
constexpr uint8_t GXTexImage0Ids[8] = {0x88, 0x89, 0x8A, 0x8B, 0xA8, 0xA9, 0xAA, 0xAB};
constexpr uint8_t GXTexImage1Ids[8] = {0x8C, 0x8D, 0x8E, 0x8F, 0xAC, 0xAD, 0xAE, 0xAF};
constexpr uint8_t GXTexImage2Ids[8] = {0x90, 0x91, 0x92, 0x93, 0xB0, 0xB1, 0xB2, 0xB3};
constexpr uint8_t GXTexImage3Ids[8] = {0x94, 0x95, 0x96, 0x97, 0xB4, 0xB5, 0xB6, 0xB7};
constexpr uint8_t GXTexTlutIds[8] = {0x98, 0x99, 0x9A, 0x9B, 0xB8, 0xB9, 0xBA, 0xBB};

// Ids name one initialisation of one object for the whole run; 0 means none.
uint32_t sNextTexObjId = 1;
uint32_t sNextTlutObjId = 1;

uint32_t next_tex_obj_id() {
  uint32_t id = sNextTexObjId;
  if (id == 0) {
    Log.fatal("texObj ID overflow");
  }
  sNextTexObjId = id + 1;
  return id;
}

uint32_t next_tlut_obj_id() {
  uint32_t id = sNextTlutObjId;
  if (id == 0) {
    Log.fatal("tlutObj ID overflow");
  }
  sNextTlutObjId = id + 1;
  return id;
}

uint32_t __cntlzw(uint32_t x) { return x == 0 ? 32 : static_cast<uint32_t>(std::countl_zero(x)); }

// Texture headers from files and mods can carry values the renderer's sampler tables do not have: such values
// become the largest valid one, with one log line per call.
struct SamplerClamp {
  const char* call;
  bool clamped = false;

  uint32_t wrap(uint32_t value) { return clamp(value, GX_MIRROR, "wrap mode"); }
  uint32_t filter(uint32_t value) { return clamp(value, GX_LIN_MIP_LIN, "filter"); }
  uint32_t aniso(uint32_t value) { return clamp(value, GX_MAX_ANISOTROPY, "anisotropy"); }

  uint32_t clamp(uint32_t value, uint32_t largest, const char* what) {
    if (value <= largest) {
      return value;
    }
    if (!clamped) {
      Log.report(DADAZA_LOG_WARNING, "{}: {} {} out of range, using {}", call, what, value, largest);
      clamped = true;
    }
    return largest;
  }
};

uint32_t lod_bias_field(float bias) {
  float scaled = bias > 3.99f ? 127.68f : std::max(bias, -4.0f) * 32.0f;
  return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFF;
}

uint32_t lod_field(float lod) {
  if (lod < 0.0f) {
    lod = 0.0f;
  }
  if (lod > 10.0f) {
    return 160;
  }
  return static_cast<uint32_t>(lod * 16.0f) & 0xFF;
}

void init_texobj_common(GXTexObj* obj, void* data, uint16_t width, uint16_t height, GXTexFmt format,
                        GXTexWrapMode wrapS, GXTexWrapMode wrapT, uint8_t mipmap) {
  SamplerClamp clamp{"GXInitTexObj"};
  uint32_t s = clamp.wrap(wrapS);
  uint32_t t = clamp.wrap(wrapT);
  obj->mode1 = 0;
  obj->image3 = 0;
  obj->userData = nullptr;
  obj->tlut = 0;
  obj->width = width;
  obj->height = height;
  obj->format = format;
  obj->flags = 2;
  obj->objId = next_tex_obj_id();
  obj->objGen = 1;
  obj->mode0 = s | (t << 2) | (1u << 4) | ((mipmap != 0 ? 6u : 4u) << 5);
  if (mipmap != 0) {
    obj->flags |= 1;
    uint32_t largest = std::max(width, height);
    obj->mode1 = set_field(obj->mode1, 8, 8, (31 - __cntlzw(largest)) * 16);
  }
  obj->image0 = (0xFFu << 24) | ((width - 1u) & 0x3FF) | (((height - 1u) & 0x3FF) << 10) |
                ((static_cast<uint32_t>(format) & 0xF) << 20);
  obj->data = data;
}

// Debug builds remember a cheap checksum of the data each load names; the worker compares it when it reads them.
void record_texture_data(const GXTexObj& obj) {
  if constexpr (data_check::kEnabled) {
    uint32_t format = effective_format(obj);
    uint64_t size = texture::texture_source_size(format, effective_width(obj), effective_height(obj), effective_mip_count(obj));
    data_check::record(data_check::Kind::Texture, obj.objId, obj.data, size);
  }
}

void record_tlut_data(const GXTlutObj& obj) {
  if constexpr (data_check::kEnabled) {
    data_check::record(data_check::Kind::Tlut, obj.objId, obj.data, texture::tlut_source_size(obj.count, obj.format));
  }
}

void emit_loaded_texobj_metadata(const GXTexObj& obj, uint32_t map) {
  fifo::write<uint8_t>(GX_CMD_DADAZA);
  fifo::write<uint16_t>(GX_DADAZA_TEXOBJ_METADATA);
  fifo::write<uint8_t>(static_cast<uint8_t>(map));
  fifo::write<uint64_t>(reinterpret_cast<uintptr_t>(obj.data));
  fifo::write<uint32_t>(effective_width(obj));
  fifo::write<uint32_t>(effective_height(obj));
  fifo::write<uint32_t>(effective_format(obj));
  fifo::write<uint32_t>(obj.tlut);
  fifo::write<uint8_t>(obj.flags & 1);
  fifo::write<uint32_t>(obj.objId);
  fifo::write<uint32_t>(obj.objGen);
}

void emit_loaded_tlut_metadata(const GXTlutObj& obj, uint32_t tlut) {
  fifo::write<uint8_t>(GX_CMD_DADAZA);
  fifo::write<uint16_t>(GX_DADAZA_TLUTOBJ_METADATA);
  fifo::write<uint8_t>(static_cast<uint8_t>(tlut));
  fifo::write<uint64_t>(reinterpret_cast<uintptr_t>(obj.data));
  fifo::write<uint32_t>(obj.format);
  fifo::write<uint16_t>(obj.count);
  fifo::write<uint32_t>(obj.objId);
  fifo::write<uint32_t>(obj.objGen);
}

// The two scale registers of a coordinate with manual scale, S first.
void send_coord_scale(uint32_t coord) {
  api::write_bp(__gx->texCoordScaleS[coord]);
  api::write_bp(__gx->texCoordScaleT[coord]);
  __gx->lastCmdWasBp = 1;
}

// Tile width and height (log2) and bytes per tile of a texture format.
struct TileShape {
  uint32_t widthLog2;
  uint32_t heightLog2;
};

TileShape tile_shape(uint32_t format) {
  switch (format) {
    case 0: case 8: case 14: case 32: case 48:
      return {3, 3};
    case 1: case 2: case 9: case 17: case 34: case 39: case 40: case 41: case 42: case 57: case 58:
      return {3, 2};
    case 3: case 4: case 5: case 6: case 10: case 19: case 22: case 35: case 43: case 44: case 60:
      return {2, 2};
    default:
      return {0, 0};
  }
}

uint32_t level_size(uint32_t width, uint32_t height, TileShape tile, uint32_t tileBytes) {
  uint32_t tilesX = (width + (1u << tile.widthLog2) - 1) >> tile.widthLog2;
  uint32_t tilesY = (height + (1u << tile.heightLog2) - 1) >> tile.heightLog2;
  return tilesX * tilesY * tileBytes;
}

}  // namespace
}  // namespace dadaza::gx::texture_api

namespace texture_api = dadaza::gx::texture_api;

void __GXFlushTextureState() {
  dadaza::gx::api::write_bp(__gx->indTexMask);
  __gx->lastCmdWasBp = 1;
}

extern "C" void GXInitTexObj(GXTexObj* obj, void* data, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                             GXTexWrapMode wrapT, u8 mipmap) {
  texture_api::init_texobj_common(obj, data, width, height, format, wrapS, wrapT, mipmap);
}

extern "C" void GXInitTexObjCI(GXTexObj* obj, void* data, u16 width, u16 height, GXTexFmt format,
                               GXTexWrapMode wrapS, GXTexWrapMode wrapT, u8 mipmap, u32 tlut) {
  texture_api::init_texobj_common(obj, data, width, height, format, wrapS, wrapT, mipmap);
  obj->tlut = tlut;
  obj->flags &= static_cast<u8>(~2u);
}

extern "C" void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod,
                                f32 lodBias, u8 biasClamp, u8 doEdgeLod, GXAnisotropy maxAniso) {
  texture_api::SamplerClamp clamp{"GXInitTexObjLOD"};
  uint32_t minF = clamp.filter(minFilter);
  uint32_t magF = clamp.filter(magFilter);
  uint32_t aniso = clamp.aniso(maxAniso);
  uint32_t mode0 = obj->mode0;
  mode0 = texture_api::set_field(mode0, 4, 1, magF == GX_LINEAR ? 1 : 0);
  mode0 = texture_api::set_field(mode0, 5, 3, texture_api::GX2HWFiltConv[minF]);
  mode0 = texture_api::set_field(mode0, 8, 1, doEdgeLod != 0 ? 0 : 1);
  mode0 = texture_api::set_field(mode0, 9, 8, texture_api::lod_bias_field(lodBias));
  mode0 = texture_api::set_field(mode0, 17, 2, 0);
  mode0 = texture_api::set_field(mode0, 19, 2, aniso & 3);
  mode0 = texture_api::set_field(mode0, 21, 1, biasClamp != 0 ? 1 : 0);
  obj->mode0 = mode0;
  obj->mode1 = texture_api::set_field(obj->mode1, 0, 8, texture_api::lod_field(minLod));
  obj->mode1 = texture_api::set_field(obj->mode1, 8, 8, texture_api::lod_field(maxLod));
}

extern "C" void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT) {
  texture_api::SamplerClamp clamp{"GXInitTexObjWrapMode"};
  uint32_t s = clamp.wrap(wrapS);
  uint32_t t = clamp.wrap(wrapT);
  obj->mode0 = texture_api::set_field(obj->mode0, 0, 4, s | (t << 2));
}

extern "C" void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter) {
  texture_api::SamplerClamp clamp{"GXInitTexObjFilter"};
  uint32_t minF = clamp.filter(minFilter);
  uint32_t magF = clamp.filter(magFilter);
  obj->mode0 = texture_api::set_field(obj->mode0, 4, 1, magF == GX_LINEAR ? 1 : 0);
  obj->mode0 = texture_api::set_field(obj->mode0, 5, 3, texture_api::GX2HWFiltConv[minF]);
}

extern "C" void GXInitTexObjLODBias(GXTexObj* obj, f32 lodBias) {
  obj->mode0 = texture_api::set_field(obj->mode0, 9, 8, texture_api::lod_bias_field(lodBias));
}

extern "C" void GXInitTexObjBiasClamp(GXTexObj* obj, u8 biasClamp) {
  obj->mode0 = texture_api::set_field(obj->mode0, 21, 1, biasClamp != 0 ? 1 : 0);
}

extern "C" void GXInitTexObjEdgeLOD(GXTexObj* obj, u8 doEdgeLod) {
  obj->mode0 = texture_api::set_field(obj->mode0, 8, 1, doEdgeLod != 0 ? 0 : 1);
}

extern "C" void GXInitTexObjMaxAniso(GXTexObj* obj, GXAnisotropy maxAniso) {
  texture_api::SamplerClamp clamp{"GXInitTexObjMaxAniso"};
  obj->mode0 = texture_api::set_field(obj->mode0, 19, 2, clamp.aniso(maxAniso));
}

extern "C" void GXInitTexObjMinLOD(GXTexObj* obj, f32 minLod) {
  obj->mode1 = texture_api::set_field(obj->mode1, 0, 8, texture_api::lod_field(minLod));
}

extern "C" void GXInitTexObjMaxLOD(GXTexObj* obj, f32 maxLod) {
  obj->mode1 = texture_api::set_field(obj->mode1, 8, 8, texture_api::lod_field(maxLod));
}

extern "C" void GXInitTexObjTlut(GXTexObj* obj, u32 tlut) { obj->tlut = tlut; }

extern "C" void GXInitTexObjData(GXTexObj* obj, void* data) {
  obj->data = data;
  obj->objGen += 1;
}

extern "C" void GXInitTexObjUserData(GXTexObj* obj, void* userData) { obj->userData = userData; }

extern "C" void* GXGetTexObjUserData(const GXTexObj* obj) { return obj->userData; }

extern "C" void GXLoadTexObj(GXTexObj* obj, GXTexMapID map) {
  auto m = static_cast<uint32_t>(map);
  obj->mode0 = texture_api::set_field(obj->mode0, 24, 8, texture_api::GXTexMode0Ids[m]);
  obj->mode1 = texture_api::set_field(obj->mode1, 24, 8, texture_api::GXTexMode1Ids[m]);
  obj->image0 = texture_api::set_field(obj->image0, 24, 8, texture_api::GXTexImage0Ids[m]);
  obj->image3 = texture_api::set_field(obj->image3, 24, 8, texture_api::GXTexImage3Ids[m]);
  dadaza::gx::api::write_bp(obj->mode0);
  dadaza::gx::api::write_bp(obj->mode1);
  dadaza::gx::api::write_bp(obj->image0);
  dadaza::gx::api::write_bp(static_cast<uint32_t>(texture_api::GXTexImage1Ids[m]) << 24);
  dadaza::gx::api::write_bp(static_cast<uint32_t>(texture_api::GXTexImage2Ids[m]) << 24);
  dadaza::gx::api::write_bp(obj->image3);
  if ((obj->flags & 2) == 0) {
    dadaza::gx::api::write_bp((static_cast<uint32_t>(texture_api::GXTexTlutIds[m]) << 24) | (obj->tlut & 0xFFFFFF));
  }
  __gx->texImage0[m] = obj->image0;
  __gx->texMode0[m] = obj->mode0;
  __gx->dirtyFlags |= kGXDirtySUTex;
  __gx->lastCmdWasBp = 1;
  texture_api::emit_loaded_texobj_metadata(*obj, m);
  texture_api::record_texture_data(*obj);
}

extern "C" void GXInitTlutObj(GXTlutObj* obj, void* data, GXTlutFmt format, u16 count) {
  *obj = GXTlutObj{};
  obj->data = data;
  obj->format = format;
  obj->count = count;
  obj->objId = texture_api::next_tlut_obj_id();
  obj->objGen = 1;
  obj->tlutReg = static_cast<uint32_t>(format) * 1024;
  obj->loadReg = 0x64000000;
}

extern "C" void GXInitTlutObjData(GXTlutObj* obj, void* data) {
  obj->data = data;
  obj->objGen += 1;
}

extern "C" void GXLoadTlut(const GXTlutObj* obj, u32 tlut) {
  __GXFlushTextureState();
  dadaza::gx::api::write_bp(obj->loadReg);
  dadaza::gx::api::write_bp(0x65000000u | (((obj->count - 1u) * 1024) & 0xFFFC00) | (tlut & 0xF003FF));
  __GXFlushTextureState();
  texture_api::emit_loaded_tlut_metadata(*obj, tlut);
  texture_api::record_tlut_data(*obj);
}

extern "C" u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, u8 mipmap, u8 maxLod) {
  texture_api::TileShape tile = texture_api::tile_shape(format);
  uint32_t tileBytes = (format & ~0x10u) == 6 ? 64 : 32;
  if (mipmap == 0) {
    return texture_api::level_size(width, height, tile, tileBytes);
  }
  uint32_t w = width;
  uint32_t h = height;
  uint32_t total = 0;
  for (uint32_t level = 0; level < maxLod; ++level) {
    total += texture_api::level_size(w, h, tile, tileBytes);
    if (w == 1 && h == 1) {
      break;
    }
    w = std::max(w / 2, 1u);
    h = std::max(h / 2, 1u);
  }
  return total;
}

extern "C" void GXInvalidateTexAll(void) {}

extern "C" void GXSetTexCoordScaleManually(GXTexCoordID coord, u8 enable, u16 ss, u16 ts) {
  auto c = static_cast<uint32_t>(coord);
  __gx->texCoordScaleManual = static_cast<uint8_t>(texture_api::set_field(__gx->texCoordScaleManual, c, 1,
                                                                          enable != 0 ? 1 : 0));
  if (enable == 0) {
    return;
  }
  __gx->texCoordScaleS[c] = texture_api::set_field(__gx->texCoordScaleS[c], 0, 16, (ss - 1u) & 0xFFFF);
  __gx->texCoordScaleT[c] = texture_api::set_field(__gx->texCoordScaleT[c], 0, 16, (ts - 1u) & 0xFFFF);
  texture_api::send_coord_scale(c);
}

extern "C" void GXSetTexCoordCylWrap(GXTexCoordID coord, u8 s, u8 t) {
  auto c = static_cast<uint32_t>(coord);
  __gx->texCoordScaleS[c] = texture_api::set_field(__gx->texCoordScaleS[c], 17, 1, s != 0 ? 1 : 0);
  __gx->texCoordScaleT[c] = texture_api::set_field(__gx->texCoordScaleT[c], 17, 1, t != 0 ? 1 : 0);
  if ((__gx->texCoordScaleManual & (1u << c)) != 0) {
    texture_api::send_coord_scale(c);
  }
}

extern "C" void GXSetTexCoordBias(GXTexCoordID coord, u8 s, u8 t) {
  auto c = static_cast<uint32_t>(coord);
  __gx->texCoordScaleS[c] = texture_api::set_field(__gx->texCoordScaleS[c], 16, 1, s != 0 ? 1 : 0);
  __gx->texCoordScaleT[c] = texture_api::set_field(__gx->texCoordScaleT[c], 16, 1, t != 0 ? 1 : 0);
  if ((__gx->texCoordScaleManual & (1u << c)) != 0) {
    texture_api::send_coord_scale(c);
  }
}
