#include "J3DGraphLoader/J3DModelLoader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxCalc.h"
#include "J3DGraphAnimator/J3DShapeTable.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphLoader/J3DJointFactory.h"
#include "J3DGraphLoader/J3DLoaderBounds.h"
#include "J3DGraphLoader/J3DMaterialFactory.h"
#include "J3DGraphLoader/J3DShapeFactory.h"
#include "JSupport/JSupport.h"
#include "JUtility/JUTNameTab.h"
#include "JUtility/ResTIMG.h"
#include "gx/dl.hpp"
#include "narwick/gx.h"
#include "narwick/os.h"

namespace j3d_model_loader {

constexpr u32 kTagINF1 = 0x494E4631;
constexpr u32 kTagVTX1 = 0x56545831;
constexpr u32 kTagEVP1 = 0x45565031;
constexpr u32 kTagDRW1 = 0x44525731;
constexpr u32 kTagJNT1 = 0x4A4E5431;
constexpr u32 kTagSHP1 = 0x53485031;
constexpr u32 kTagMAT2 = 0x4D415432;
constexpr u32 kTagMAT3 = 0x4D415433;
constexpr u32 kTagMAT4 = 0x4D415434;
constexpr u32 kTagMDL3 = 0x4D444C33;
constexpr u32 kTagTEX1 = 0x54455831;

// Header bytes 16-31, which the format leaves unread, once the loader converted the image.
constexpr u8 kConvertedMark[16] = {'V', 'e', 'l', 'l', 'u', 'm', 'i', 'r', 'e', ' ', 'J', '3', 'D', 0, 0, 1};

// Nesting of child levels the hierarchy walk accepts.
constexpr u32 kMaxHierarchyDepth = 256;

// The blocks of a checked image.
struct Blocks {
  const u8* inf1 = nullptr;
  const u8* vtx1 = nullptr;
  const u8* evp1 = nullptr;
  const u8* drw1 = nullptr;
  const u8* jnt1 = nullptr;
  const u8* shp1 = nullptr;
  const u8* mat = nullptr;  // the material block this loader reads
  const u8* mdl3 = nullptr;
  const u8* tex1 = nullptr;
};

u32 be32(const u8* p) { return J3DReadBE32(p); }
u16 be16(const u8* p) { return J3DReadBE16(p); }

u32 native32(const u8* p, bool converted) {
  if (!converted) {
    return be32(p);
  }
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

void swap_units(u8* data, u32 bytes, u32 unit) {
  if (unit == 2) {
    for (u32 at = 0; at + 2 <= bytes; at += 2) {
      std::swap(data[at], data[at + 1]);
    }
  } else if (unit == 4) {
    for (u32 at = 0; at + 4 <= bytes; at += 4) {
      std::swap(data[at], data[at + 3]);
      std::swap(data[at + 1], data[at + 2]);
    }
  }
}

bool refuse(const char* why) {
  OSReport("J3DModelLoader: %s\n", why);
  return false;
}

// A name table at `offset` of a block: entries and strings inside it, every string ended.
bool check_name_table(const u8* block, u32 offset) {
  if (offset == 0) {
    return true;
  }
  const u32 size = J3DBlockSize(block);
  if (offset > size || size - offset < 4) {
    return false;
  }
  const u8* table = block + offset;
  const u32 room = size - offset;
  const u32 count = be16(table);
  if (4 + 4 * count > room) {
    return false;
  }
  for (u32 i = 0; i < count; ++i) {
    const u32 at = be16(table + 4 + 4 * i + 2);
    if (at >= room || std::memchr(table + at, 0, room - at) == nullptr) {
      return false;
    }
  }
  return true;
}

// GX attribute of each VTX1 array slot.
constexpr u32 kArrayAttr[13] = {GX_VA_POS,  GX_VA_NRM,  GX_VA_NBT,  GX_VA_CLR0, GX_VA_CLR1, GX_VA_TEX0, GX_VA_TEX1,
                                GX_VA_TEX2, GX_VA_TEX3, GX_VA_TEX4, GX_VA_TEX5, GX_VA_TEX6, GX_VA_TEX7};

struct VtxFormat {
  u32 count;
  u32 type;
  bool found;
};

// The format entry of `attr` in a format list (native or big-endian), or the defaults.
VtxFormat find_format(const u8* list, bool converted, u32 attr) {
  for (const u8* e = list;; e += 16) {
    const u32 a = native32(e, converted);
    if (a == GX_VA_NULL) {
      break;
    }
    if (a == attr) {
      return {native32(e + 4, converted), native32(e + 8, converted), true};
    }
  }
  if (attr == GX_VA_NRM) {
    return {0, 4, false};
  }
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
    return {1, 5, false};
  }
  return {1, 4, false};
}

u32 component_size(u32 type) {
  switch (type) {
    case 0:
    case 1: return 1;
    case 2:
    case 3: return 2;
    case 4: return 4;
    default: return 1;
  }
}

// Stride and byte-swap unit of an array.
void element_shape(u32 attr, const VtxFormat& f, u32* stride, u32* unit) {
  if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
    static constexpr u32 kStride[6] = {2, 3, 4, 2, 3, 4};
    static constexpr u32 kUnit[6] = {2, 1, 1, 2, 1, 4};
    const u32 format = f.type < 5 ? f.type : 5;
    *stride = kStride[format];
    *unit = kUnit[format];
    return;
  }
  u32 components = 1;
  if (attr == GX_VA_POS) {
    components = f.count == 1 ? 3 : 2;
  } else if (attr == GX_VA_NRM) {
    components = f.count != 0 ? 9 : 3;
  } else {
    components = f.count != 0 ? 2 : 1;
  }
  *unit = component_size(f.type);
  *stride = components * *unit;
}

bool known_attr(u32 attr) { return (attr >= GX_VA_POS && attr <= GX_VA_TEX7) || attr == GX_VA_NBT; }

struct Counts {
  u32 joints = 0;
  u32 envelopes = 0;
  u32 drawEntries = 0;
  u32 drawTotal = 0;
  u32 shapes = 0;
  u32 materials = 0;
  u32 positions = 0;
};

