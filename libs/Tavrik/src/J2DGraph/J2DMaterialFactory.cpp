#include "J2DGraph/J2DMaterialFactory.h"

#include <cstring>
#include <new>

#include "J2DGraph/J2DPane.h"
#include "J2DGraph/J2DScreen.h"
#include "JKernel/JKRArchive.h"
#include "JUtility/JUTResource.h"

namespace j2d_material_factory {

constexpr u32 kTypeTIMG = 0x54494D47;
constexpr u32 kTypeFONT = 0x464F4E54;
constexpr u32 kLoadStagesShift = 16;
constexpr u32 kLoadStagesMask = 0x1F;
constexpr u32 kLoadIndFull = 0x1000000;
constexpr u32 kMaxStages = 16;

// A record whose every index is "none": material mode 1, no pane-alpha flag.
struct NoneRecord {
  u8 bytes[J2DMaterialFactory::kInitDataSize];
  NoneRecord() {
    std::memset(bytes, 0xFF, sizeof(bytes));
    bytes[0] = 1;
    bytes[6] = 0;
    bytes[7] = 0;
  }
};

const u8* none_record() {
  static const NoneRecord record;
  return record.bytes;
}

u32 be32(const u8* p) { return j2d_be::u32_at(p); }

// A resource named by a layout list: in the archive, then in every mounted archive, then in the screen's
// registry by its plain name.
void* find_resource(const J2DResReference* list, u16 number, u32 type, JKRArchive* archive) {
  if (list == nullptr) {
    return nullptr;
  }
  const u8* record = list->getResReference(number);
  if (record == nullptr) {
    return nullptr;
  }
  JUTResReference reference;
  void* resource = reference.getResource(record, type, archive);
  if (resource == nullptr && archive != nullptr) {
    resource = reference.getResource(record, type, nullptr);
  }
  if (resource == nullptr && J2DScreen::mDataManage != nullptr) {
    // A reference name has a one-byte length, so it always fits.
    char name[257];
    std::strncpy(name, list->getName(number), sizeof(name) - 1);
    name[sizeof(name) - 1] = '\0';
    resource = J2DScreen::mDataManage->get(name);
  }
  return resource;
}

}  // namespace j2d_material_factory

J2DMaterialFactory::J2DMaterialFactory(const J2DMaterialBlock& block) {
  init(reinterpret_cast<const u8*>(&block), j2d_material_factory::be32(block.mSize));
}

J2DMaterialFactory::J2DMaterialFactory(const u8* block, u32 size) { init(block, size); }

void J2DMaterialFactory::init(const u8* block, u32 size) {
  mBlock = block;
  mSize = block != nullptr ? size : 0;
  mMaterialNum = mSize >= 0x0C ? j2d_be::u16_at(block + 8) : 0;
  u32 offsets[kTableCount] = {};
  for (u32 i = 0; i < kTableCount; ++i) {
    const u32 at = 0x0C + 4 * i;
    offsets[i] = at + 4 <= mSize ? j2d_material_factory::be32(block + at) : 0;
    mTable[i] = offsets[i] != 0 && offsets[i] < mSize ? block + offsets[i] : nullptr;
  }
  // No more materials than the block's index table can name.
  const u32 named = mTable[kMaterialID] != nullptr ? (mSize - offsets[kMaterialID]) / 2 : 0;
  if (mMaterialNum > named) {
    mMaterialNum = static_cast<u16>(named);
  }
  // Indirect records exist only when they start clearly after the name table.
  mIndInitData = nullptr;
  if (mTable[kIndInitData] != nullptr && offsets[kIndInitData] >= offsets[kNameTable] + 5u) {
    mIndInitData = mTable[kIndInitData];
  }
}

const u8* J2DMaterialFactory::value(Table table, u32 entry, u32 stride) const {
  const u8* base = mTable[table];
  if (base == nullptr) {
    return nullptr;
  }
  const u64 at = static_cast<u64>(base - mBlock) + static_cast<u64>(entry) * stride;
  return at + stride <= mSize ? mBlock + at : nullptr;
}

const u8* J2DMaterialFactory::initData(int index) const {
  const u8* id = index >= 0 ? value(kMaterialID, static_cast<u32>(index), 2) : nullptr;
  const u8* record = id != nullptr ? value(kInitData, j2d_be::u16_at(id), kInitDataSize) : nullptr;
  return record != nullptr ? record : j2d_material_factory::none_record();
}

const u8* J2DMaterialFactory::indInitData(int index) const {
  if (mIndInitData == nullptr || index < 0) {
    return nullptr;
  }
  const u64 at = static_cast<u64>(mIndInitData - mBlock) + static_cast<u64>(index) * kIndInitDataSize;
  return at + kIndInitDataSize <= mSize ? mBlock + at : nullptr;
}

