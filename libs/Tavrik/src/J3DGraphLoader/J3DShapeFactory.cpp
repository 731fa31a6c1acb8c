#include "J3DGraphLoader/J3DShapeFactory.h"

#include <cstring>
#include <new>

#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphAnimator/J3DShapeMtxConcatView.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DShapeDraw.h"
#include "J3DGraphBase/J3DShapeMtx.h"
#include "J3DGraphLoader/J3DLoaderBounds.h"
#include "narwick/os.h"

namespace j3d_shape_factory {

constexpr u32 kHeaderSize = 44;
constexpr u32 kRecordSize = 40;
constexpr u32 kDescSize = 8;
constexpr std::initializer_list<u32> kTableFields = {12, 16, 20, 24, 28, 32, 36, 40};

u32 extent(const u8* block, u32 field) { return J3DTableExtent(block, kTableFields, J3DReadBE32(block + field)); }

f32 read_f32(const u8* p) { return J3DReadBEF32(p); }

// A descriptor word: big-endian as stored, native once converted.
u32 word(const u8* p, bool converted) {
  if (!converted) {
    return J3DReadBE32(p);
  }
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// A new shape-matrix object of kind T on the current heap.
template <typename T, typename... Args>
J3DShapeMtx* make(Args... args) {
  void* memory = J3DNew(sizeof(T), 4);
  return memory != nullptr ? new (memory) T(args...) : nullptr;
}

}  // namespace j3d_shape_factory

bool J3DShapeFactory::check(const void* block, u32 drawMtxNum, bool converted) {
  J3DShapeFactory probe;
  return probe.checkBlock(static_cast<const u8*>(block), drawMtxNum, converted);
}

J3DShapeFactory::J3DShapeFactory(const void* block, u32 drawMtxNum, bool converted) {
  const u8* base = static_cast<const u8*>(block);
  if (!checkBlock(base, drawMtxNum, converted)) {
    return;
  }
  if (converted) {
    mValid = true;
    return;
  }
  // The lists lie one after another: convert from the first entry through the end of the list that
  // starts last.
  u32 last = 0;
  for (u16 i = 0; i < mShapeNum; ++i) {
    const u32 at = J3DReadBE16(record(i) + 4);
    last = at > last ? at : last;
  }
  u8* lists = reinterpret_cast<u8*>(mVtxDescList);
  for (u32 at = 0;; at += j3d_shape_factory::kDescSize) {
    const u32 attr = J3DReadBE32(lists + at);
    const u32 type = J3DReadBE32(lists + at + 4);
    std::memcpy(lists + at, &attr, 4);
    std::memcpy(lists + at + 4, &type, 4);
    if (at >= last && attr == GX_VA_NULL) {
      break;
    }
  }
  mValid = true;
}

bool J3DShapeFactory::checkBlock(const u8* base, u32 drawMtxNum, bool converted) {
  using j3d_shape_factory::extent;
  using j3d_shape_factory::kDescSize;
  using j3d_shape_factory::kHeaderSize;
  using j3d_shape_factory::kRecordSize;
  using j3d_shape_factory::word;
  const u32 size = J3DBlockSize(base);
  if (size < kHeaderSize) {
    OSReport("J3DShapeFactory: SHP1 block of %u bytes has no room for its header\n", size);
    return false;
  }
  mShapeNum = J3DReadBE16(base + 8);
  const u32 recordNum = extent(base, 12) / kRecordSize;
  const u32 descBytes = extent(base, 24);
  const u32 mtxNum = extent(base, 28) / 2;
  const u32 dlBytes = extent(base, 32);
  const u32 groupNum = extent(base, 36) / 8;
  const u32 dlNum = extent(base, 40) / 8;
  if (extent(base, 16) / 2 < mShapeNum) {
    OSReport("J3DShapeFactory: index table of %u shapes runs past the SHP1 block\n", mShapeNum);
    return false;
  }
  if (mShapeNum != 0 && ((J3DReadBE32(base + 24) & 3) != 0 || (J3DReadBE32(base + 28) & 1) != 0)) {
    OSReport("J3DShapeFactory: misaligned descriptor or matrix tables\n");
    return false;
  }
  mShapeRecords = base + J3DReadBE32(base + 12);
  mIndexTable = base + J3DReadBE32(base + 16);
  mVtxDescList = reinterpret_cast<GXVtxDescList*>(const_cast<u8*>(base) + J3DReadBE32(base + 24));
  mMtxTable = reinterpret_cast<const u16*>(base + J3DReadBE32(base + 28));
  mDisplayListData = base + J3DReadBE32(base + 32);
  mMtxGroupRecords = base + J3DReadBE32(base + 36);
  mDisplayListRecords = base + J3DReadBE32(base + 40);
  const u8* desc = reinterpret_cast<const u8*>(mVtxDescList);
  for (u16 i = 0; i < mShapeNum; ++i) {
    const u16 index = J3DReadBE16(mIndexTable + 2 * i);
    if (index >= recordNum) {
      OSReport("J3DShapeFactory: shape %u names record %u of %u\n", i, index, recordNum);
      return false;
    }
    const u8* r = record(i);
    const u16 groups = J3DReadBE16(r + 2);
    if (J3DReadBE16(r + 4) % kDescSize != 0) {
      OSReport("J3DShapeFactory: descriptor list of shape %u is not on an entry\n", i);
      return false;
    }
    // The descriptor list: whole entries up to the terminator, inside the block.
    bool ended = false;
    for (u32 at = J3DReadBE16(r + 4); at + kDescSize <= descBytes; at += kDescSize) {
      const u32 attr = word(desc + at, converted);
      const u32 type = word(desc + at + 4, converted);
      if (attr == GX_VA_NULL) {
        ended = true;
        break;
      }
      if (attr >= GX_VA_MAX_ATTR || type > GX_INDEX16) {
        OSReport("J3DShapeFactory: shape %u has descriptor %u/%u\n", i, attr, type);
        return false;
      }
    }
    if (!ended) {
      OSReport("J3DShapeFactory: descriptor list of shape %u has no end inside the block\n", i);
      return false;
    }
    const u32 firstGroup = J3DReadBE16(r + 6);
    const u32 firstList = J3DReadBE16(r + 8);
    if (firstGroup + groups > groupNum || firstList + groups > dlNum) {
      OSReport("J3DShapeFactory: groups of shape %u run past their tables\n", i);
      return false;
    }
    for (u32 g = 0; g < groups; ++g) {
      const u8* list = mDisplayListRecords + 8 * (firstList + g);
      const u32 listSize = J3DReadBE32(list);
      const u32 listAt = J3DReadBE32(list + 4);
      if (listAt > dlBytes || listSize > dlBytes - listAt) {
        OSReport("J3DShapeFactory: display list %u of shape %u lies outside the block\n", g, i);
        return false;
      }
      const u8* group = mMtxGroupRecords + 8 * (firstGroup + g);
      if (r[0] == 3) {
        const u32 count = J3DReadBE16(group + 2);
        const u32 first = J3DReadBE32(group + 4);
        if (first > mtxNum || count > mtxNum - first) {
          OSReport("J3DShapeFactory: matrix table of shape %u runs past the block\n", i);
          return false;
        }
        for (u32 k = 0; k < count; ++k) {
          const u16 entry = J3DReadBE16(&mMtxTable[first + k]);
          if (entry != 0xFFFF && entry >= drawMtxNum) {
            OSReport("J3DShapeFactory: shape %u uses draw matrix %u of %u\n", i, entry, drawMtxNum);
            return false;
          }
        }
      } else if (r[0] < 3 && J3DReadBE16(group) >= drawMtxNum) {
        OSReport("J3DShapeFactory: shape %u uses draw matrix %u of %u\n", i, J3DReadBE16(group), drawMtxNum);
        return false;
      }
    }
  }
  return true;
}

const u8* J3DShapeFactory::record(int no) const {
  return mShapeRecords + j3d_shape_factory::kRecordSize * J3DReadBE16(mIndexTable + 2 * no);
}

void J3DShapeFactory::allocVcdVatCmdBuffer(u32 count) {
  mVcdVatCmdBuffer = static_cast<u8*>(J3DNew(calcSizeVcdVatCmdBuffer(count), 32));
  if (mVcdVatCmdBuffer != nullptr) {
    std::memset(mVcdVatCmdBuffer, 0, calcSizeVcdVatCmdBuffer(count));
  }
}

J3DShape* J3DShapeFactory::create(int no, u32 flags) {
  using namespace j3d_shape_factory;
  if (!mValid || no < 0 || no >= mShapeNum) {
    return nullptr;
  }
  void* memory = J3DNew(sizeof(J3DShape), 4);
  if (memory == nullptr) {
    return nullptr;
  }
  J3DShape* shape = new (memory) J3DShape;
  const u8* r = record(no);
  const u16 groups = J3DReadBE16(r + 2);
  shape->mMtxGroupNum = groups;
  shape->mRadius = read_f32(r + 12);
  shape->mMin = {read_f32(r + 16), read_f32(r + 20), read_f32(r + 24)};
  shape->mMax = {read_f32(r + 28), read_f32(r + 32), read_f32(r + 36)};
  shape->mVtxDesc = reinterpret_cast<GXVtxDescList*>(reinterpret_cast<u8*>(mVtxDescList) + J3DReadBE16(r + 4));
  shape->mShapeMtx = J3DNewArray<J3DShapeMtx*>(groups == 0 ? 1 : groups);
  shape->mShapeDraw = J3DNewArray<J3DShapeDraw*>(groups == 0 ? 1 : groups);
  if (mVcdVatCmdBuffer != nullptr) {
    shape->mVcdVatCmd = mVcdVatCmdBuffer + kJ3DVcdVatCmdSize * static_cast<u32>(no);
  }
  if (shape->mShapeMtx == nullptr || shape->mShapeDraw == nullptr) {
    return nullptr;
  }
  for (u16 g = 0; g < groups; ++g) {
    shape->mShapeMtx[g] = newShapeMtx(flags, no, g);
    shape->mShapeDraw[g] = newShapeDraw(no, g);
  }
  shape->mIndex = static_cast<u16>(no);
  return shape;
}

J3DShapeMtx* J3DShapeFactory::newShapeMtx(u32 flags, int no, int group) const {
  using namespace j3d_shape_factory;
  const u8* r = record(no);
  const u8* m = mMtxGroupRecords + 8 * (J3DReadBE16(r + 6) + group);
  const u16 index = J3DReadBE16(m);
  const u16 count = J3DReadBE16(m + 2);
  const u16* table = mMtxTable + J3DReadBE32(m + 4);
  const bool concat = (flags & 0x10) != 0;
  switch (r[0]) {
    case 0:
      return concat ? make<J3DShapeMtxConcatView>(index) : make<J3DShapeMtx>(index);
    case 1:
      return concat ? make<J3DShapeMtxBBoardConcatView>(index) : make<J3DShapeMtx>(index);
    case 2:
      return concat ? make<J3DShapeMtxYBBoardConcatView>(index) : make<J3DShapeMtx>(index);
    case 3:
      return concat ? make<J3DShapeMtxMultiConcatView>(index, count, table) : make<J3DShapeMtxMulti>(index, count, table);
    default:
      OSReport("WRONG SHAPE MATRIX TYPE (J3DModelInit)\n");
      return nullptr;
  }
}

J3DShapeDraw* J3DShapeFactory::newShapeDraw(int no, int group) const {
  const u8* r = record(no);
  const u8* d = mDisplayListRecords + 8 * (J3DReadBE16(r + 8) + group);
  void* memory = J3DNew(sizeof(J3DShapeDraw), 4);
  if (memory == nullptr) {
    return nullptr;
  }
  // The file's list as it stands: the vertex walks of the shape and of the skinning set-up read
  // primitives, which the display-list optimiser's host draws would hide from them.
  return new (memory) J3DShapeDraw(mDisplayListData + J3DReadBE32(d + 4), J3DReadBE32(d));
}

u32 J3DShapeFactory::calcSizeShapeMtx(u32 flags, int no) const {
  return calcSizeRecord(record(no)[0], 1, flags) - static_cast<u32>(sizeof(J3DShape) + 2 * sizeof(void*) + sizeof(J3DShapeDraw));
}

u32 J3DShapeFactory::calcSize(int no, u32 flags) const {
  const u8* r = record(no);
  return calcSizeRecord(r[0], J3DReadBE16(r + 2), flags);
}

u32 J3DShapeFactory::calcSizeRecord(u8 type, u16 groups, u32 flags) {
  const bool concat = (flags & 0x10) != 0;
  u32 mtx = 0;
  if (type > 3) {
    OSReport("WRONG SHAPE MATRIX TYPE (J3DModelInit)\n");
  } else if (type == 3) {
    mtx = concat ? sizeof(J3DShapeMtxMultiConcatView) : sizeof(J3DShapeMtxMulti);
  } else {
    mtx = concat ? sizeof(J3DShapeMtxConcatView) : sizeof(J3DShapeMtx);
  }
  return static_cast<u32>(sizeof(J3DShape) + groups * 2 * sizeof(void*) + groups * (sizeof(J3DShapeDraw) + mtx));
}