bool check_inf1(const u8* b, const Counts& counts, std::vector<u16>& shapeNodes) {
  const u32 size = J3DBlockSize(b);
  if (size < 24) {
    return refuse("INF1 block too small");
  }
  const u32 at = be32(b + 20);
  if (at < 24 || at > size) {
    return refuse("hierarchy outside the INF1 block");
  }
  u32 depth = 0;
  for (u32 p = at;; p += 4) {
    if (p + 4 > size) {
      return refuse("hierarchy without end");
    }
    const u16 type = be16(b + p);
    const u16 index = be16(b + p + 2);
    if (type == 0) {
      break;
    }
    if (type == 1 && ++depth > kMaxHierarchyDepth) {
      return refuse("hierarchy nested too deep");
    }
    if (type == 2 && depth > 0) {
      --depth;
    }
    if (type == 0x12) {
      if (index >= counts.shapes) {
        return refuse("hierarchy names a shape past the SHP1 count");
      }
      shapeNodes.push_back(index);
    }
  }
  return true;
}

bool check_vtx1(const u8* b, bool converted, u32* positions) {
  const u32 size = J3DBlockSize(b);
  if (size < 64) {
    return refuse("VTX1 block too small");
  }
  const u32 listAt = be32(b + 8);
  if (listAt < 64 || listAt > size) {
    return refuse("vertex formats outside the VTX1 block");
  }
  for (u32 p = listAt;; p += 16) {
    if (p + 16 > size) {
      return refuse("vertex format list without end");
    }
    const u32 attr = native32(b + p, converted);
    if (attr == GX_VA_NULL) {
      break;
    }
    // Component counts and types within what GX defines (their enums hold no more).
    if (!known_attr(attr) || native32(b + p + 4, converted) > 2 || native32(b + p + 8, converted) > 5 || b[p + 12] > 31) {
      return refuse("unknown vertex format entry");
    }
  }
  u32 previous = 0;
  for (u32 slot = 0; slot < 13; ++slot) {
    const u32 at = be32(b + 12 + 4 * slot);
    if (at == 0) {
      continue;
    }
    if (at < 64 || at >= size || at <= previous) {
      return refuse("vertex array outside the VTX1 block or out of order");
    }
    previous = at;
  }
  *positions = 0;
  const u32 posAt = be32(b + 12);
  if (posAt != 0) {
    u32 end = size;
    for (u32 slot = 1; slot < 13; ++slot) {
      if (be32(b + 12 + 4 * slot) != 0) {
        end = be32(b + 12 + 4 * slot);
        break;
      }
    }
    u32 stride = 0;
    u32 unit = 0;
    element_shape(GX_VA_POS, find_format(b + listAt, converted, GX_VA_POS), &stride, &unit);
    *positions = (end - posAt) / stride;
  }
  return true;
}

bool check_evp1(const u8* b, u32 joints, u32* envelopes) {
  const u32 size = J3DBlockSize(b);
  if (size < 28) {
    return refuse("EVP1 block too small");
  }
  const u32 n = be16(b + 8);
  *envelopes = n;
  if (n == 0) {
    return true;
  }
  const u32 countAt = be32(b + 12);
  const u32 indexAt = be32(b + 16);
  const u32 weightAt = be32(b + 20);
  const u32 matrixAt = be32(b + 24);
  if (countAt == 0 || countAt > size || size - countAt < n || indexAt == 0 || weightAt == 0 || matrixAt == 0) {
    return refuse("envelope tables outside the EVP1 block");
  }
  u64 mixes = 0;
  for (u32 e = 0; e < n; ++e) {
    const u8 c = b[countAt + e];
    if (c == 0) {
      return refuse("envelope without joints");
    }
    mixes += c;
  }
  if (indexAt > size || (size - indexAt) / 2 < mixes || weightAt > size || (size - weightAt) / 4 < mixes ||
      matrixAt > size || (size - matrixAt) / 48 < joints) {
    return refuse("envelope tables outside the EVP1 block");
  }
  for (u64 i = 0; i < mixes; ++i) {
    if (be16(b + indexAt + 2 * i) >= joints) {
      return refuse("envelope names a joint past the JNT1 count");
    }
  }
  return true;
}

bool check_drw1(const u8* b, u32 joints, u32 envelopes, u32* entries, u32* total) {
  const u32 size = J3DBlockSize(b);
  if (size < 20) {
    return refuse("DRW1 block too small");
  }
  const u32 m = be16(b + 8);
  const u32 kindAt = be32(b + 12);
  const u32 indexAt = be32(b + 16);
  if (m < envelopes) {
    return refuse("DRW1 holds fewer entries than there are envelopes");
  }
  if (m != 0 && (kindAt == 0 || indexAt == 0 || kindAt > size || size - kindAt < m || indexAt > size ||
                 (size - indexAt) / 2 < m)) {
    return refuse("draw-matrix tables outside the DRW1 block");
  }
  for (u32 i = 0; i < m; ++i) {
    const u8 kind = b[kindAt + i];
    const u16 index = be16(b + indexAt + 2 * i);
    if (kind > 1 || index >= (kind == 0 ? joints : envelopes)) {
      return refuse("draw-matrix entry names a joint or envelope that does not exist");
    }
  }
  *entries = m - envelopes;
  *total = m;
  return true;
}

bool check_tex1(const u8* image, u32 fileSize, const u8* b) {
  const u32 size = J3DBlockSize(b);
  if (size < 20) {
    return refuse("TEX1 block too small");
  }
  const u32 n = be16(b + 8);
  const u32 at = be32(b + 12);
  if (n != 0 && (at == 0 || at > size || (size - at) / 32 < n)) {
    return refuse("texture headers outside the TEX1 block");
  }
  if (!check_name_table(b, be32(b + 16))) {
    return refuse("texture name table outside the TEX1 block");
  }
  for (u32 i = 0; i < n; ++i) {
    const u8* h = b + at + 32 * i;
    const u64 headerAt = static_cast<u64>(h - image);
    const u8 format = h[0];
    static constexpr bool kKnown[15] = {true, true, true, true, true, true, true, false,
                                        true, true, true, false, false, false, true};
    if (format >= 15 || !kKnown[format]) {
      return refuse("texture of unknown format");
    }
    // Wrap modes, filters, anisotropy and palette format within what GX defines.
    if (h[6] > 2 || h[7] > 2 || h[19] > 2 || h[20] > 5 || h[21] > 5 || (h[8] != 0 && h[9] > 2)) {
      return refuse("texture with an unknown sampler or palette setting");
    }
    const u32 mips = h[24] != 0 ? h[24] : 1;
    const u64 imageBytes = GXGetTexBufferSize(be16(h + 2), be16(h + 4), format, mips > 1, static_cast<u8>(mips));
    const u64 imageAt = headerAt + be32(h + 28);
    if (imageAt + imageBytes > fileSize) {
      return refuse("texture image outside the file");
    }
    if (h[8] != 0) {
      const u64 paletteAt = headerAt + be32(h + 12);
      if (paletteAt + 2ull * be16(h + 10) > fileSize) {
        return refuse("texture palette outside the file");
      }
    }
  }
  return true;
}

