#include "J3DGraphLoader/J3DLoaderBounds.h"

#include "J3DGraphAnimator/J3DJointTree.h"

u32 J3DBlockSize(const void* block) { return J3DReadBE32(static_cast<const u8*>(block) + 4); }

u32 J3DTableExtent(const void* block, std::initializer_list<u32> fields, u32 tableOffset) {
  const u32 size = J3DBlockSize(block);
  if (tableOffset == 0 || tableOffset >= size) {
    return 0;
  }
  u32 end = size;
  for (u32 field : fields) {
    const u32 other = J3DReadBE32(static_cast<const u8*>(block) + field);
    if (other > tableOffset && other < end) {
      end = other;
    }
  }
  return end - tableOffset;
}
