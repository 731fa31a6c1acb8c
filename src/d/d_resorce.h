#pragma once
// Resource control: the archives of objects and stages, loaded by name and counted.
#include "narwick/types.h"

class JKRArchive;
class JKRHeap;
class JKRSolidHeap;
class mDoDvdThd_mountArchive_c;

class dRes_info_c {
 public:
  dRes_info_c() = default;
  ~dRes_info_c();
  dRes_info_c(const dRes_info_c&) = delete;
  dRes_info_c& operator=(const dRes_info_c&) = delete;

  // Claims the slot: queues the mount of "<path><name>.arc" when the path is not empty.
  int set(const char* name, const char* path, u8 direction, JKRHeap* heap);
  // The loading step: 0 loaded, 1 still mounting, -1 failed.
  int setRes();
  // Converts every file of the mounted archive by its directory's type; -1 on failure.
  int loadResource();
  // Releases what the slot holds and clears it.
  void deleteArchiveRes();
  void dump_long(int index) const;

  bool isLoaded() const { return mArchive != nullptr; }
  const char* getArchiveName() const { return mArchiveName; }
  int getCount() const { return mCount; }
  int incCount() { return ++mCount; }
  int decCount() { return --mCount; }
  JKRArchive* getArchive() const { return mArchive; }
  void** getResTable() const { return mRes; }

  char mArchiveName[10] = {};
  s16 mCount = 0;
  mDoDvdThd_mountArchive_c* mDMCommand = nullptr;
  JKRArchive* mArchive = nullptr;
  JKRHeap* mDataHeap = nullptr;
  JKRSolidHeap* mResHeap = nullptr;
  void** mRes = nullptr;
};

class dRes_control_c {
 public:
  static constexpr int OBJECT_INFO_MAX = 128;
  static constexpr int STAGE_INFO_MAX = 64;

  static int setRes(const char* name, dRes_info_c* table, int count, const char* path, u8 direction,
                    JKRHeap* heap);
  static int syncRes(const char* name, dRes_info_c* table, int count);
  static bool syncAllRes(dRes_info_c* table, int count);
  static int deleteRes(const char* name, dRes_info_c* table, int count);
  static dRes_info_c* getResInfo(const char* name, dRes_info_c* table, int count);
  static dRes_info_c* newResInfo(dRes_info_c* table, int count);
  static dRes_info_c* getResInfoLoaded(const char* name, dRes_info_c* table, int count);
  static void* getRes(const char* name, const char* file, dRes_info_c* table, int count);
  static void* getRes(const char* name, s32 index, dRes_info_c* table, int count);
  static void* getIDRes(const char* name, u16 id, dRes_info_c* table, int count);
  static void dump(dRes_info_c* table, int count);

  int setObjectRes(const char* name, void* data, u32 size, JKRHeap* heap);
  int setStageRes(const char* name, JKRHeap* heap);
  int getObjectResName2Index(const char* name, const char* file);
  void dump();

  dRes_info_c mObjectInfo[OBJECT_INFO_MAX];
  dRes_info_c mStageInfo[STAGE_INFO_MAX];
};