// Lists read outside the GX worker must be whole commands without host commands.
bool check_list(const u8* list, u32 size, const GXVtxDescList* desc, const dadaza::gx::dl::VtxFmtLists* fmts) {
  dadaza::gx::dl::Reader reader(list, size, desc, fmts);
  while (std::optional<dadaza::gx::dl::Command> command = reader.next()) {
    if (command->kind == dadaza::gx::dl::kCommandDrawIndexed) {
      return false;
    }
  }
  return !reader.failed;
}

// Native copies of a shape's descriptors and of the vertex formats, for the list checks.
bool check_shape_lists(const u8* shp1, const u8* vtx1, bool converted) {
  std::vector<GXVtxAttrFmtList> formats;
  if (vtx1 != nullptr) {
    for (const u8* e = vtx1 + be32(vtx1 + 8);; e += 16) {
      GXVtxAttrFmtList f{};
      f.attr = static_cast<GXAttr>(native32(e, converted));
      f.cnt = static_cast<GXCompCnt>(native32(e + 4, converted));
      f.type = static_cast<GXCompType>(native32(e + 8, converted));
      f.frac = e[12];
      if (f.attr == GX_VA_NBT) {
        // The reader lays binormals and tangents out in the normal's place.
        f.attr = GX_VA_NRM;
      }
      formats.push_back(f);
      if (f.attr == GX_VA_NULL) {
        break;
      }
    }
  } else {
    GXVtxAttrFmtList end{};
    end.attr = GX_VA_NULL;
    formats.push_back(end);
  }
  dadaza::gx::dl::VtxFmtLists fmts{};
  fmts[GX_VTXFMT0] = formats.data();
  const u16 count = be16(shp1 + 8);
  const u8* records = shp1 + be32(shp1 + 12);
  const u8* index = shp1 + be32(shp1 + 16);
  const u8* descs = shp1 + be32(shp1 + 24);
  const u8* lists = shp1 + be32(shp1 + 32);
  const u8* listRecords = shp1 + be32(shp1 + 40);
  for (u16 i = 0; i < count; ++i) {
    const u8* r = records + 40 * be16(index + 2 * i);
    std::vector<GXVtxDescList> desc;
    for (const u8* d = descs + be16(r + 4);; d += 8) {
      GXVtxDescList entry{};
      entry.attr = static_cast<GXAttr>(native32(d, converted));
      entry.type = static_cast<GXAttrType>(native32(d + 4, converted));
      if (entry.attr == GX_VA_NBT) {
        entry.attr = GX_VA_NRM;
      }
      desc.push_back(entry);
      if (entry.attr == GX_VA_NULL) {
        break;
      }
    }
    for (u16 g = 0; g < be16(r + 2); ++g) {
      const u8* d = listRecords + 8 * (be16(r + 8) + g);
      if (!check_list(lists + be32(d + 4), be32(d), desc.data(), &fmts)) {
        return refuse("shape display list is malformed or holds host commands");
      }
    }
  }
  return true;
}

// Every check of the image before anything is converted or made.
bool check_image(const u8* image, u32 size, bool binary, bool mat2, bool mat3, bool converted, Blocks* out) {
  const u32 blockNum = be32(image + 12);
  std::vector<const u8*> all;
  Blocks b;
  for (u32 i = 0, at = 32; i < blockNum; ++i) {
    if (at > size || size - at < 8) {
      return refuse("block runs past the file");
    }
    const u32 blockSize = be32(image + at + 4);
    if (blockSize < 8 || blockSize > size - at || blockSize % 4 != 0) {
      return refuse("block size runs past the file");
    }
    const u8* block = image + at;
    const u32 tag = be32(block);
    const u8** slot = nullptr;
    switch (tag) {
      case kTagINF1: slot = &b.inf1; break;
      case kTagVTX1: slot = &b.vtx1; break;
      case kTagEVP1: slot = &b.evp1; break;
      case kTagDRW1: slot = &b.drw1; break;
      case kTagJNT1: slot = &b.jnt1; break;
      case kTagSHP1: slot = &b.shp1; break;
      case kTagTEX1: slot = &b.tex1; break;
      case kTagMDL3: slot = binary ? &b.mdl3 : nullptr; break;
      case kTagMAT2: slot = mat2 && !binary ? &b.mat : nullptr; break;
      case kTagMAT3:
      case kTagMAT4: slot = mat3 ? &b.mat : nullptr; break;
      default: break;
    }
    if (slot != nullptr) {
      if (*slot != nullptr) {
        return refuse("block appears twice");
      }
      *slot = block;
    }
    if ((tag == kTagVTX1 || tag == kTagSHP1) && b.inf1 == nullptr) {
      return refuse(tag == kTagVTX1 ? "Model has VTX1 before INF1?" : "Model has SHP1 before INF1?");
    }
    if (tag == kTagDRW1 && b.evp1 == nullptr) {
      // A later EVP1 would change the entry count the draw matrices were made with.
      for (u32 j = i + 1, next = at + blockSize; j < blockNum && next <= size - 8; ++j) {
        if (be32(image + next) == kTagEVP1) {
          return refuse("EVP1 after DRW1");
        }
        const u32 s = be32(image + next + 4);
        if (s < 8 || s > size - next) {
          break;
        }
        next += s;
      }
    }
    at += blockSize;
  }
  if (b.shp1 != nullptr && b.drw1 == nullptr) {
    return refuse("shapes without draw matrices");
  }
  Counts counts;
  if (b.jnt1 != nullptr) {
    if (!J3DJointFactory::check(b.jnt1, converted) || !check_name_table(b.jnt1, be32(b.jnt1 + 20))) {
      return refuse("joint block refused");
    }
    counts.joints = be16(b.jnt1 + 8);
  }
  if (b.evp1 != nullptr && !check_evp1(b.evp1, counts.joints, &counts.envelopes)) {
    return false;
  }
  if (b.drw1 != nullptr && !check_drw1(b.drw1, counts.joints, counts.envelopes, &counts.drawEntries, &counts.drawTotal)) {
    return false;
  }
  if (b.vtx1 != nullptr && !check_vtx1(b.vtx1, converted, &counts.positions)) {
    return false;
  }
  if (b.shp1 != nullptr) {
    if (!J3DShapeFactory::check(b.shp1, counts.drawEntries, converted) ||
        !check_name_table(b.shp1, be32(b.shp1 + 20))) {
      return refuse("shape block refused");
    }
    counts.shapes = be16(b.shp1 + 8);
    if (!check_shape_lists(b.shp1, b.vtx1, converted)) {
      return false;
    }
  }
  std::vector<u16> shapeNodes;
  if (b.inf1 != nullptr) {
    if (!check_inf1(b.inf1, counts, shapeNodes)) {
      return false;
    }
    if (be32(b.inf1 + 16) > counts.positions) {
      return refuse("INF1 counts more positions than VTX1 holds");
    }
  }
  // Every shape must be made: the shape table is walked whole.
  std::vector<bool> named(counts.shapes, false);
  for (u16 s : shapeNodes) {
    named[s] = true;
  }
  if (std::find(named.begin(), named.end(), false) != named.end()) {
    return refuse("a shape is named by no hierarchy node");
  }
  if (b.mat != nullptr) {
    const bool old = be32(b.mat) == kTagMAT2;
    const bool valid = old ? J3DMaterialFactory_v21(b.mat).isValid() : J3DMaterialFactory(b.mat).isValid();
    if (!valid || !check_name_table(b.mat, be32(b.mat + 20))) {
      return refuse("material block refused");
    }
    counts.materials = be16(b.mat + 8);
  }
  if (b.mdl3 != nullptr) {
    J3DMaterialFactory mdl3(b.mdl3, 0);
    if (!mdl3.isValid() || !check_name_table(b.mdl3, be32(b.mdl3 + 32))) {
      return refuse("MDL3 block refused");
    }
    if (b.mat != nullptr && be16(b.mdl3 + 8) < counts.materials) {
      return refuse("MDL3 holds fewer materials than the material block");
    }
    const u8* records = b.mdl3 + be32(b.mdl3 + 12);
    for (u16 i = 0; i < be16(b.mdl3 + 8); ++i) {
      const u8* r = records + 8 * i;
      if (!check_list(r + be32(r), be32(r + 4), nullptr, nullptr)) {
        return refuse("material display list is malformed or holds host commands");
      }
    }
  }
  if (b.tex1 != nullptr && !check_tex1(image, size, b.tex1)) {
    return false;
  }
  *out = b;
  return true;
}

