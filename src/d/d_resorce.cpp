#include "d/d_resorce.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "JUtility/JUTConsole.h"
#include "Morvex/SComponent/c_bg_s.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "narwick/os_memory.h"
#include "vesk/avhd/hd_asset_layer.hpp"
#include "vesk/globals.hpp"
#include "zuzuvavi/log.hpp"

namespace d_resorce {

const zuzuvavi::Log resLog("dRes");

// Slot names may fill all ten bytes without a terminator.
bool slotNameIs(const dRes_info_c& info, const char* name) {
  return strncasecmp(info.mArchiveName, name, sizeof(info.mArchiveName)) == 0;
}

u32 typeCode(const char (&type)[5]) {
  return (static_cast<u32>(static_cast<u8>(type[0])) << 24) | (static_cast<u32>(static_cast<u8>(type[1])) << 16) |
         (static_cast<u32>(static_cast<u8>(type[2])) << 8) | static_cast<u32>(static_cast<u8>(type[3]));
}

// The name of a nested archive's slot: the file name without its last four characters.
void nestedSlotName(const char* file, char* out, size_t outSize) {
  size_t length = std::strlen(file);
  length = length > 4 ? length - 4 : 0;
  if (length >= outSize) {
    length = outSize - 1;
  }
  std::memcpy(out, file, length);
  out[length] = '\0';
}

const char* fileName(const JKRArchive* archive, const JKRArchive::SDIFileEntry& entry) {
  return archive->getStringTable() + entry.getNameOffset();
}

// A heap's size inside its parent when the parent is an expanding heap, else -1; never below 0.
s32 sizeInParent(JKRHeap* heap) {
  if (heap == nullptr) {
    return 0;
  }
  JKRHeap* parent = heap->getParent();
  if (parent == nullptr || parent->getHeapType() != JKRExpHeap::kType) {
    return 0;
  }
  const s32 size = parent->getSize(heap);
  return size < 0 ? 0 : size;
}

}  // namespace d_resorce

dRes_info_c::~dRes_info_c() { deleteArchiveRes(); }

int dRes_info_c::set(const char* name, const char* path, u8 direction, JKRHeap* heap) {
  if (path[0] != '\0') {
    char fullPath[40];
    std::snprintf(fullPath, sizeof(fullPath), "%s%s.arc", path, name);
    mDMCommand = mDoDvdThd_mountArchive_c::create(fullPath, direction, heap);
    if (mDMCommand == nullptr) {
      return 0;
    }
  }
  // At most ten characters, unterminated when the name fills the field.
  const size_t length = strnlen(name, sizeof(mArchiveName));
  std::memset(mArchiveName, 0, sizeof(mArchiveName));
  std::memcpy(mArchiveName, name, length);
  mDataHeap = heap;
  return 1;
}

int dRes_info_c::setRes() {
  if (mArchive != nullptr) {
    return 0;
  }
  if (mDMCommand == nullptr) {
    return -1;
  }
  if (!mDMCommand->sync()) {
    return 1;
  }
  mArchive = mDMCommand->getArchive();
  mDataHeap = mDMCommand->mHeap != nullptr ? mDMCommand->mHeap : mDataHeap;
  jkrDelete(mDMCommand);
  mDMCommand = nullptr;
  if (mArchive == nullptr) {
    OSReport_Error("<%.10s.arc> setRes: archive mount error !!\n", mArchiveName);
    return -1;
  }
  int result;
  if (mDataHeap != nullptr) {
    mDataHeap->lock();
    mResHeap = mDoExt_createSolidHeapToCurrent(0, mDataHeap, 32);
    if (mResHeap == nullptr) {
      mDataHeap->unlock();
      OSReport_Error("<%.10s.arc> mDMCommandsetRes: can't alloc memory\n", mArchiveName);
      return -1;
    }
    mResHeap->setNamef("Resource (%.10s)", mArchiveName);
    result = loadResource();
    mDoExt_restoreCurrentHeap();
    mDoExt_adjustSolidHeap(mResHeap);
    mDataHeap->unlock();
  } else {
    mResHeap = mDoExt_createSolidHeapFromGameToCurrent(0, 32);
    if (mResHeap == nullptr) {
      OSReport_Error("<%.10s.arc> mDMCommandsetRes: can't alloc memory\n", mArchiveName);
      return -1;
    }
    mResHeap->setNamef("Resource (%.10s)", mArchiveName);
    result = loadResource();
    mDoExt_restoreCurrentHeap();
    mDoExt_adjustSolidHeap(mResHeap);
  }
  if (result < 0) {
    return -1;
  }
  DCStoreRangeNoSync(mResHeap->getStartAddr(), mResHeap->getSize());
  mResHeap->setNamef("Arc %.27s", mArchiveName);
  return 0;
}

