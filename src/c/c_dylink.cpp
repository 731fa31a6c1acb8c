#include "c/c_dylink.h"

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRFileCache.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"

BOOL cDyl_IsLinked() { return 1; }

s32 cDyl_VoruASync() { return 4; }

BOOL cDyl_Unlink() { return 0; }

JKRArchive* DynamicModuleControl::sArchive = nullptr;
JKRFileCache* DynamicModuleControl::sFileCache = nullptr;
u32 DynamicModuleControl::sAllocBytes = 0;

bool DynamicModuleControl::initialize() {
  sFileCache = nullptr;
  sArchive = nullptr;
  sAllocBytes = 0;
  mountCallback();
  return true;
}

JKRArchive* DynamicModuleControl::mountCallback() {
  JKRHeap* heap = mDoExt_getArchiveHeap();
  sFileCache = JKRFileCache::mount("/rel/Final/Release", heap, nullptr);
  sArchive = JKRArchive::mount("RELS.arc", JKRArchive::MOUNT_COMP, heap, JKRArchive::MOUNT_DIRECTION_HEAD);
  if (sArchive == nullptr) {
    OSReport_Warning("マウント失敗ですが単にアーカイブを作ってないだけなら遅いだけです %s\n", "RELS.arc");
  }
  return sArchive;
}