// A material-table file: only its material and texture blocks are read; each is checked first.
bool check_material_table_image(const u8* p, u32 size, const u8** mat, const u8** tex) {
  u32 at = 32;
  for (u32 i = 0; i < be32(p + 12); ++i) {
    if (at > size || size - at < 8) {
      return refuse("block runs past the file");
    }
    const u32 blockSize = be32(p + at + 4);
    if (blockSize < 8 || blockSize > size - at || blockSize % 4 != 0) {
      return refuse("block size runs past the file");
    }
    const u32 tag = be32(p + at);
    if (tag == kTagMAT2 || tag == kTagMAT3 || tag == kTagMAT4) {
      const bool valid = tag == kTagMAT2 ? J3DMaterialFactory_v21(p + at).isValid() : J3DMaterialFactory(p + at).isValid();
      if (!valid || !check_name_table(p + at, be32(p + at + 20)) || *mat != nullptr) {
        return refuse("material block refused");
      }
      *mat = p + at;
    } else if (tag == kTagTEX1) {
      if (*tex != nullptr || !check_tex1(p, size, p + at)) {
        return refuse("texture block refused");
      }
      *tex = p + at;
    }
    at += blockSize;
  }
  return true;
}

template <typename T>
T* make() {
  void* memory = J3DNew(sizeof(T), 4);
  return memory != nullptr ? new (memory) T : nullptr;
}

JUTNameTab* make_name_table(const u8* block, u32 offset) {
  if (offset == 0) {
    return nullptr;
  }
  void* memory = J3DNew(sizeof(JUTNameTab), 4);
  return memory != nullptr ? new (memory) JUTNameTab(reinterpret_cast<const ResNTAB*>(block + offset)) : nullptr;
}

}  // namespace j3d_model_loader

using j3d_model_loader::be16;
using j3d_model_loader::be32;

bool J3DModelLoader::isConverted(const void* image) {
  return image != nullptr &&
         std::memcmp(static_cast<const u8*>(image) + 16, j3d_model_loader::kConvertedMark, 16) == 0;
}

J3DModelData* J3DModelLoaderDataBase::load(const void* image, u32 flags) {
  return image != nullptr ? load(image, be32(static_cast<const u8*>(image) + 8), flags) : nullptr;
}

J3DModelData* J3DModelLoaderDataBase::load(const void* image, u32 size, u32 flags) {
  const u8* p = static_cast<const u8*>(image);
  if (p == nullptr || size < 32 || std::memcmp(p, "J3D2", 4) != 0) {
    return nullptr;
  }
  if (std::memcmp(p + 4, "bmd3", 4) == 0) {
    J3DModelLoader_v26 loader;
    return loader.load(image, size, flags);
  }
  if (std::memcmp(p + 4, "bmd2", 4) == 0) {
    J3DModelLoader_v21 loader;
    return loader.load(image, size, flags);
  }
  return nullptr;
}

J3DModelData* J3DModelLoaderDataBase::loadBinaryDisplayList(const void* image, u32 flags) {
  return image != nullptr ? loadBinaryDisplayList(image, be32(static_cast<const u8*>(image) + 8), flags) : nullptr;
}

J3DModelData* J3DModelLoaderDataBase::loadBinaryDisplayList(const void* image, u32 size, u32 flags) {
  const u8* p = static_cast<const u8*>(image);
  if (p == nullptr || size < 32 || std::memcmp(p, "J3D2", 4) != 0 ||
      (std::memcmp(p + 4, "bdl3", 4) != 0 && std::memcmp(p + 4, "bdl4", 4) != 0)) {
    return nullptr;
  }
  J3DModelLoader_v26 loader;
  return loader.loadBinaryDisplayList(image, size, flags);
}