const u8* J2DMaterialFactory::value8(int index, u32 field, Table table, u32 stride) const {
  const u8 entry = initData(index)[field];
  return entry == 0xFF ? nullptr : value(table, entry, stride);
}

const u8* J2DMaterialFactory::value16(int index, u32 field, Table table, u32 stride) const {
  const u16 entry = j2d_be::u16_at(initData(index) + field);
  return entry == 0xFFFF ? nullptr : value(table, entry, stride);
}

u8 J2DMaterialFactory::newColorChanNum(int index) const {
  const u8* v = value8(index, 2, kColorChanNum, 1);
  return v != nullptr ? v[0] : 0;
}

u8 J2DMaterialFactory::newCullMode(int index) const {
  const u8* v = value8(index, 1, kCullMode, 4);
  return v != nullptr ? v[3] : 0xFF;
}

u8 J2DMaterialFactory::newTexGenNum(int index) const {
  const u8* v = value8(index, 3, kTexGenNum, 1);
  return v != nullptr ? v[0] : 0;
}

u8 J2DMaterialFactory::newTevStageNum(int index) const {
  const u8* v = value8(index, 4, kTevStageNum, 1);
  return v != nullptr ? v[0] : 0xFF;
}

u8 J2DMaterialFactory::newDither(int index) const {
  const u8* v = value8(index, 5, kDither, 1);
  return v != nullptr ? v[0] : 0;
}

GXColor J2DMaterialFactory::newMatColor(int index, int slot) const {
  const u8* v = value16(index, 8 + 2 * slot, kMatColor, 4);
  return v != nullptr ? GXColor{v[0], v[1], v[2], v[3]} : j2dDefaultColInfo;
}

J2DColorChan J2DMaterialFactory::newColorChan(int index, int slot) const {
  const u8* v = value16(index, 12 + 2 * slot, kColorChan, 4);
  return v != nullptr ? J2DColorChan(J2DColorChanInfo{v[0], v[1], {v[2], v[3]}}) : J2DColorChan();
}

J2DTexCoord J2DMaterialFactory::newTexCoord(int index, int slot) const {
  const u8* v = value16(index, 20 + 2 * slot, kTexCoord, 4);
  return J2DTexCoord(v != nullptr ? J2DTexCoordInfo{v[0], v[1], v[2], 0} : j2dDefaultTexCoordInfo[0]);
}

J2DTexMtx* J2DMaterialFactory::newTexMtx(int index, int slot) const {
  const u8* v = value16(index, 36 + 2 * slot, kTexMtx, 36);
  if (v == nullptr) {
    return nullptr;
  }
  J2DTexMtxInfo info{};
  info.mTexMtxType = v[0];
  info.mTexMtxMode = v[1];
  for (int i = 0; i < 3; ++i) {
    info.mCenter[i] = j2d_be::f32_at(v + 4 + 4 * i);
  }
  info.mScaleS = j2d_be::f32_at(v + 16);
  info.mScaleT = j2d_be::f32_at(v + 20);
  info.mRotation = j2d_be::f32_at(v + 24);
  info.mTransS = j2d_be::f32_at(v + 28);
  info.mTransT = j2d_be::f32_at(v + 32);
  return new (std::nothrow) J2DTexMtx(info);
}

u16 J2DMaterialFactory::newTexNo(int index, int slot) const {
  const u8* v = value16(index, 56 + 2 * slot, kTexNo, 2);
  return v != nullptr ? j2d_be::u16_at(v) : 0xFFFF;
}

u16 J2DMaterialFactory::newFontNo(int index) const {
  const u8* v = value16(index, 72, kFontNo, 2);
  return v != nullptr ? j2d_be::u16_at(v) : 0xFFFF;
}

GXColor J2DMaterialFactory::newTevKColor(int index, int reg) const {
  const u8* v = value16(index, 74 + 2 * reg, kTevKColor, 4);
  return v != nullptr ? GXColor{v[0], v[1], v[2], v[3]} : j2dDefaultTevKColor;
}

J2DTevOrder J2DMaterialFactory::newTevOrder(int index, int stage) const {
  const u8* v = value16(index, 114 + 2 * stage, kTevOrder, 4);
  return J2DTevOrder(v != nullptr ? J2DTevOrderInfo{v[0], v[1], v[2], 0} : j2dDefaultTevOrderInfoNull);
}

J2DGXColorS10 J2DMaterialFactory::newTevColor(int index, int reg) const {
  const u8* v = value16(index, 146 + 2 * reg, kTevColor, 8);
  if (v == nullptr) {
    return J2DGXColorS10{0, 0, 0, 0};
  }
  return J2DGXColorS10{static_cast<s16>(j2d_be::u16_at(v)), static_cast<s16>(j2d_be::u16_at(v + 2)),
                       static_cast<s16>(j2d_be::u16_at(v + 4)), static_cast<s16>(j2d_be::u16_at(v + 6))};
}