int dRes_info_c::loadResource() {
  const u32 fileCount = mArchive->getFileCount();
  mRes = static_cast<void**>(JKRHeap::alloc(fileCount * sizeof(void*) + sizeof(void*), 0, nullptr));
  if (mRes == nullptr) {
    OSReport_Error("<%.10s.arc> setRes: res pointer buffer nothing !!\n", mArchiveName);
    return -1;
  }
  std::memset(mRes, 0, fileCount * sizeof(void*) + sizeof(void*));
  const JKRArchive::SDIDirEntry* nodes = mArchive->getDirEntries();
  const JKRArchive::SDIFileEntry* files = mArchive->getFileEntries();
  for (u32 n = 0; n < mArchive->getNodeCount(); ++n) {
    const u32 type = nodes[n].getType();
    const u32 first = nodes[n].getFirstFileIndex();
    const u32 entries = nodes[n].getNumEntries();
    if (first > fileCount || entries > fileCount - first) {
      return -1;
    }
    for (u32 i = first; i < first + entries; ++i) {
      const JKRArchive::SDIFileEntry& entry = files[i];
      if (!entry.isFile()) {
        continue;
      }
      const char* name = d_resorce::fileName(mArchive, entry);
      void* res = mArchive->getIdxResource(i);
      if (res == nullptr) {
        OSReport_Error("<%s> res == NULL !!\n", name);
        continue;
      }
      d_resorce::resLog.debug("Loading Resource: {} (Size: {})", name, entry.getSize());
      if (type == d_resorce::typeCode("ARC ")) {
        char slot[16];
        d_resorce::nestedSlotName(name, slot, sizeof(slot));
        g_dComIfG_gameInfo.mResControl.setObjectRes(slot, res, entry.getSize(), nullptr);
      }
      if (type == d_resorce::typeCode("DZB ")) {
        // A refused image stays as loaded; building a mesh from it fails its check.
        cBgS::ConvDzb(res, mArchive->getExpandedResSize(res), name);
      }
      // Models, animations and clusters stay as their file images until their loaders exist.
      mRes[i] = res;
    }
  }
  return 0;
}

void dRes_info_c::deleteArchiveRes() {
  if (vesk::IsRunning) {
    if (mDMCommand != nullptr) {
      jkrDelete(mDMCommand);
      mDMCommand = nullptr;
    } else if (mArchive != nullptr) {
      const JKRArchive::SDIDirEntry* nodes = mArchive->getDirEntries();
      const JKRArchive::SDIFileEntry* files = mArchive->getFileEntries();
      const u32 fileCount = mArchive->getFileCount();
      for (u32 n = 0; n < mArchive->getNodeCount(); ++n) {
        if (nodes[n].getType() != d_resorce::typeCode("ARC ")) {
          continue;
        }
        const u32 first = nodes[n].getFirstFileIndex();
        for (u32 i = first; i < fileCount && i < first + nodes[n].getNumEntries(); ++i) {
          if (files[i].isFile()) {
            char slot[16];
            d_resorce::nestedSlotName(d_resorce::fileName(mArchive, files[i]), slot, sizeof(slot));
            dRes_control_c::deleteRes(slot, g_dComIfG_gameInfo.mResControl.mObjectInfo,
                                      dRes_control_c::OBJECT_INFO_MAX);
          }
        }
      }
      if (mResHeap != nullptr) {
        mDoExt_destroySolidHeap(mResHeap);
      }
      mArchive->unmount();
    }
  }
  mDMCommand = nullptr;
  mArchive = nullptr;
  mResHeap = nullptr;
  mDataHeap = nullptr;
  mRes = nullptr;
  mCount = 0;
  std::memset(mArchiveName, 0, sizeof(mArchiveName));
}

void dRes_info_c::dump_long(int index) const {
  JKRHeap* archiveHeap = nullptr;
  if (mArchive != nullptr && mArchive->getMountMode() == JKRArchive::MOUNT_MEM) {
    archiveHeap = JKRHeap::findFromRoot(mArchive);
  }
  JUTReportConsole_f("%2d %08x %08x %08x(%6x) %08x(%5x) %08x %3d %.10s\n", index,
              static_cast<u32>(reinterpret_cast<uintptr_t>(mDMCommand)),
              static_cast<u32>(reinterpret_cast<uintptr_t>(mArchive)),
              static_cast<u32>(reinterpret_cast<uintptr_t>(archiveHeap)), d_resorce::sizeInParent(archiveHeap),
              static_cast<u32>(reinterpret_cast<uintptr_t>(mResHeap)), d_resorce::sizeInParent(mResHeap),
              static_cast<u32>(reinterpret_cast<uintptr_t>(mRes)), mCount, mArchiveName);
}

