#include "J3DGraphLoader/J3DMaterialFactory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DPacket.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"
#include "J3DGraphLoader/J3DLoaderBounds.h"
#include "narwick/os.h"

namespace j3d_material_factory {

// The value tables of a material block.
enum Table : u32 {
  kCull,
  kMatColor,
  kChanNum,
  kColorChan,
  kAmbColor,
  kTexGenNum,
  kTexCoord,
  kTexMtx,
  kTexNo,
  kTevOrder,
  kTevColor,
  kTevKColor,
  kTevStageNum,
  kTevStage,
  kSwapMode,
  kSwapTable,
  kFog,
  kAlphaComp,
  kBlend,
  kZMode,
  kZCompLoc,
  kDither,
  kNBTScale,
  kPolygonOffset,
  kTableCount,
};

static_assert(kTableCount == 24, "J3DMaterialFactory keeps 24 tables");
constexpr u32 kRecordSize[kTableCount] = {4, 4, 1, 8, 4, 1, 4, 100, 2, 4, 8, 4, 1, 20, 4, 4, 44, 8, 4, 4, 1, 1, 16, 20};
constexpr u32 kIndirectSize = 312;

}  // namespace j3d_material_factory

// An entry field: where its first index lies, how many there are, and their width (1 or 2 bytes).
struct J3DMaterialEntryField {
  u16 at;
  u8 num;
  u8 width;
};

struct J3DMaterialLayout {
  u32 headerSize;
  u32 entrySize;
  u32 header[j3d_material_factory::kTableCount];  // 0: the version has no such table
  J3DMaterialEntryField field[j3d_material_factory::kTableCount];
  u16 kColorSel;
  u16 kAlphaSel;
  u32 indirect;  // header field of the indirect records, 0 for none
  // Header fields of tables that are never read but still end the table before them.
  u32 other[4];
};

namespace j3d_material_factory {

constexpr J3DMaterialLayout make_v26(u32 version) {
  J3DMaterialLayout l{};
  l.headerSize = version == 4 ? 136 : 132;
  l.entrySize = version == 4 ? 334 : 332;
  const u32 header[kTableCount] = {28, 32, 36, 40, 44, 52, 56, 64, 72, 76, 80, 84,
                                   88, 92, 96, 100, 104, 108, 112, 116, 120, 124, 128, version == 4 ? 132u : 0u};
  const J3DMaterialEntryField field[kTableCount] = {
      {1, 1, 1},    {8, 2, 2},    {2, 1, 1},    {12, 4, 2},   {20, 2, 2},   {3, 1, 1},
      {40, 8, 2},   {72, 8, 2},   {132, 8, 2},  {188, 16, 2}, {220, 4, 2},  {148, 4, 2},
      {4, 1, 1},    {228, 16, 2}, {260, 16, 2}, {292, 4, 2},  {324, 1, 2},  {326, 1, 2},
      {328, 1, 2},  {6, 1, 1},    {5, 1, 1},    {7, 1, 1},    {330, 1, 2},  {332, static_cast<u8>(version == 4 ? 1 : 0), 2},
  };
  for (u32 t = 0; t < kTableCount; ++t) {
    l.header[t] = header[t];
    l.field[t] = field[t];
  }
  l.kColorSel = 156;
  l.kAlphaSel = 172;
  l.indirect = 24;
  l.other[0] = 48;
  l.other[1] = 60;
  l.other[2] = 68;
  l.other[3] = 24;
  return l;
}

constexpr J3DMaterialLayout make_v21() {
  J3DMaterialLayout l{};
  l.headerSize = 120;
  l.entrySize = 312;
  const u32 header[kTableCount] = {24, 28, 32, 36, 0,  40, 44, 52,  60, 64, 68, 72,
                                   76, 80, 84, 88, 92, 96, 100, 104, 108, 112, 116, 0};
  const J3DMaterialEntryField field[kTableCount] = {
      {1, 1, 1},    {8, 2, 2},    {2, 1, 1},   {12, 4, 2},   {0, 0, 2},    {3, 1, 1},
      {20, 8, 2},   {52, 8, 2},   {112, 8, 2}, {168, 16, 2}, {200, 4, 2},  {128, 4, 2},
      {4, 1, 1},    {208, 16, 2}, {240, 16, 2}, {272, 4, 2}, {304, 1, 2},  {306, 1, 2},
      {308, 1, 2},  {6, 1, 1},    {5, 1, 1},   {7, 1, 1},    {310, 1, 2},  {0, 0, 2},
  };
  for (u32 t = 0; t < kTableCount; ++t) {
    l.header[t] = header[t];
    l.field[t] = field[t];
  }
  l.kColorSel = 136;
  l.kAlphaSel = 152;
  l.indirect = 0;
  l.other[0] = 48;
  l.other[1] = 56;
  l.other[2] = 48;
  l.other[3] = 48;
  return l;
}

constexpr J3DMaterialLayout kLayoutV3 = make_v26(3);
constexpr J3DMaterialLayout kLayoutV4 = make_v26(4);
constexpr J3DMaterialLayout kLayoutV21 = make_v21();

u16 index_at(const u8* entry, const J3DMaterialEntryField& field, u32 k) {
  return field.width == 1 ? entry[field.at + k] : J3DReadBE16(entry + field.at + 2 * k);
}

bool is_none(const J3DMaterialEntryField& field, u16 index) { return index == (field.width == 1 ? 0xFF : 0xFFFF); }

s16 read_s16(const u8* p) { return static_cast<s16>(J3DReadBE16(p)); }

template <typename T>
T* make() {
  void* memory = J3DNew(sizeof(T), 4);
  return memory != nullptr ? new (memory) T : nullptr;
}

J3DColorChan pack_color_chan(const J3DColorChanInfo& info) {
  const u32 attn = info.mAttnFn;
  const u32 ambSrc = info.mAmbSrc == 0xFF ? 0 : info.mAmbSrc;
  const u32 id = (info.mMatSrc & 1u) | (info.mEnable & 1u) << 1 | (info.mLightMask & 0xFu) << 2 | (ambSrc & 1u) << 6 |
                 (attn != 0 ? (info.mDiffuseFn & 3u) : 0u) << 7 | (attn != 2 ? 1u : 0u) << 9 |
                 (attn != 0 ? 1u : 0u) << 10 | ((info.mLightMask >> 4) & 0xFu) << 11;
  J3DColorChan chan;
  chan.mColorChanID = static_cast<u16>(id);
  return chan;
}

J3DTexMtxInfo read_tex_mtx_info(const u8* r) {
  J3DTexMtxInfo info{};
  info.mProjection = r[0];
  info.mInfo = r[1];
  info.mCenter = {J3DReadBEF32(r + 4), J3DReadBEF32(r + 8), J3DReadBEF32(r + 12)};
  info.mSRT.mScaleX = J3DReadBEF32(r + 16);
  info.mSRT.mScaleY = J3DReadBEF32(r + 20);
  info.mSRT.mRotation = read_s16(r + 24);
  info.mSRT.mTranslationX = J3DReadBEF32(r + 28);
  info.mSRT.mTranslationY = J3DReadBEF32(r + 32);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      info.mEffectMtx[row][col] = J3DReadBEF32(r + 36 + 16 * row + 4 * col);
    }
  }
  return info;
}

