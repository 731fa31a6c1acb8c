#include "J3DGraphLoader/J3DLoaderBounds.h"

#include "J3DGraphAnimator/J3DJointTree.h"

u32 J3DBlockSize(const void* block) { return J3DReadBE32(static_cast<const u8*>(block) + 4); }

u32 J3DTableExtent(const void* block, std::initializer_list<u32> fields, u32 tableOffset) {
  return J3DTableExtent(block, fields.begin(), static_cast<u32>(fields.size()), tableOffset);
}

u32 J3DTableExtent(const void* block, const u32* fields, u32 fieldNum, u32 tableOffset) {
  const u32 size = J3DBlockSize(block);
  if (tableOffset == 0 || tableOffset >= size) {
    return 0;
  }
  u32 end = size;
  for (u32 i = 0; i < fieldNum; ++i) {
    const u32 other = J3DReadBE32(static_cast<const u8*>(block) + fields[i]);
    if (other > tableOffset && other < end) {
      end = other;
    }
  }
  return end - tableOffset;
}