J2DTevStageInfo J2DMaterialFactory::newTevStage(int index, int stage) const {
  const u8* v = value16(index, 154 + 2 * stage, kTevStage, 20);
  if (v == nullptr) {
    return j2dDefaultTevStageInfo;
  }
  J2DTevStageInfo info;
  std::memcpy(&info, v, sizeof(info));
  return info;
}

const u8* J2DMaterialFactory::newTevSwapMode(int index, int stage) const {
  return value16(index, 186 + 2 * stage, kTevSwapMode, 4);
}

u8 J2DMaterialFactory::newTevSwapModeTable(int index, int table) const {
  const u8* v = value16(index, 218 + 2 * table, kTevSwapModeTable, 4);
  return v != nullptr ? J2DCalcTevSwapTable(v[0], v[1], v[2], v[3]) : j2dDefaultTevSwapTable;
}

J2DAlphaComp J2DMaterialFactory::newAlphaComp(int index) const {
  const u8* v = value16(index, 226, kAlphaComp, 8);
  return v != nullptr ? J2DAlphaComp(J2DAlphaCompInfo{v[0], v[1], v[2], v[3], v[4], {0, 0, 0}}) : J2DAlphaComp();
}

J2DBlend J2DMaterialFactory::newBlend(int index) const {
  const u8* v = value16(index, 228, kBlend, 4);
  return v != nullptr ? J2DBlend(J2DBlendInfo{v[0], v[1], v[2], v[3]}) : J2DBlend();
}

u8 J2DMaterialFactory::newIndTexStageNum(int index) const {
  const u8* v = indInitData(index);
  if (v == nullptr || v[0] != 1) {
    return 0;
  }
  // One matrix per indirect stage, and the record holds three.
  return v[1] < 3 ? v[1] : 3;
}

J2DIndTexOrder J2DMaterialFactory::newIndTexOrder(int index, int stage) const {
  const u8* v = indInitData(index);
  if (v == nullptr) {
    return J2DIndTexOrder(j2dDefaultIndTexOrderNull);
  }
  return J2DIndTexOrder(J2DIndTexOrderInfo{v[4 + 2 * stage], v[5 + 2 * stage]});
}

J2DIndTexMtx J2DMaterialFactory::newIndTexMtx(int index, int slot) const {
  const u8* v = indInitData(index);
  if (v == nullptr) {
    return J2DIndTexMtx(j2dDefaultIndTexMtxInfo);
  }
  const u8* m = v + 12 + 28 * slot;
  J2DIndTexMtxInfo info{};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      info.mMtx[r][c] = j2d_be::f32_at(m + 4 * (3 * r + c));
    }
  }
  info.mScaleExp = static_cast<s8>(m[24]);
  return J2DIndTexMtx(info);
}

J2DIndTexCoordScale J2DMaterialFactory::newIndTexCoordScale(int index, int stage) const {
  const u8* v = indInitData(index);
  if (v == nullptr) {
    return J2DIndTexCoordScale(j2dDefaultIndTexCoordScaleInfo);
  }
  return J2DIndTexCoordScale(J2DIndTexCoordScaleInfo{v[96 + 2 * stage], v[97 + 2 * stage]});
}

J2DIndTevStage J2DMaterialFactory::newIndTevStage(int index, int stage) const {
  const u8* v = indInitData(index);
  if (v == nullptr) {
    return J2DIndTevStage();
  }
  const u8* s = v + 104 + 12 * stage;
  return J2DIndTevStage(J2DIndTevStageInfo{s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], {0, 0, 0}});
}

u32 J2DMaterialFactory::countStages(int index) const {
  const u8 stageNum = initData(index)[4] == 0xFF ? 0 : newTevStageNum(index);
  u32 textures = 0;
  for (int i = 0; i < 8; ++i) {
    if (j2d_be::u16_at(initData(index) + 56 + 2 * i) != 0xFFFF) {
      ++textures;
    }
  }
  return stageNum > textures ? stageNum : textures;
}