J3DFogInfo read_fog_info(const u8* r) {
  J3DFogInfo info{};
  info.mType = r[0];
  info.mAdjEnable = r[1];
  info.mCenter = J3DReadBE16(r + 2);
  info.mStartZ = J3DReadBEF32(r + 4);
  info.mEndZ = J3DReadBEF32(r + 8);
  info.mNearZ = J3DReadBEF32(r + 12);
  info.mFarZ = J3DReadBEF32(r + 16);
  info.mColor = {r[20], r[21], r[22], r[23]};
  for (int i = 0; i < 10; ++i) {
    info.mAdjTable[i] = J3DReadBE16(r + 24 + 2 * i);
  }
  return info;
}

J3DTevSwapModeTable pack_swap_table(const J3DTevSwapModeTableInfo& info) {
  J3DTevSwapModeTable table;
  table.mIdx = static_cast<u8>(info.mR * 64 + info.mG * 16 + info.mB * 4 + info.mA);
  return table;
}

J3DIndTevStage pack_ind_tev_stage(const u8* r) {
  J3DIndTevStage stage;
  stage.mInfo = (r[0] & 3u) | (r[1] & 3u) << 2 | (r[2] & 7u) << 4 | (r[8] & 3u) << 7 | (r[3] & 0xFu) << 9 |
                (r[4] & 7u) << 13 | (r[5] & 7u) << 16 | (r[7] & 1u) << 19 | (r[6] & 1u) << 20;
  return stage;
}

// Stage capacity of the TEV block made for `stages` stages.
u32 tev_capacity(u32 stages) {
  if (stages <= 1) {
    return 1;
  }
  if (stages == 2) {
    return 2;
  }
  return stages <= 4 ? 4 : 16;
}

}  // namespace j3d_material_factory

J3DMaterialFactory::J3DMaterialFactory(const void* block) {
  const u8* base = static_cast<const u8*>(block);
  init(block, base[3] == '4' ? j3d_material_factory::kLayoutV4 : j3d_material_factory::kLayoutV3);
}

J3DMaterialFactory_v21::J3DMaterialFactory_v21(const void* block) { init(block, j3d_material_factory::kLayoutV21); }

void J3DMaterialFactory::init(const void* block, const J3DMaterialLayout& layout) {
  using namespace j3d_material_factory;
  mLayout = &layout;
  mBlock = static_cast<const u8*>(block);
  const u32 size = J3DBlockSize(mBlock);
  if (size < layout.headerSize) {
    OSReport("J3DMaterialFactory: material block of %u bytes has no room for its header\n", size);
    return;
  }
  u32 fields[kTableCount + 8];
  u32 fieldNum = 0;
  for (u32 f : {12u, 16u, 20u}) {
    fields[fieldNum++] = f;
  }
  for (u32 f : layout.other) {
    fields[fieldNum++] = f;
  }
  for (u32 t = 0; t < kTableCount; ++t) {
    if (layout.header[t] != 0) {
      fields[fieldNum++] = layout.header[t];
    }
  }
  const auto extent = [&](u32 field) { return J3DTableExtent(mBlock, fields, fieldNum, J3DReadBE32(mBlock + field)); };
  mMaterialNum = J3DReadBE16(mBlock + 8);
  mEntryNum = static_cast<u16>(std::min<u32>(extent(12) / layout.entrySize, 0xFFFF));
  mMaterialInitData = mBlock + J3DReadBE32(mBlock + 12);
  mMaterialID = mBlock + J3DReadBE32(mBlock + 16);
  mMaterialName = J3DReadBE32(mBlock + 20) != 0 ? mBlock + J3DReadBE32(mBlock + 20) : nullptr;
  if (extent(16) / 2 < mMaterialNum) {
    OSReport("J3DMaterialFactory: index table of %u materials runs past the material block\n", mMaterialNum);
    return;
  }
  for (u32 t = 0; t < kTableCount; ++t) {
    const u32 at = layout.header[t] != 0 ? J3DReadBE32(mBlock + layout.header[t]) : 0;
    mTable[t] = at != 0 ? mBlock + at : nullptr;
    mTableNum[t] = at != 0 ? extent(layout.header[t]) / kRecordSize[t] : 0;
  }
  if (layout.indirect != 0) {
    const u64 indirect = J3DReadBE32(mBlock + layout.indirect);
    const u64 names = J3DReadBE32(mBlock + 20);
    if (indirect != 0 && indirect - names > 4) {
      if (extent(layout.indirect) / kIndirectSize < mMaterialNum) {
        OSReport("J3DMaterialFactory: indirect records of %u materials run past the material block\n", mMaterialNum);
        return;
      }
      mIndInitData = mBlock + indirect;
    }
  }
  mValid = check();
}

