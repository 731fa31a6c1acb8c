#include "J3DGraphLoader/J3DJointFactory.h"

#include <cstring>
#include <new>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphLoader/J3DLoaderBounds.h"
#include "narwick/os.h"

namespace j3d_joint_factory {

constexpr u32 kHeaderSize = 24;
constexpr u32 kRecordSize = 64;

void swap16(u8* p) {
  u16 v;
  std::memcpy(&v, p, 2);
  v = __builtin_bswap16(v);
  std::memcpy(p, &v, 2);
}

void swap32(u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}

f32 native_f32(const u8* p) {
  f32 v;
  std::memcpy(&v, p, 4);
  return v;
}

u16 index_entry(const u8* table, u16 i, bool converted) {
  if (!converted) {
    return J3DReadBE16(table + 2 * i);
  }
  u16 v;
  std::memcpy(&v, table + 2 * i, 2);
  return v;
}

}  // namespace j3d_joint_factory

bool J3DJointFactory::check(const void* block, bool converted) {
  using namespace j3d_joint_factory;
  const u8* base = static_cast<const u8*>(block);
  if (J3DBlockSize(base) < kHeaderSize) {
    OSReport("J3DJointFactory: JNT1 block of %u bytes has no room for its header\n", J3DBlockSize(base));
    return false;
  }
  const u16 jointNum = J3DReadBE16(base + 8);
  const u32 indexAt = J3DReadBE32(base + 16);
  const u32 recordNum = J3DTableExtent(base, {12, 16, 20}, J3DReadBE32(base + 12)) / kRecordSize;
  const u32 indexBytes = J3DTableExtent(base, {12, 16, 20}, indexAt);
  if ((indexAt & 1) != 0 || indexBytes / 2 < jointNum) {
    OSReport("J3DJointFactory: index table of %u joints runs past the JNT1 block\n", jointNum);
    return false;
  }
  for (u16 i = 0; i < jointNum; ++i) {
    const u16 record = index_entry(base + indexAt, i, converted);
    if (record >= recordNum) {
      OSReport("J3DJointFactory: joint %u names record %u of %u\n", i, record, recordNum);
      return false;
    }
  }
  return true;
}

J3DJointFactory::J3DJointFactory(const void* block, bool converted) {
  using namespace j3d_joint_factory;
  u8* base = static_cast<u8*>(const_cast<void*>(block));
  if (!check(base, converted)) {
    return;
  }
  mJointNum = J3DReadBE16(base + 8);
  mJointRecords = base + J3DReadBE32(base + 12);
  mIndexTable = reinterpret_cast<u16*>(base + J3DReadBE32(base + 16));
  mValid = true;
  if (converted) {
    return;
  }
  const u32 recordNum = J3DTableExtent(base, {12, 16, 20}, J3DReadBE32(base + 12)) / kRecordSize;
  std::vector<bool> done(recordNum, false);
  for (u16 i = 0; i < mJointNum; ++i) {
    swap16(reinterpret_cast<u8*>(&mIndexTable[i]));
    const u16 record = mIndexTable[i];
    if (done[record]) {
      continue;
    }
    done[record] = true;
    u8* r = mJointRecords + kRecordSize * record;
    swap16(r);
    for (u32 at = 4; at < 16; at += 4) {
      swap32(r + at);
    }
    for (u32 at = 16; at < 22; at += 2) {
      swap16(r + at);
    }
    for (u32 at = 24; at < kRecordSize; at += 4) {
      swap32(r + at);
    }
  }
}

J3DJoint* J3DJointFactory::create(int no) const {
  using namespace j3d_joint_factory;
  if (!mValid || no < 0 || no >= mJointNum) {
    return nullptr;
  }
  void* memory = J3DNew(sizeof(J3DJoint), 4);
  if (memory == nullptr) {
    return nullptr;
  }
  J3DJoint* joint = new (memory) J3DJoint;
  const u8* r = mJointRecords + kRecordSize * mIndexTable[no];
  joint->setJntNo(static_cast<u16>(no));
  u16 kind;
  std::memcpy(&kind, r, 2);
  joint->mKind = static_cast<u8>(kind);
  joint->mScaleCompensate = r[2];
  std::memcpy(&joint->mTransformInfo, r + 4, sizeof(J3DTransformInfo));
  joint->mRadius = native_f32(r + 36);
  joint->mMin = {native_f32(r + 40), native_f32(r + 44), native_f32(r + 48)};
  joint->mMax = {native_f32(r + 52), native_f32(r + 56), native_f32(r + 60)};
  joint->setMtxCalc(nullptr);
  return joint;
}