J3DModelData* J3DModelLoader::load(const void* image, u32 size, u32 flags) {
  return loadModel(image, size, flags, false);
}

J3DModelData* J3DModelLoader::loadBinaryDisplayList(const void* image, u32 size, u32 flags) {
  return loadModel(image, size, flags, true);
}

J3DModelData* J3DModelLoader::loadModel(const void* image, u32 size, u32 flags, bool binary) {
  using namespace j3d_model_loader;
  const u8* p = static_cast<const u8*>(image);
  if (p == nullptr || size < 32) {
    return nullptr;
  }
  const bool converted = isConverted(p);
  Blocks blocks;
  if (!check_image(p, size, binary, readsMat2(), readsMat3(), converted, &blocks)) {
    return nullptr;
  }
  mpModelData = make<J3DModelData>();
  if (mpModelData == nullptr) {
    return nullptr;
  }
  mpModelData->mpRawData = image;
  mpModelData->getJointTree().mModelDataType = binary ? 1 : 0;
  mpMaterialTable = &mpModelData->getMaterialTable();
  if (!readBlocks(p, size, flags, binary, converted)) {
    return nullptr;
  }
  J3DModelData* data = mpModelData;
  J3DJointTree& tree = data->getJointTree();
  if (tree.mHierarchy != nullptr) {
    const J3DModelHierarchy* cursor = tree.mHierarchy;
    tree.makeHierarchy(nullptr, &cursor, &data->getMaterialTable(), &data->getShapeTable());
  }
  data->getShapeTable().initShapeNodes(tree.getDrawMtxData(), &data->getVertexData());
  data->getShapeTable().sortVcdVatCmd();
  if (tree.mWEvlpImportantMtxIdx != nullptr) {
    tree.findImportantMtxIndex();
  }
  // Billboards: the matrix type of the joint's first shape.
  for (u16 i = 0; i < tree.getJointNum(); ++i) {
    J3DJoint* joint = tree.getJointNodePointer(i);
    J3DMaterial* material = joint->getMesh();
    if (material == nullptr || material->getShape() == nullptr || mpShapeBlock == nullptr) {
      continue;
    }
    const u16 shape = material->getShape()->mIndex;
    const u8* record = mpShapeBlock + be32(mpShapeBlock + 12) + 40 * be16(mpShapeBlock + be32(mpShapeBlock + 16) + 2 * shape);
    const u8 type = record[0];
    if (type == 1 || type == 2) {
      joint->mKind = static_cast<u8>((joint->mKind & 0x0F) + (type == 1 ? 0x10 : 0x20));
      data->mbHasBillboard = 1;
    } else if (type == 0 || type == 3) {
      joint->mKind &= 0x0F;
    } else {
      OSReport("WRONG SHAPE MATRIX TYPE (%d)\n", type);
    }
  }
  if (binary) {
    data->indexToPtr();
  } else {
    if ((data->getFlag() & 0x100) != 0) {
      for (u16 i = 0; i < data->getShapeNum(); ++i) {
        data->getShapeNodePointer(i)->onFlag(J3DShpFlag_NoMtx);
      }
    }
    J3DMaterialTable& table = data->getMaterialTable();
    for (u16 i = 0; i < table.getMaterialNum(); ++i) {
      table.getMaterialNodePointer(i)->mName = table.mMaterialName != nullptr ? table.mMaterialName->getName(i) : nullptr;
    }
  }
  if (!converted) {
    std::memcpy(const_cast<u8*>(p) + 16, kConvertedMark, 16);
  }
  return data;
}

