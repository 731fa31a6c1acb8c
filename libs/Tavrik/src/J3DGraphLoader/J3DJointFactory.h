#pragma once
// Joints from the JNT1 block of a model file.
#include "narwick/types.h"

class J3DJoint;

class J3DJointFactory {
 public:
  // Checks the block against its size and converts the joint records it names in place, each once;
  // an image converted by an earlier load (`converted`) is read as it stands.
  explicit J3DJointFactory(const void* block, bool converted = false);
  // Whether the tables lie inside the block and every index names a record; one log line when not.
  static bool check(const void* block, bool converted);
  // Whether the tables lie inside the block and every index names a record.
  bool isValid() const { return mValid; }
  u16 getJointNum() const { return mJointNum; }
  // A new joint from the record of index-table entry `no`; null for a refused block or a number past the
  // count.
  J3DJoint* create(int no) const;

  u16 mJointNum = 0;
  u8* mJointRecords = nullptr;
  u16* mIndexTable = nullptr;  // native order once converted
  bool mValid = false;
};