J3DMaterialFactory::J3DMaterialFactory(const void* block, int) {
  mBlock = static_cast<const u8*>(block);
  mMdl3 = true;
  const u32 size = J3DBlockSize(mBlock);
  if (size < 36) {
    OSReport("J3DMaterialFactory: MDL3 block of %u bytes has no room for its header\n", size);
    return;
  }
  const u32 fields[] = {12, 16, 20, 24, 28, 32};
  const auto extent = [&](u32 field) { return J3DTableExtent(mBlock, fields, 6, J3DReadBE32(mBlock + field)); };
  mMaterialNum = J3DReadBE16(mBlock + 8);
  const u32 n = mMaterialNum;
  if (extent(12) / 8 < n || extent(16) / 12 < n || extent(20) / 8 < n || extent(24) < n) {
    OSReport("J3DMaterialFactory: MDL3 tables of %u materials run past the block\n", n);
    return;
  }
  mDisplayListInit = mBlock + J3DReadBE32(mBlock + 12);
  mPatchingInfo = mBlock + J3DReadBE32(mBlock + 16);
  mCurrentMtxInfo = mBlock + J3DReadBE32(mBlock + 20);
  mMaterialMode = mBlock + J3DReadBE32(mBlock + 24);
  mMaterialName = J3DReadBE32(mBlock + 32) != 0 ? mBlock + J3DReadBE32(mBlock + 32) : nullptr;
  for (u32 i = 0; i < n; ++i) {
    const u8* record = mDisplayListInit + 8 * i;
    const u64 at = static_cast<u64>(record - mBlock) + J3DReadBE32(record);
    const u32 listSize = J3DReadBE32(record + 4);
    if (at + listSize > size) {
      OSReport("J3DMaterialFactory: MDL3 display list %u lies outside the block\n", i);
      return;
    }
    for (u32 k = 0; k < 6; ++k) {
      if (J3DReadBE16(mPatchingInfo + 12 * i + 2 * k) > listSize) {
        OSReport("J3DMaterialFactory: MDL3 patch offset %u of material %u lies outside its list\n", k, i);
        return;
      }
    }
  }
  mValid = true;
}

bool J3DMaterialFactory::check() const {
  using namespace j3d_material_factory;
  for (u16 i = 0; i < mMaterialNum; ++i) {
    const u16 id = J3DReadBE16(mMaterialID + 2 * i);
    if (id >= mEntryNum) {
      OSReport("J3DMaterialFactory: material %u names entry %u of %u\n", i, id, mEntryNum);
      return false;
    }
    const u8* e = mMaterialInitData + mLayout->entrySize * id;
    for (u32 t = 0; t < kTableCount; ++t) {
      const J3DMaterialEntryField& field = mLayout->field[t];
      for (u32 k = 0; k < field.num; ++k) {
        const u16 index = index_at(e, field, k);
        if (!is_none(field, index) && index >= mTableNum[t]) {
          OSReport("J3DMaterialFactory: material %u names record %u of %u of table %u\n", i, index, mTableNum[t], t);
          return false;
        }
      }
    }
  }
  return true;
}

const u8* J3DMaterialFactory::entry(int index) const {
  return mMaterialInitData + mLayout->entrySize * J3DReadBE16(mMaterialID + 2 * index);
}

const u8* J3DMaterialFactory::value(const u8* e, u32 table, u32 k) const {
  using namespace j3d_material_factory;
  const J3DMaterialEntryField& field = mLayout->field[table];
  if (k >= field.num || mTable[table] == nullptr) {
    return nullptr;
  }
  const u16 index = index_at(e, field, k);
  return is_none(field, index) ? nullptr : mTable[table] + kRecordSize[table] * index;
}

u16 J3DMaterialFactory::countUniqueMaterials() const {
  u16 unique = 0;
  s32 highest = -1;
  for (u16 i = 0; i < mMaterialNum; ++i) {
    const s32 id = J3DReadBE16(mMaterialID + 2 * i);
    if (id > highest) {
      highest = id;
      ++unique;
    }
  }
  return unique;
}

u32 J3DMaterialFactory::countTexGens(int index) const {
  const u8* r = value(entry(index), j3d_material_factory::kTexGenNum, 0);
  return r != nullptr ? *r : 0;
}

u32 J3DMaterialFactory::countStages(int index) const {
  using namespace j3d_material_factory;
  const u8* e = entry(index);
  const u8* r = value(e, kTevStageNum, 0);
  const u32 stages = r != nullptr ? *r : 0;
  u32 textures = 0;
  for (u32 k = 0; k < 8; ++k) {
    if (!is_none(mLayout->field[kTexNo], index_at(e, mLayout->field[kTexNo], k))) {
      ++textures;
    }
  }
  return stages > textures ? stages : textures;
}