int dRes_control_c::setRes(const char* name, dRes_info_c* table, int count, const char* path, u8 direction,
                           JKRHeap* heap) {
  dRes_info_c* info = getResInfo(name, table, count);
  if (info != nullptr) {
    info->incCount();
    return 1;
  }
  info = newResInfo(table, count);
  if (info == nullptr) {
    OSReport_Error("<%s.arc> dRes_control_c::setRes: 空きリソース情報ポインタがありません\n", name);
    return 0;
  }
  if (info->set(name, path, direction, heap) == 0) {
    OSReport_Error("<%s.arc> dRes_control_c::setRes: res info set error !!\n", name);
    info->deleteArchiveRes();
    return 0;
  }
  info->mCount = 1;
  return 1;
}

int dRes_control_c::syncRes(const char* name, dRes_info_c* table, int count) {
  dRes_info_c* info = getResInfo(name, table, count);
  return info == nullptr ? -1 : info->setRes();
}

bool dRes_control_c::syncAllRes(dRes_info_c* table, int count) {
  for (int i = 0; i < count; ++i) {
    if (table[i].mDMCommand != nullptr && table[i].setRes() > 0) {
      return true;
    }
  }
  return false;
}

int dRes_control_c::deleteRes(const char* name, dRes_info_c* table, int count) {
  dRes_info_c* info = getResInfo(name, table, count);
  if (info == nullptr) {
    return 0;
  }
  if (info->decCount() <= 0) {
    info->deleteArchiveRes();
  }
  return 1;
}

dRes_info_c* dRes_control_c::getResInfo(const char* name, dRes_info_c* table, int count) {
  for (int i = 0; i < count; ++i) {
    if (table[i].getCount() != 0 && d_resorce::slotNameIs(table[i], name)) {
      return &table[i];
    }
  }
  return nullptr;
}

dRes_info_c* dRes_control_c::newResInfo(dRes_info_c* table, int count) {
  for (int i = 0; i < count; ++i) {
    if (table[i].getCount() == 0) {
      table[i].deleteArchiveRes();
      return &table[i];
    }
  }
  return nullptr;
}

dRes_info_c* dRes_control_c::getResInfoLoaded(const char* name, dRes_info_c* table, int count) {
  dRes_info_c* info = getResInfo(name, table, count);
  if (info != nullptr && !info->isLoaded()) {
    OSReport_Error("<%s.arc> getRes: res during reading !!\n", name);
    return nullptr;
  }
  return info;
}

void* dRes_control_c::getRes(const char* name, const char* file, dRes_info_c* table, int count) {
  dRes_info_c* info = getResInfoLoaded(name, table, count);
  if (info == nullptr || info->mRes == nullptr) {
    return nullptr;
  }
  JKRArchive* archive = info->getArchive();
  const JKRArchive::SDIFileEntry* files = archive->getFileEntries();
  for (u32 i = 0; i < archive->getFileCount(); ++i) {
    if (files[i].isFile() && std::strcmp(d_resorce::fileName(archive, files[i]), file) == 0) {
      return info->mRes[i];
    }
  }
  return nullptr;
}

void* dRes_control_c::getRes(const char* name, s32 index, dRes_info_c* table, int count) {
  dRes_info_c* info = getResInfoLoaded(name, table, count);
  if (info == nullptr || info->mRes == nullptr) {
    return nullptr;
  }
  const s32 fileCount = static_cast<s32>(info->getArchive()->getFileCount());
  if (index < 0 || index >= fileCount) {
    OSReport_Error("<%s.arc> getRes: res index over !! index=%d count=%d\n", name, index, fileCount);
    return nullptr;
  }
  return info->mRes[index];
}

void* dRes_control_c::getIDRes(const char* name, u16 id, dRes_info_c* table, int count) {
  dRes_info_c* info = getResInfoLoaded(name, table, count);
  if (info == nullptr || info->mRes == nullptr) {
    return nullptr;
  }
  const JKRArchive::SDIFileEntry* entry = info->getArchive()->findIdResource(id);
  if (entry == nullptr) {
    return nullptr;
  }
  return getRes(name, static_cast<s32>(info->getArchive()->entryIndex(entry)), table, count);
}