bool J3DModelLoader::readBlocks(const u8* image, u32 size, u32 flags, bool binary, bool converted) {
  using namespace j3d_model_loader;
  J3DModelData* data = mpModelData;
  J3DJointTree& tree = data->getJointTree();
  J3DVertexData& vertex = data->getVertexData();
  u32 at = 32;
  for (u32 i = 0; i < be32(image + 12) && at < size; ++i) {
    u8* block = const_cast<u8*>(image) + at;
    const u32 tag = be32(block);
    const u32 blockSize = be32(block + 4);
    switch (tag) {
      case kTagINF1: {
        const u32 all = flags | be16(block + 8);
        data->mFlags = all;
        tree.mFlags = all;
        J3DMtxCalc* calc = nullptr;
        switch (all & 0xF) {
          case 0: calc = make<J3DMtxCalcBasic>(); break;
          case 1: calc = make<J3DMtxCalcSoftimage>(); break;
          case 2: calc = make<J3DMtxCalcMaya>(); break;
          default: break;
        }
        tree.setBasicMtxCalc(calc);
        vertex.mPacketNum = be32(block + 12);
        vertex.mVtxNum = be32(block + 16);
        tree.mHierarchy = JSUConvertOffsetToPtr<J3DModelHierarchy>(block, be32(block + 20));
        vertex.mInfoRead = 1;
        break;
      }
      case kTagVTX1: {
        u8* list = block + be32(block + 8);
        vertex.mVtxAttrFmtList = reinterpret_cast<GXVtxAttrFmtList*>(list);
        if (!converted) {
          for (u8* e = list;; e += 16) {
            const u32 attr = be32(e);
            swap_units(e, 12, 4);
            if (attr == GX_VA_NULL) {
              break;
            }
          }
        }
        void** arrays[13] = {&vertex.mVtxPosArray,        &vertex.mVtxNrmArray,        &vertex.mVtxNBTArray,
                             &vertex.mVtxColorArray[0],   &vertex.mVtxColorArray[1],   &vertex.mVtxTexCoordArray[0],
                             &vertex.mVtxTexCoordArray[1], &vertex.mVtxTexCoordArray[2], &vertex.mVtxTexCoordArray[3],
                             &vertex.mVtxTexCoordArray[4], &vertex.mVtxTexCoordArray[5], &vertex.mVtxTexCoordArray[6],
                             &vertex.mVtxTexCoordArray[7]};
        for (u32 slot = 0; slot < 13; ++slot) {
          const u32 offset = be32(block + 12 + 4 * slot);
          *arrays[slot] = offset != 0 ? block + offset : nullptr;
          if (offset == 0) {
            continue;
          }
          u32 end = blockSize;
          for (u32 next = slot + 1; next < 13; ++next) {
            if (be32(block + 12 + 4 * next) != 0) {
              end = be32(block + 12 + 4 * next);
              break;
            }
          }
          const u32 attr = kArrayAttr[slot];
          const VtxFormat format = find_format(list, true, attr);
          u32 stride = 0;
          u32 unit = 0;
          element_shape(attr, format, &stride, &unit);
          const u32 extent = end - offset;
          const u32 count = extent / stride;
          if (attr != GX_VA_NBT) {
            vertex.mElementSize[attr - GX_VA_POS] = stride;
            vertex.mElementCount[attr - GX_VA_POS] = count;
          }
          if (!converted) {
            swap_units(block + offset, extent, unit);
          }
          if (attr == GX_VA_NRM) {
            vertex.mNrmNum = count;
          } else if (attr == GX_VA_CLR0) {
            vertex.mColNum = count;
          } else if (attr == GX_VA_TEX0) {
            vertex.mTexCoordNum = count;
          }
        }
        break;
      }
      case kTagEVP1:
        tree.mWEvlpMtxNum = be16(block + 8);
        tree.mWEvlpMixMtxNum = JSUConvertOffsetToPtr<u8>(block, be32(block + 12));
        tree.mWEvlpMixMtxIndex = JSUConvertOffsetToPtr<u16>(block, be32(block + 16));
        tree.mWEvlpMixWeight = JSUConvertOffsetToPtr<f32>(block, be32(block + 20));
        tree.mInvJointMtx = JSUConvertOffsetToPtr<Mtx>(block, be32(block + 24));
        break;
      case kTagDRW1: {
        J3DDrawMtxData& draw = *tree.getDrawMtxData();
        const u16 total = be16(block + 8);
        draw.mEntryNum = static_cast<u16>(total - tree.mWEvlpMtxNum);
        draw.mDrawMtxFlag = JSUConvertOffsetToPtr<u8>(block, be32(block + 12));
        draw.mDrawMtxIndex = JSUConvertOffsetToPtr<u16>(block, be32(block + 16));
        u16 full = draw.mEntryNum;
        for (u16 k = 0; k < draw.mEntryNum; ++k) {
          if (draw.mDrawMtxFlag[k] == 1) {
            full = k;
            break;
          }
        }
        draw.mDrawFullWgtMtxNum = full;
        tree.mWEvlpImportantMtxIdx = jkrNewArray<u16>(draw.mEntryNum == 0 ? 1 : draw.mEntryNum);
        break;
      }
      case kTagJNT1: {
        J3DJointFactory factory(block, converted);
        tree.mJointNum = factory.getJointNum();
        tree.mJointName = make_name_table(block, be32(block + 20));
        tree.mJointNodePointer = jkrNewArray<J3DJoint*>(tree.mJointNum == 0 ? 1 : tree.mJointNum);
        for (u16 k = 0; k < tree.mJointNum; ++k) {
          tree.mJointNodePointer[k] = factory.create(k);
        }
        break;
      }
      case kTagSHP1: {
        mpShapeBlock = block;
        J3DShapeFactory factory(block, tree.getDrawMtxNum(), converted);
        J3DShapeTable& shapes = data->getShapeTable();
        shapes.mShapeNum = factory.getShapeNum();
        shapes.mShapeNodePointer = jkrNewArray<J3DShape*>(shapes.mShapeNum == 0 ? 1 : shapes.mShapeNum);
        std::fill_n(shapes.mShapeNodePointer, shapes.mShapeNum == 0 ? 1 : shapes.mShapeNum, nullptr);
        factory.allocVcdVatCmdBuffer(shapes.mShapeNum);
        for (const J3DModelHierarchy* node = tree.mHierarchy; node != nullptr && J3DReadBE16(&node->mType) != 0; ++node) {
          if (J3DReadBE16(&node->mType) == 0x12) {
            const u16 index = J3DReadBE16(&node->mValue);
            shapes.mShapeNodePointer[index] = factory.create(index, data->getFlag());
          }
        }
        break;
      }
      case kTagMAT2:
        if (binary) {
          OSReport("Unknown data block\n");
        } else if (readsMat2()) {
          readMaterial(block, flags, true);
        }
        break;
      case kTagMAT3:
      case kTagMAT4:
        if (binary) {
          mpMaterialBlock = block;
          const u32 m = (flags & 0x03000000) | 0x50100000;
          if ((flags & 0x3000) == 0x2000) {
            readPatchedMaterial(block, m);
          } else if ((flags & 0x3000) == 0) {
            readMaterial(block, m, false);
          }
        } else if (readsMat3()) {
          readMaterial(block, flags, false);
        }
        break;
      case kTagMDL3:
        if (binary) {
          readMaterialDL(block);
          if ((flags & 0x2000) != 0 && mpMaterialBlock != nullptr) {
            J3DMaterialFactory factory(mpMaterialBlock);
            for (u16 k = 0; k < mpMaterialTable->getMaterialNum(); ++k) {
              factory.modifyPatchedCurrentMtx(mpMaterialTable->getMaterialNodePointer(k), k);
            }
          }
        } else {
          OSReport("Unknown data block\n");
        }
        break;
      case kTagTEX1: {
        mpMaterialTable->mTextureName = make_name_table(block, be32(block + 16));
        void* memory = J3DNew(sizeof(J3DTexture), 4);
        mpMaterialTable->mTexture =
            memory != nullptr ? new (memory) J3DTexture(be16(block + 8), JSUConvertOffsetToPtr<ResTIMG>(block, be32(block + 12)))
                              : nullptr;
        break;
      }
      default:
        OSReport("Unknown data block\n");
        break;
    }
    at += blockSize;
  }
  return true;
}