J3DMaterial* J3DMaterialFactory::create(J3DMaterial* material, MaterialType type, int index, u32 flags) const {
  switch (type) {
    case MATERIAL_TYPE_NORMAL: return createNormalMaterial(material, index, flags);
    case MATERIAL_TYPE_LOCKED: return createLockedMaterial(material, index, flags);
    case MATERIAL_TYPE_PATCHED: return createPatchedMaterial(material, index, flags);
    default: return material;
  }
}

J3DMaterial* J3DMaterialFactory_v21::create(J3DMaterial* material, int index, u32 flags) const {
  return createNormalMaterial(material, index, flags);
}

J3DMaterial* J3DMaterialFactory::createNormalMaterial(J3DMaterial* material, int index, u32 flags) const {
  if (mMdl3) {
    return createLockedMaterial(material, index, flags);
  }
  if (!mValid || index < 0 || index >= mMaterialNum) {
    return nullptr;
  }
  if (material == nullptr) {
    material = j3d_material_factory::make<J3DMaterial>();
    if (material == nullptr) {
      return nullptr;
    }
  }
  buildNormal(material, index, flags);
  return material;
}

void J3DMaterialFactory::buildNormal(J3DMaterial* material, int index, u32 flags) const {
  using namespace j3d_material_factory;
  const u8* e = entry(index);
  const u32 stages = std::min<u32>(std::max<u32>(countStages(index), (flags >> 16) & 0x1F), 16);
  const u32 texGens = countTexGens(index);
  material->mColorBlock = J3DMaterial::createColorBlock(flags & 0xC0000000);
  material->mTexGenBlock = J3DMaterial::createTexGenBlock(texGens < 5 ? flags & 0x0C000000 : 0);
  material->mTevBlock = J3DMaterial::createTevBlock(static_cast<int>(stages));
  material->mIndBlock = J3DMaterial::createIndBlock(static_cast<int>((flags >> 24) & 1));
  material->mPEBlock = J3DMaterial::createPEBlock(flags & 0x30000000, e[0]);
  material->mIndex = static_cast<u16>(index);
  material->mMaterialMode = e[0];
  J3DColorBlock* color = material->mColorBlock;
  J3DTexGenBlock* texGen = material->mTexGenBlock;
  J3DTevBlock* tev = material->mTevBlock;
  J3DIndBlock* ind = material->mIndBlock;
  J3DPEBlock* pe = material->mPEBlock;
  const u8* r = nullptr;

  if (color != nullptr) {
    r = value(e, kChanNum, 0);
    color->setColorChanNum(static_cast<u8>(r != nullptr ? *r : 0));
    r = value(e, kCull, 0);
    color->setCullMode(static_cast<u8>(r != nullptr ? r[3] : 255));
  }
  if (texGen != nullptr) {
    texGen->setTexGenNum(texGens);
    J3DNBTScale nbt;
    r = value(e, kNBTScale, 0);
    std::memcpy(&nbt, r != nullptr ? r : reinterpret_cast<const u8*>(&j3dDefaultNBTScaleInfo), sizeof(nbt));
    texGen->setNBTScale(nbt);
  }
  if (pe != nullptr) {
    r = value(e, kFog, 0);
    J3DFog fog(r != nullptr ? read_fog_info(r) : j3dDefaultFogInfo);
    pe->setFog(fog);
    J3DAlphaComp alpha;
    if ((r = value(e, kAlphaComp, 0)) != nullptr) {
      alpha.mID = static_cast<u16>(r[0] * 32 + r[2] * 8 + r[3]);
      alpha.mRef0 = r[1];
      alpha.mRef1 = r[4];
    }
    pe->setAlphaComp(alpha);
    J3DBlendInfo blend = j3dDefaultBlendInfo;
    if ((r = value(e, kBlend, 0)) != nullptr) {
      blend = {r[0], r[1], r[2], r[3]};
    }
    pe->setBlend(J3DBlend(blend));
    J3DZMode zMode;
    r = value(e, kZMode, 0);
    zMode.mZModeID = static_cast<u16>(r != nullptr ? r[0] * 16 + r[1] * 2 + r[2] : 23);
    pe->setZMode(zMode);
    r = value(e, kZCompLoc, 0);
    pe->setZCompLoc(static_cast<u8>(r != nullptr ? *r : 0));
    r = value(e, kDither, 0);
    pe->setDither(static_cast<u8>(r != nullptr ? *r : 1));
    PolygonOffset offset{};
    if ((r = value(e, kPolygonOffset, 0)) != nullptr) {
      std::memcpy(&offset, r, sizeof(offset));
    }
    pe->setPolygonOffset(offset);
  }
  if (tev != nullptr) {
    // A stage count past the block's capacity would run its loads past the stages it holds.
    r = value(e, kTevStageNum, 0);
    tev->setTevStageNum(static_cast<u8>(std::min<u32>(r != nullptr ? *r : 255, tev_capacity(stages))));
    for (u32 i = 0; i < std::min<u32>(stages, 8); ++i) {
      r = value(e, kTexNo, i);
      tev->setTexNo(i, static_cast<u16>(r != nullptr ? J3DReadBE16(r) : 0xFFFF));
    }
    for (u32 i = 0; i < stages; ++i) {
      J3DTevOrderInfo order = j3dDefaultTevOrderInfoNull;
      if ((r = value(e, kTevOrder, i)) != nullptr) {
        std::memcpy(&order, r, sizeof(order));
      }
      tev->setTevOrder(i, J3DTevOrder(order));
      J3DTevStageInfo info = j3dDefaultTevStageInfo;
      if ((r = value(e, kTevStage, i)) != nullptr) {
        std::memcpy(&info, r, sizeof(info));
      }
      J3DTevStage stage(info);
      stage.mData[7] &= 0xF0;
      if ((r = value(e, kSwapMode, i)) != nullptr) {
        stage.setTevSwapModeInfo(J3DTevSwapModeInfo{r[0], r[1], {0, 0}});
      }
      tev->setTevStage(i, stage);
    }
    for (u32 i = 0; i < 4; ++i) {
      r = value(e, kTevKColor, i);
      tev->setTevKColor(i, J3DGXColor(r != nullptr ? GXColor{r[0], r[1], r[2], r[3]} : j3dDefaultTevKColor));
    }
    for (u32 i = 0; i < 4; ++i) {
      GXColorS10 c = {0, 0, 0, 0};
      if ((r = value(e, kTevColor, i)) != nullptr) {
        c = {read_s16(r), read_s16(r + 2), read_s16(r + 4), read_s16(r + 6)};
      }
      tev->setTevColor(i, J3DGXColorS10(c));
    }
    for (u32 i = 0; i < 4; ++i) {
      r = value(e, kSwapTable, i);
      tev->setTevSwapModeTable(i, pack_swap_table(r != nullptr ? J3DTevSwapModeTableInfo{r[0], r[1], r[2], r[3]}
                                                                : j3dDefaultTevSwapModeTable));
    }
  }
  if (color != nullptr) {
    for (u32 i = 0; i < 2 && mLayout->field[kAmbColor].num != 0; ++i) {
      r = value(e, kAmbColor, i);
      color->setAmbColor(i, J3DGXColor(r != nullptr ? GXColor{r[0], r[1], r[2], r[3]} : GXColor{0x32, 0x32, 0x32, 0x32}));
    }
    for (u32 i = 0; i < 2; ++i) {
      r = value(e, kMatColor, i);
      color->setMatColor(i, J3DGXColor(r != nullptr ? GXColor{r[0], r[1], r[2], r[3]} : GXColor{0xFF, 0xFF, 0xFF, 0xFF}));
    }
    for (u32 i = 0; i < 4; ++i) {
      J3DColorChanInfo info = j3dDefaultColorChanInfo;
      if ((r = value(e, kColorChan, i)) != nullptr) {
        info = {r[0], r[1], r[2], r[3], r[4], r[5], 0};
      }
      color->setColorChan(i, pack_color_chan(info));
    }
  }
  if (texGen != nullptr) {
    for (u32 i = 0; i < std::min<u32>(texGens, 8); ++i) {
      J3DTexCoordInfo info = j3dDefaultTexCoordInfo[0];
      if ((r = value(e, kTexCoord, i)) != nullptr) {
        info = {r[0], r[1], r[2], 0};
      }
      J3DTexCoord coord(info);
      texGen->setTexCoord(i, &coord);
      // The block's setter keeps the matrix in use; a new material starts from the file's.
      texGen->getTexCoord(i)->mTexMtxReg = info.mTexGenMtx;
    }
    for (u32 i = 0; i < 8; ++i) {
      J3DTexMtx* mtx = nullptr;
      if ((r = value(e, kTexMtx, i)) != nullptr) {
        void* memory = J3DNew(sizeof(J3DTexMtx), 4);
        mtx = memory != nullptr ? new (memory) J3DTexMtx(read_tex_mtx_info(r)) : nullptr;
      }
      texGen->setTexMtx(i, mtx);
    }
  }
  if (tev != nullptr) {
    const u16 kColorSel = mLayout->kColorSel;
    const u16 kAlphaSel = mLayout->kAlphaSel;
    for (u32 i = 0; i < stages; ++i) {
      tev->setTevKColorSel(i, static_cast<u8>(e[kColorSel + i] != 0xFF ? e[kColorSel + i] : 12));
      tev->setTevKAlphaSel(i, static_cast<u8>(e[kAlphaSel + i] != 0xFF ? e[kAlphaSel + i] : 28));
    }
  }
  if (mIndInitData != nullptr && ind != nullptr && tev != nullptr) {
    const u8* rec = mIndInitData + kIndirectSize * static_cast<u32>(index);
    const bool used = rec[0] == 1;
    // The block holds four orders and scales and three matrices.
    const u32 indStages = used ? std::min<u32>(rec[1], 4) : 0;
    ind->setIndTexStageNum(static_cast<u8>(indStages));
    for (u32 i = 0; i < (used ? std::min<u32>(indStages, 3) : 3); ++i) {
      J3DIndTexMtxInfo info = j3dDefaultIndTexMtxInfo;
      if (used) {
        const u8* m = rec + 20 + 28 * i;
        for (int row = 0; row < 2; ++row) {
          for (int col = 0; col < 3; ++col) {
            info.mOffsetMtx[row][col] = J3DReadBEF32(m + 12 * row + 4 * col);
          }
        }
        info.mScaleExp = static_cast<s8>(m[24]);
      }
      ind->setIndTexMtx(i, J3DIndTexMtx(info));
    }
    for (u32 i = 0; i < (used ? indStages : 4); ++i) {
      J3DIndTexOrder order;
      J3DIndTexCoordScale scale;
      if (used) {
        order.mCoord = rec[4 + 4 * i];
        order.mMap = rec[5 + 4 * i];
        scale.mScaleS = rec[104 + 4 * i];
        scale.mScaleT = rec[105 + 4 * i];
      } else {
        order.mCoord = j3dDefaultIndTexOrderNull.mCoord;
        order.mMap = j3dDefaultIndTexOrderNull.mMap;
        scale.mScaleS = j3dDefaultIndTexCoordScaleInfo.mScaleS;
        scale.mScaleT = j3dDefaultIndTexCoordScaleInfo.mScaleT;
      }
      ind->setIndTexOrder(i, order);
      ind->setIndTexCoordScale(i, scale);
    }
    for (u32 i = 0; i < stages; ++i) {
      tev->setIndTevStage(i, used ? pack_ind_tev_stage(rec + 120 + 12 * i) : J3DIndTevStage());
    }
  }
}