void dRes_control_c::dump(dRes_info_c* table, int count) {
  JUTReportConsole_f("dRes_info_c::dump %08x %d\n", static_cast<u32>(reinterpret_cast<uintptr_t>(table)), count);
  JUTReportConsole_f("No ArchiveSize(KB) SolidHeapSize(KB) Cnt ArchiveName\n");
  s32 archiveTotal = 0;
  s32 heapTotal = 0;
  for (int i = 0; i < count; ++i) {
    const dRes_info_c& info = table[i];
    if (info.getCount() == 0) {
      continue;
    }
    JKRHeap* archiveHeap = nullptr;
    if (info.mArchive != nullptr && info.mArchive->getMountMode() == JKRArchive::MOUNT_MEM) {
      archiveHeap = JKRHeap::findFromRoot(info.mArchive);
    }
    const s32 archiveSize = d_resorce::sizeInParent(archiveHeap);
    const s32 heapSize = d_resorce::sizeInParent(info.mResHeap);
    archiveTotal += archiveSize;
    heapTotal += heapSize;
    JUTReportConsole_f("%2d %6.1f %6x %6.1f %6x %3d %.10s\n", i, archiveSize / 1024.0, archiveSize, heapSize / 1024.0,
                heapSize, info.getCount(), info.mArchiveName);
  }
  JUTReportConsole_f("----------------------------------------------\n   %6.1f %6x %6.1f %6x   Total\n\n",
              archiveTotal / 1024.0, archiveTotal, heapTotal / 1024.0, heapTotal);
  JUTReportConsole_f("dRes_info_c::dump_long %08x %d\n", static_cast<u32>(reinterpret_cast<uintptr_t>(table)), count);
  JUTReportConsole_f("No Command Archive  ArcHeader(size) SolidHeap(size) Resource Cnt ArchiveName\n");
  for (int i = 0; i < count; ++i) {
    if (table[i].getCount() != 0) {
      table[i].dump_long(i);
    }
  }
}

int dRes_control_c::setObjectRes(const char* name, void* data, u32 size, JKRHeap* heap) {
  if (setRes(name, mObjectInfo, OBJECT_INFO_MAX, "", 1, heap) == 0) {
    return 0;
  }
  dRes_info_c* info = getResInfo(name, mObjectInfo, OBJECT_INFO_MAX);
  if (info == nullptr) {
    return 0;
  }
  // A second registration keeps the archive already loaded: its count was raised above.
  if (info->isLoaded()) {
    return 1;
  }
  char path[64];
  std::snprintf(path, sizeof(path), "/res/Object/%s.arc", name);
  const vesk::avhd::HdArchiveBytes hd = vesk::avhd::try_load_hd_archive(path);
  if (hd.present) {
    OSReport("[AVHD] setObjectRes redirect: %s -> HD (%llu bytes)\n", name,
             static_cast<unsigned long long>(hd.size));
    data = const_cast<void*>(hd.data);
    size = static_cast<u32>(hd.size);
  }
  auto* archive = new JKRMemArchive(data, size, JKRMEMBREAK_FLAG_UNKNOWN0);
  if (archive == nullptr || !archive->isMounted()) {
    delete archive;
    return 0;
  }
  info->mArchive = archive;
  info->mDataHeap = heap;
  return info->loadResource() < 0 ? 0 : 1;
}

int dRes_control_c::setStageRes(const char* name, JKRHeap* heap) {
  char path[20];
  std::snprintf(path, sizeof(path), "/res/Stage/%s/", g_dComIfG_gameInfo.play.mStartStage.getName());
  return setRes(name, mStageInfo, STAGE_INFO_MAX, path, 1, heap);
}

int dRes_control_c::getObjectResName2Index(const char* name, const char* file) {
  dRes_info_c* info = getResInfo(name, mObjectInfo, OBJECT_INFO_MAX);
  if (info == nullptr || info->getArchive() == nullptr) {
    return -1;
  }
  JKRArchive* archive = info->getArchive();
  const JKRArchive::SDIFileEntry* files = archive->getFileEntries();
  for (u32 i = 0; i < archive->getFileCount(); ++i) {
    if (files[i].isFile() && std::strcmp(d_resorce::fileName(archive, files[i]), file) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void dRes_control_c::dump() {
  JUTReportConsole_f("\ndRes_control_c::dump mObjectInfo\n");
  dump(mObjectInfo, OBJECT_INFO_MAX);
  JUTReportConsole_f("\ndRes_control_c::dump mStageInfo\n");
  dump(mStageInfo, STAGE_INFO_MAX);
}