void J3DModelLoader::readMaterial(const u8* block, u32 flags, bool old) {
  using namespace j3d_model_loader;
  J3DMaterialTable& table = *mpMaterialTable;
  std::optional<J3DMaterialFactory> factory3;
  std::optional<J3DMaterialFactory_v21> factory2;
  if (old) {
    factory2.emplace(block);
  } else {
    factory3.emplace(block);
  }
  const J3DMaterialFactory& factory = old ? static_cast<const J3DMaterialFactory&>(*factory2) : *factory3;
  const u16 count = factory.getMaterialNum();
  const u16 unique = old ? count : factory.countUniqueMaterials();
  table.mMaterialNum = count;
  table.mUniqueMatNum = unique;
  table.mMaterialName = make_name_table(block, be32(block + 20));
  table.mMaterialNodePointer = jkrNewArray<J3DMaterial*>(count == 0 ? 1 : count);
  const u8* ids = block + be32(block + 16);
  J3DMaterial* uniques = nullptr;
  if ((flags & 0x00200000) != 0 && unique != 0) {
    uniques = jkrNewArray<J3DMaterial>(unique, 32);
    for (u16 u = 0; u < unique && uniques != nullptr; ++u) {
      factory.createNormalMaterial(&uniques[u], u, flags);
      uniques[u].mSortKey = static_cast<u32>((reinterpret_cast<uintptr_t>(&uniques[u]) >> 4) & 0x3FFFFFFF);
    }
  }
  for (u16 k = 0; k < count; ++k) {
    table.mMaterialNodePointer[k] = factory.createNormalMaterial(nullptr, k, flags);
  }
  for (u16 k = 0; k < count; ++k) {
    J3DMaterial* material = table.mMaterialNodePointer[k];
    if (material == nullptr) {
      continue;
    }
    const u16 id = be16(ids + 2 * k);
    if (uniques != nullptr && id < unique) {
      material->mSortKey = static_cast<u32>((reinterpret_cast<uintptr_t>(&uniques[id]) >> 4) & 0x3FFFFFFF);
      material->mOrigMaterial = &uniques[id];
    } else if (old) {
      material->mSortKey = 0xC0000000;
    } else {
      material->mSortKey =
          id + static_cast<u32>((reinterpret_cast<uintptr_t>(table.mMaterialNodePointer) >> 4) & 0x3FFFFFFF);
    }
  }
}

void J3DModelLoader::readPatchedMaterial(const u8* block, u32 flags) {
  J3DMaterialTable& table = *mpMaterialTable;
  J3DMaterialFactory factory(block);
  const u16 count = factory.getMaterialNum();
  table.mMaterialNum = count;
  table.mUniqueMatNum = factory.countUniqueMaterials();
  table.mMaterialName = j3d_model_loader::make_name_table(block, be32(block + 20));
  table.mMaterialNodePointer = jkrNewArray<J3DMaterial*>(count == 0 ? 1 : count);
  const u8* ids = block + be32(block + 16);
  for (u16 k = 0; k < count; ++k) {
    J3DMaterial* material = factory.createPatchedMaterial(nullptr, k, flags);
    table.mMaterialNodePointer[k] = material;
    if (material != nullptr) {
      material->mSortKey =
          be16(ids + 2 * k) + static_cast<u32>((reinterpret_cast<uintptr_t>(table.mMaterialNodePointer) >> 4) & 0x3FFFFFFF);
    }
  }
}

void J3DModelLoader::readMaterialDL(const u8* block) {
  J3DMaterialTable& table = *mpMaterialTable;
  J3DMaterialFactory factory(block, 0);
  if (table.mMaterialNum != 0 && table.mMaterialNodePointer != nullptr) {
    for (u16 k = 0; k < table.mMaterialNum; ++k) {
      factory.createLockedMaterial(table.mMaterialNodePointer[k], k, 0);
    }
    return;
  }
  const u16 count = factory.getMaterialNum();
  table.mDLFlag = 1;
  table.mMaterialNum = count;
  table.mUniqueMatNum = count;
  table.mMaterialName = j3d_model_loader::make_name_table(block, be32(block + 32));
  table.mMaterialNodePointer = jkrNewArray<J3DMaterial*>(count == 0 ? 1 : count);
  for (u16 k = 0; k < count; ++k) {
    J3DMaterial* material = factory.createLockedMaterial(nullptr, k, 0);
    table.mMaterialNodePointer[k] = material;
    if (material != nullptr) {
      material->mSortKey = 0xC0000000;
    }
  }
}

u32 J3DModelLoader::calcSizeJoint(const void* block) {
  const u8* b = static_cast<const u8*>(block);
  return be16(b + 8) * 128u + (be32(b + 20) != 0 ? 16u : 0u);
}

u16 J3DModelLoader::countMaterialNum(const void* image, u32 size) {
  const u8* p = static_cast<const u8*>(image);
  if (p == nullptr || size < 32) {
    return 0;
  }
  u32 at = 32;
  for (u32 i = 0; i < be32(p + 12); ++i) {
    if (at > size || size - at < 12) {
      return 0;
    }
    const u32 tag = be32(p + at);
    if (tag == j3d_model_loader::kTagMAT3 || tag == j3d_model_loader::kTagMAT4) {
      return be16(p + at + 8);
    }
    const u32 blockSize = be32(p + at + 4);
    if (blockSize < 8) {
      return 0;
    }
    at += blockSize;
  }
  return 0;
}

J3DMaterialTable* J3DModelLoader::loadMaterialTable(const void* image, u32 size) {
  using namespace j3d_model_loader;
  const u8* p = static_cast<const u8*>(image);
  if (p == nullptr || size < 32) {
    return nullptr;
  }
  const u8* mat = nullptr;
  const u8* tex = nullptr;
  if (!check_material_table_image(p, size, &mat, &tex)) {
    return nullptr;
  }
  u32 at = 32;
  J3DMaterialTable* table = make<J3DMaterialTable>();
  if (table == nullptr) {
    return nullptr;
  }
  mpMaterialTable = table;
  for (u32 i = 0; i < be32(p + 12); ++i) {
    const u8* block = p + at;
    const u32 tag = be32(block);
    if (tag == kTagMAT2 || tag == kTagMAT3 || tag == kTagMAT4) {
      readMaterial(block, 0x51100000, tag == kTagMAT2);
      // Material-table files key every version like MAT3 without shared materials.
      const u8* ids = block + be32(block + 16);
      for (u16 k = 0; k < table->mMaterialNum; ++k) {
        if (table->mMaterialNodePointer[k] != nullptr) {
          table->mMaterialNodePointer[k]->mSortKey =
              be16(ids + 2 * k) + static_cast<u32>((reinterpret_cast<uintptr_t>(table->mMaterialNodePointer) >> 4) & 0x3FFFFFFF);
        }
      }
    } else if (tag == kTagTEX1) {
      table->mTextureName = make_name_table(block, be32(block + 16));
      void* memory = J3DNew(sizeof(J3DTexture), 4);
      table->mTexture = memory != nullptr ? new (memory) J3DTexture(be16(block + 8), JSUConvertOffsetToPtr<ResTIMG>(block, be32(block + 12)))
                                          : nullptr;
    } else {
      OSReport("Unknown data block\n");
    }
    at += be32(block + 4);
  }
  if (table->mTexture == nullptr) {
    void* memory = J3DNew(sizeof(J3DTexture), 4);
    table->mTexture = memory != nullptr ? new (memory) J3DTexture(0, nullptr) : nullptr;
  }
  return table;
}