J3DMaterial* J3DMaterialFactory::createPatchedMaterial(J3DMaterial* material, int index, u32 flags) const {
  using namespace j3d_material_factory;
  if (mMdl3 || !mValid || index < 0 || index >= mMaterialNum) {
    return nullptr;
  }
  const u8* e = entry(index);
  if (material == nullptr) {
    material = make<J3DPatchedMaterial>();
    if (material == nullptr) {
      return nullptr;
    }
  }
  material->mColorBlock = J3DMaterial::createColorBlock(0x40000000);
  J3DTexGenBlockPatched* texGen = make<J3DTexGenBlockPatched>();
  J3DTevBlockPatched* tev = make<J3DTevBlockPatched>();
  material->mTexGenBlock = texGen;
  material->mTevBlock = tev;
  material->mIndBlock = J3DMaterial::createIndBlock((flags & 0x03000000) != 0 ? 1 : 0);
  material->mPEBlock = J3DMaterial::createPEBlock(0x10000000, e[0]);
  material->mIndex = static_cast<u16>(index);
  material->mMaterialMode = e[0];
  J3DColorBlock* color = material->mColorBlock;
  J3DIndBlock* ind = material->mIndBlock;
  J3DPEBlock* pe = material->mPEBlock;
  if (color == nullptr || texGen == nullptr || tev == nullptr || ind == nullptr || pe == nullptr) {
    return nullptr;
  }
  const u8* r = nullptr;
  for (u32 i = 0; i < 8; ++i) {
    J3DTexCoord coord;
    coord.mTexGenType = 1;
    coord.mTexGenSrc = 5;
    coord.mTexGenMtx = 60;
    coord.mTexMtxReg = 60;
    texGen->setTexCoord(i, &coord);
  }
  // The patched TEV block holds eight stages.
  r = value(e, kTevStageNum, 0);
  tev->setTevStageNum(static_cast<u8>(std::min<u32>(r != nullptr ? *r : 255, 8)));
  r = value(e, kChanNum, 0);
  color->setColorChanNum(static_cast<u8>(r != nullptr ? *r : 0));
  r = value(e, kCull, 0);
  color->setCullMode(static_cast<u8>(r != nullptr ? r[3] : 255));
  r = value(e, kFog, 0);
  pe->setFog(J3DFog(r != nullptr ? read_fog_info(r) : j3dDefaultFogInfo));
  J3DAlphaComp alpha;
  if ((r = value(e, kAlphaComp, 0)) != nullptr) {
    alpha.mID = static_cast<u16>(r[0] * 32 + r[2] * 8 + r[3]);
    alpha.mRef0 = r[1];
    alpha.mRef1 = r[4];
  }
  pe->setAlphaComp(alpha);
  J3DBlendInfo blend = j3dDefaultBlendInfo;
  if ((r = value(e, kBlend, 0)) != nullptr) {
    blend = {r[0], r[1], r[2], r[3]};
  }
  pe->setBlend(J3DBlend(blend));
  J3DZMode zMode;
  r = value(e, kZMode, 0);
  zMode.mZModeID = static_cast<u16>(r != nullptr ? r[0] * 16 + r[1] * 2 + r[2] : 23);
  pe->setZMode(zMode);
  r = value(e, kZCompLoc, 0);
  pe->setZCompLoc(static_cast<u8>(r != nullptr ? *r : 0));
  r = value(e, kDither, 0);
  pe->setDither(static_cast<u8>(r != nullptr ? *r : 1));
  const u32 stages = tev->getTevStageNum();
  for (u32 i = 0; i < 8; ++i) {
    r = value(e, kTexNo, i);
    tev->setTexNo(i, static_cast<u16>(r != nullptr ? J3DReadBE16(r) : 0xFFFF));
  }
  for (u32 i = 0; i < stages; ++i) {
    J3DTevOrderInfo order = j3dDefaultTevOrderInfoNull;
    if ((r = value(e, kTevOrder, i)) != nullptr) {
      std::memcpy(&order, r, sizeof(order));
    }
    tev->setTevOrder(i, J3DTevOrder(order));
    J3DTevStageInfo info = j3dDefaultTevStageInfo;
    if ((r = value(e, kTevStage, i)) != nullptr) {
      std::memcpy(&info, r, sizeof(info));
    }
    J3DTevStage stage(info);
    stage.mData[7] &= 0xF0;
    if ((r = value(e, kSwapMode, i)) != nullptr) {
      stage.setTevSwapModeInfo(J3DTevSwapModeInfo{r[0], r[1], {0, 0}});
    }
    tev->setTevStage(i, stage);
  }
  for (u32 i = 0; i < 4; ++i) {
    r = value(e, kTevKColor, i);
    tev->setTevKColor(i, J3DGXColor(r != nullptr ? GXColor{r[0], r[1], r[2], r[3]} : j3dDefaultTevKColor));
    GXColorS10 c = {0, 0, 0, 0};
    if ((r = value(e, kTevColor, i)) != nullptr) {
      c = {read_s16(r), read_s16(r + 2), read_s16(r + 4), read_s16(r + 6)};
    }
    tev->setTevColor(i, J3DGXColorS10(c));
  }
  for (u32 i = 0; i < stages; ++i) {
    const u8 sel = e[mLayout->kColorSel + i];
    tev->setTevKColorSel(i, static_cast<u8>(sel != 0xFF ? sel : 12));
  }
  for (u32 i = 0; i < 2; ++i) {
    r = value(e, kMatColor, i);
    color->setMatColor(i, J3DGXColor(r != nullptr ? GXColor{r[0], r[1], r[2], r[3]} : GXColor{0xFF, 0xFF, 0xFF, 0xFF}));
  }
  for (u32 i = 0; i < 4; ++i) {
    J3DColorChanInfo info = j3dDefaultColorChanInfo;
    if ((r = value(e, kColorChan, i)) != nullptr) {
      info = {r[0], r[1], r[2], r[3], r[4], r[5], 0};
    }
    color->setColorChan(i, pack_color_chan(info));
  }
  const u32 texGens = countTexGens(index);
  texGen->setTexGenNum(texGens);
  for (u32 i = 0; i < 8; ++i) {
    J3DTexMtx* mtx = nullptr;
    if ((r = value(e, kTexMtx, i)) != nullptr) {
      void* memory = J3DNew(sizeof(J3DTexMtx), 4);
      mtx = memory != nullptr ? new (memory) J3DTexMtx(read_tex_mtx_info(r)) : nullptr;
    }
    texGen->setTexMtx(i, mtx);
  }
  for (u32 i = 0; i < std::min<u32>(texGens, 8); ++i) {
    J3DTexCoordInfo info = j3dDefaultTexCoordInfo[0];
    if ((r = value(e, kTexCoord, i)) != nullptr) {
      info = {r[0], r[1], r[2], 0};
    }
    J3DTexCoord coord(info);
    texGen->setTexCoord(i, &coord);
    texGen->getTexCoord(i)->mTexMtxReg = info.mTexGenMtx;
  }
  if ((flags & 0x03000000) != 0 && mIndInitData != nullptr) {
    const u8* rec = mIndInitData + kIndirectSize * static_cast<u32>(index);
    const bool used = rec[0] == 1;
    const u32 indStages = used ? std::min<u32>(rec[1], 4) : 0;
    ind->setIndTexStageNum(static_cast<u8>(indStages));
    for (u32 i = 0; i < (used ? std::min<u32>(indStages, 3) : 3); ++i) {
      J3DIndTexMtxInfo info = j3dDefaultIndTexMtxInfo;
      if (used) {
        const u8* m = rec + 20 + 28 * i;
        for (int row = 0; row < 2; ++row) {
          for (int col = 0; col < 3; ++col) {
            info.mOffsetMtx[row][col] = J3DReadBEF32(m + 12 * row + 4 * col);
          }
        }
        info.mScaleExp = static_cast<s8>(m[24]);
      }
      ind->setIndTexMtx(i, J3DIndTexMtx(info));
    }
    for (u32 i = 0; i < (used ? indStages : 4); ++i) {
      J3DIndTexOrder order;
      J3DIndTexCoordScale scale;
      if (used) {
        order.mCoord = rec[4 + 4 * i];
        order.mMap = rec[5 + 4 * i];
        scale.mScaleS = rec[104 + 4 * i];
        scale.mScaleT = rec[105 + 4 * i];
      } else {
        order.mCoord = j3dDefaultIndTexOrderNull.mCoord;
        order.mMap = j3dDefaultIndTexOrderNull.mMap;
        scale.mScaleS = j3dDefaultIndTexCoordScaleInfo.mScaleS;
        scale.mScaleT = j3dDefaultIndTexCoordScaleInfo.mScaleT;
      }
      ind->setIndTexOrder(i, order);
      ind->setIndTexCoordScale(i, scale);
    }
    for (u32 i = 0; i < stages; ++i) {
      tev->setIndTevStage(i, used ? pack_ind_tev_stage(rec + 120 + 12 * i) : J3DIndTevStage());
    }
  }
  return material;
}

