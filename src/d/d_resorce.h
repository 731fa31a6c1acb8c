#pragma once
// Resource control: the archives of objects and stages, loaded by name and counted.
#include "narwick/types.h"

class JKRArchive;
class JKRHeap;

class dRes_info_c {
 public:
  char mArchiveName[10] = {};
  u16 mCount = 0;
  JKRArchive* mArchive = nullptr;
  JKRHeap* mDataHeap = nullptr;
};

class dRes_control_c {
 public:
  static constexpr int OBJECT_INFO_MAX = 128;
  static constexpr int STAGE_INFO_MAX = 64;

  dRes_info_c mObjectInfo[OBJECT_INFO_MAX];
  dRes_info_c mStageInfo[STAGE_INFO_MAX];
};