// Size calculation: what a load would allocate, from our own objects; every function checks the image
// first and gives 0 for a refused one.
u32 J3DModelLoader::calcLoadSize(const void* image, u32 size, u32 flags) {
  return calcSizeOf(image, size, flags, false);
}

u32 J3DModelLoader::calcLoadBinaryDisplayListSize(const void* image, u32 size, u32 flags) {
  return calcSizeOf(image, size, flags, true);
}

u32 J3DModelLoader::calcSizeMaterialBlock(const u8* block, u32 flags) {
  const bool old = be32(block) == j3d_model_loader::kTagMAT2;
  std::optional<J3DMaterialFactory> factory3;
  std::optional<J3DMaterialFactory_v21> factory2;
  if (old) {
    factory2.emplace(block);
  } else {
    factory3.emplace(block);
  }
  const J3DMaterialFactory& factory = old ? static_cast<const J3DMaterialFactory&>(*factory2) : *factory3;
  const u16 count = factory.getMaterialNum();
  u32 size = count * static_cast<u32>(sizeof(J3DMaterial*)) + (be32(block + 20) != 0 ? sizeof(JUTNameTab) : 0);
  if ((flags & 0x00200000) != 0) {
    const u16 unique = old ? count : factory.countUniqueMaterials();
    size += (unique * static_cast<u32>(sizeof(J3DMaterial)) + 31) & ~31u;
    for (u16 u = 0; u < unique; ++u) {
      // The unique materials live in the array above.
      size += factory.calcSizeNormalMaterial(nullptr, u, flags) - static_cast<u32>(sizeof(J3DMaterial));
    }
  }
  for (u16 k = 0; k < count; ++k) {
    size += factory.calcSizeNormalMaterial(nullptr, k, flags);
  }
  return size;
}

u32 J3DModelLoader::calcSizeOf(const void* image, u32 size, u32 flags, bool binary) {
  using namespace j3d_model_loader;
  const u8* p = static_cast<const u8*>(image);
  if (p == nullptr || size < 32) {
    return 0;
  }
  Blocks blocks;
  if (!check_image(p, size, binary, readsMat2(), readsMat3(), isConverted(p), &blocks)) {
    return 0;
  }
  u32 total = sizeof(J3DModelData);
  if (blocks.inf1 != nullptr && ((flags | be16(blocks.inf1 + 8)) & 0xF) < 3) {
    total += sizeof(J3DMtxCalcBasic);
  }
  if (blocks.jnt1 != nullptr) {
    total += calcSizeJoint(blocks.jnt1);
  }
  const u32 envelopes = blocks.evp1 != nullptr ? be16(blocks.evp1 + 8) : 0;
  if (blocks.drw1 != nullptr) {
    total += (be16(blocks.drw1 + 8) - envelopes) * 2u;
  }
  if (blocks.shp1 != nullptr) {
    const u32 count = be16(blocks.shp1 + 8);
    total += J3DShapeFactory::calcSizeVcdVatCmdBuffer(count) + count * static_cast<u32>(sizeof(J3DShape*)) +
             (be32(blocks.shp1 + 20) != 0 ? sizeof(JUTNameTab) : 0);
    const u8* records = blocks.shp1 + be32(blocks.shp1 + 12);
    const u8* index = blocks.shp1 + be32(blocks.shp1 + 16);
    const u32 all = flags | be16(blocks.inf1 + 8);
    for (const u8* node = blocks.inf1 + be32(blocks.inf1 + 20); be16(node) != 0; node += 4) {
      if (be16(node) == 0x12) {
        const u8* r = records + 40 * be16(index + 2 * be16(node + 2));
        total += J3DShapeFactory::calcSizeRecord(r[0], be16(r + 2), all);
      }
    }
  }
  if (blocks.tex1 != nullptr) {
    total += sizeof(J3DTexture) + (be32(blocks.tex1 + 16) != 0 ? sizeof(JUTNameTab) : 0);
  }
  if (blocks.mat != nullptr) {
    const u32 m = binary ? ((flags & 0x03000000) | 0x50100000) : flags;
    if (!binary || (flags & 0x3000) == 0) {
      total += calcSizeMaterialBlock(blocks.mat, m);
    } else if ((flags & 0x3000) == 0x2000) {
      J3DMaterialFactory factory(blocks.mat);
      total += factory.getMaterialNum() * static_cast<u32>(sizeof(J3DMaterial*)) +
               (be32(blocks.mat + 20) != 0 ? sizeof(JUTNameTab) : 0);
      for (u16 k = 0; k < factory.getMaterialNum(); ++k) {
        total += factory.calcSizePatchedMaterial(nullptr, k, m);
      }
    }
  }
  if (blocks.mdl3 != nullptr) {
    J3DMaterialFactory factory(blocks.mdl3, 0);
    const bool read = blocks.mat != nullptr && (flags & 0x3000) != 0x1000 && (flags & 0x3000) != 0x3000;
    if (!read) {
      total += factory.getMaterialNum() * static_cast<u32>(sizeof(J3DMaterial*)) +
               (be32(blocks.mdl3 + 32) != 0 ? sizeof(JUTNameTab) : 0);
    }
    for (u16 k = 0; k < factory.getMaterialNum(); ++k) {
      // Over materials read before, a locked material adds only its display-list object.
      total += read ? static_cast<u32>(sizeof(J3DDisplayListObj)) : factory.calcSizeLockedMaterial(nullptr, k, 0);
    }
  }
  return total;
}

u32 J3DModelLoader::calcLoadMaterialTableSize(const void* image, u32 size) {
  using namespace j3d_model_loader;
  const u8* p = static_cast<const u8*>(image);
  const u8* mat = nullptr;
  const u8* tex = nullptr;
  if (p == nullptr || size < 32 || !check_material_table_image(p, size, &mat, &tex)) {
    return 0;
  }
  u32 total = sizeof(J3DMaterialTable);
  if (mat != nullptr) {
    total += calcSizeMaterialBlock(mat, 0x51100000);
  }
  total += sizeof(J3DTexture);
  if (tex != nullptr && be32(tex + 16) != 0) {
    total += sizeof(JUTNameTab);
  }
  return total;
}