J3DMaterial* J3DMaterialFactory::createLockedMaterial(J3DMaterial* material, int index, u32) const {
  using namespace j3d_material_factory;
  if (!mMdl3 || !mValid || index < 0 || index >= mMaterialNum) {
    return nullptr;
  }
  if (material == nullptr) {
    material = make<J3DLockedMaterial>();
    if (material == nullptr) {
      return nullptr;
    }
    material->mColorBlock = make<J3DColorBlockNull>();
    material->mTexGenBlock = make<J3DTexGenBlockNull>();
    material->mTevBlock = make<J3DTevBlockNull>();
    material->mIndBlock = make<J3DIndBlockNull>();
    material->mPEBlock = make<J3DPEBlockNull>();
    material->mIndex = static_cast<u16>(index);
    material->mMaterialMode = mMaterialMode[index];
  }
  // The words stay big-endian, as the material keeps them.
  std::memcpy(material->mCurrentMtx.mMtxIdxRegA, mCurrentMtxInfo + 8 * index, 4);
  std::memcpy(material->mCurrentMtx.mMtxIdxRegB, mCurrentMtxInfo + 8 * index + 4, 4);
  const u8* patch = mPatchingInfo + 12 * index;
  if (material->mColorBlock != nullptr) {
    material->mColorBlock->setMatColorOffset(J3DReadBE16(patch));
    material->mColorBlock->setColorChanOffset(J3DReadBE16(patch + 2));
  }
  if (material->mTexGenBlock != nullptr) {
    material->mTexGenBlock->setTexMtxOffset(J3DReadBE16(patch + 4));
  }
  if (material->mTevBlock != nullptr) {
    material->mTevBlock->setTexNoOffset(J3DReadBE16(patch + 6));
    material->mTevBlock->setTevRegOffset(J3DReadBE16(patch + 8));
  }
  if (material->mPEBlock != nullptr) {
    material->mPEBlock->setFogOffset(J3DReadBE16(patch + 10));
  }
  if (material->mSharedDLObj == nullptr) {
    J3DDisplayListObj* list = make<J3DDisplayListObj>();
    if (list == nullptr) {
      return nullptr;
    }
    const u8* record = mDisplayListInit + 8 * index;
    list->setSingleDisplayList(const_cast<u8*>(record) + J3DReadBE32(record), J3DReadBE32(record + 4));
    material->mSharedDLObj = list;
  }
  return material;
}