J2DMaterial* J2DMaterialFactory::create(J2DMaterial* material, int index, u32 flags, J2DResReference* textures,
                                        J2DResReference* fonts, JKRArchive* archive) const {
  const u32 field = (flags >> j2d_material_factory::kLoadStagesShift) & j2d_material_factory::kLoadStagesMask;
  u32 stages = countStages(index);
  if (field > stages) {
    stages = field;
  }
  if (stages > j2d_material_factory::kMaxStages) {
    stages = j2d_material_factory::kMaxStages;
  }
  const bool fromHead = field != 0;
  const bool indFull = fromHead && (flags & j2d_material_factory::kLoadIndFull) != 0;
  J2DTevBlock* tev = J2DMaterial::createTevBlock(static_cast<int>(stages), fromHead);
  J2DIndBlock* ind = J2DMaterial::createIndBlock(indFull ? 1 : 0, fromHead);
  J2DDeleteMatBlock(material->mTevBlock);
  J2DDeleteMatBlock(material->mIndBlock);
  material->mTevBlock = tev;
  material->mIndBlock = ind;
  if (tev == nullptr || ind == nullptr) {
    return material;
  }

  const u8* record = initData(index);
  material->mIndex = static_cast<u16>(index);
  material->mMaterialMode = record[0];
  material->mColorBlock.setColorChanNum(newColorChanNum(index));
  material->mColorBlock.setCullMode(newCullMode(index));
  material->mTexGenBlock.setTexGenNum(newTexGenNum(index));
  material->mPEBlock.setAlphaComp(newAlphaComp(index));
  material->mPEBlock.setBlend(newBlend(index));
  material->mPEBlock.setDither(newDither(index));
  // A count of "none" or beyond the block's capacity runs every stage the block holds.
  const u8 stageNum = newTevStageNum(index);
  tev->setTevStageNum(stageNum > tev->getMaxStage() ? tev->getMaxStage() : stageNum);
  material->mMaterialAlphaCalc = record[6];

  const u32 textureSlots = stages < 8 ? stages : 8;
  for (u32 i = 0; i < textureSlots; ++i) {
    const u16 texNo = newTexNo(index, static_cast<int>(i));
    void* image = j2d_material_factory::find_resource(textures, texNo, j2d_material_factory::kTypeTIMG, archive);
    if (image != nullptr) {
      tev->insertTexture(i, static_cast<const ResTIMG*>(image));
    }
    tev->setTexNo(i, texNo);
  }
  const u16 fontNo = newFontNo(index);
  tev->setFontNo(fontNo);
  tev->setFont(static_cast<const ResFONT*>(
      j2d_material_factory::find_resource(fonts, tev->getFontNo(), j2d_material_factory::kTypeFONT, archive)));

  for (u32 i = 0; i < stages; ++i) {
    tev->setTevOrder(i, newTevOrder(index, static_cast<int>(i)));
  }
  for (u32 i = 0; i < stages; ++i) {
    J2DTevStage stage(newTevStage(index, static_cast<int>(i)));
    if (const u8* swap = newTevSwapMode(index, static_cast<int>(i))) {
      stage.setTexSel(swap[1]);
      stage.setRasSel(swap[0]);
    }
    tev->setTevStage(i, stage);
  }
  for (u32 i = 0; i < 4; ++i) {
    tev->setTevKColor(i, newTevKColor(index, static_cast<int>(i)));
  }
  for (u32 i = 0; i < 4; ++i) {
    tev->setTevColor(i, newTevColor(index, static_cast<int>(i)));
  }
  for (u32 i = 0; i < 4; ++i) {
    tev->setTevSwapModeTable(i, newTevSwapModeTable(index, static_cast<int>(i)));
  }
  for (u32 i = 0; i < 2; ++i) {
    material->mColorBlock.setMatColor(i, newMatColor(index, static_cast<int>(i)));
  }
  for (u32 i = 0; i < 4; ++i) {
    material->mColorBlock.setColorChan(i, newColorChan(index, static_cast<int>(i)));
  }
  for (u32 i = 0; i < 8; ++i) {
    material->mTexGenBlock.setTexCoord(i, newTexCoord(index, static_cast<int>(i)));
  }
  for (u32 i = 0; i < 8; ++i) {
    delete material->mTexGenBlock.mTexMtx[i];
    material->mTexGenBlock.mTexMtx[i] = newTexMtx(index, static_cast<int>(i));
  }
  for (u32 i = 0; i < stages; ++i) {
    tev->setTevKColorSel(i, record[82 + i]);
  }
  for (u32 i = 0; i < stages; ++i) {
    tev->setTevKAlphaSel(i, record[98 + i]);
  }

  if (indFull || hasIndData()) {
    const u8 indStages = newIndTexStageNum(index);
    ind->setIndTexStageNum(indStages);
    for (u32 i = 0; i < indStages; ++i) {
      ind->setIndTexMtx(i, newIndTexMtx(index, static_cast<int>(i)));
    }
    for (u32 i = 0; i < indStages; ++i) {
      ind->setIndTexOrder(i, newIndTexOrder(index, static_cast<int>(i)));
    }
    for (u32 i = 0; i < indStages; ++i) {
      ind->setIndTexCoordScale(i, newIndTexCoordScale(index, static_cast<int>(i)));
    }
    for (u32 i = 0; i < stages; ++i) {
      tev->setIndTevStage(i, newIndTevStage(index, static_cast<int>(i)));
    }
  }
  return material;
}