void J3DMaterialFactory::modifyPatchedCurrentMtx(J3DMaterial* material, int index) const {
  using namespace j3d_material_factory;
  if (mMdl3 || !mValid || index < 0 || index >= mMaterialNum) {
    return;
  }
  const u8* e = entry(index);
  const u32 texGens = std::min<u32>(countTexGens(index), 8);
  u32 m[8];
  for (u32 k = 0; k < 8; ++k) {
    m[k] = 60;
    if (k < texGens) {
      const u8* r = value(e, kTexCoord, k);
      m[k] = r != nullptr ? r[2] : j3dDefaultTexCoordInfo[0].mTexGenMtx;
    }
  }
  material->mCurrentMtx.setWords(m[0] << 6 | m[1] << 12 | m[2] << 18 | m[3] << 24,
                                 m[4] | m[5] << 6 | m[6] << 12 | m[7] << 18);
}

u32 J3DMaterialFactory::calcSize(J3DMaterial* material, MaterialType type, int index, u32 flags) const {
  switch (type) {
    case MATERIAL_TYPE_NORMAL: return calcSizeNormalMaterial(material, index, flags);
    case MATERIAL_TYPE_LOCKED: return calcSizeLockedMaterial(material, index, flags);
    case MATERIAL_TYPE_PATCHED: return calcSizePatchedMaterial(material, index, flags);
    default: return 0;
  }
}

u32 J3DMaterialFactory_v21::calcSize(J3DMaterial* material, int index, u32 flags) const {
  return calcSizeNormalMaterial(material, index, flags);
}

u32 J3DMaterialFactory::calcSizeNormalMaterial(J3DMaterial* material, int index, u32 flags) const {
  using namespace j3d_material_factory;
  if (mMdl3) {
    return calcSizeLockedMaterial(material, index, flags);
  }
  if (!mValid || index < 0 || index >= mMaterialNum) {
    return 0;
  }
  const u8* e = entry(index);
  const u32 stages = std::min<u32>(std::max<u32>(countStages(index), (flags >> 16) & 0x1F), 16);
  u32 size = material == nullptr ? sizeof(J3DMaterial) : 0;
  size += J3DMaterial::calcSizeColorBlock(flags & 0xC0000000);
  size += J3DMaterial::calcSizeTexGenBlock(countTexGens(index) < 5 ? flags & 0x0C000000 : 0);
  size += J3DMaterial::calcSizeTevBlock(static_cast<int>(stages));
  size += J3DMaterial::calcSizeIndBlock(static_cast<int>((flags >> 24) & 1));
  size += J3DMaterial::calcSizePEBlock(flags & 0x30000000, e[0]);
  for (u32 i = 0; i < 8; ++i) {
    if (value(e, kTexMtx, i) != nullptr) {
      size += sizeof(J3DTexMtx);
    }
  }
  return size;
}

u32 J3DMaterialFactory::calcSizePatchedMaterial(J3DMaterial* material, int index, u32 flags) const {
  using namespace j3d_material_factory;
  if (mMdl3 || !mValid || index < 0 || index >= mMaterialNum) {
    return 0;
  }
  const u8* e = entry(index);
  u32 size = material == nullptr ? sizeof(J3DPatchedMaterial) : 0;
  size += J3DMaterial::calcSizeColorBlock(0x40000000);
  size += sizeof(J3DTexGenBlockPatched) + sizeof(J3DTevBlockPatched);
  size += J3DMaterial::calcSizeIndBlock((flags & 0x03000000) != 0 ? 1 : 0);
  size += J3DMaterial::calcSizePEBlock(0x10000000, e[0]);
  for (u32 i = 0; i < 8; ++i) {
    if (value(e, kTexMtx, i) != nullptr) {
      size += sizeof(J3DTexMtx);
    }
  }
  return size;
}

u32 J3DMaterialFactory::calcSizeLockedMaterial(J3DMaterial* material, int, u32) const {
  if (material != nullptr) {
    return sizeof(J3DDisplayListObj);
  }
  return sizeof(J3DLockedMaterial) + sizeof(J3DColorBlockNull) + sizeof(J3DTexGenBlockNull) +
         sizeof(J3DTevBlockNull) + sizeof(J3DIndBlockNull) + sizeof(J3DPEBlockNull) + sizeof(J3DDisplayListObj);
}
