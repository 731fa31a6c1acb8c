#include "Q4AudioLib/Q4AudioArcLoader.h"

#include "JAudio2/JAUSectionHeap.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4FxLineMgr.h"

bool Q4AudioArcLoader::readCommandMore(u32 tag) {
  constexpr u32 kBfca = 0x62666361;  // "bfca"
  if (tag != kBfca) {
    return false;
  }
  u32 offset = 0;
  if (!readU32_(4, &offset)) {
    return false;
  }
  u32 size = 0;
  if (const void* data = dataAt_(offset, &size)) {
    readBFCA(data, size);
  }
  return advance_(8);
}

void Q4AudioArcLoader::readBFCA(const void* data, u32 size) {
  JAUSectionHeap* sectionHeap = mSection != nullptr ? mSection->getSectionHeap() : nullptr;
  JKRHeap* heap = nullptr;
  if (sectionHeap != nullptr) {
    JAUSection* open = sectionHeap->getOpenSection();
    if (open != nullptr && open->isBuilding()) {
      heap = sectionHeap->getHeap();
    }
  }
  JKRHeap* mountHeap = heap != nullptr ? heap : JKRHeap::getCurrentHeap();
  // The bytes stay the caller's; the archive reads them in place, bounded by what the image holds.
  auto* archive = new (JKR_HEAP_TOKEN, mountHeap, 4)
      JKRMemArchive(const_cast<void*>(data), size, JKRMEMBREAK_FLAG_UNKNOWN0);
  if (archive == nullptr) {
    return;
  }
  if (archive->getMountMode() == JKRArchive::UNKNOWN_MOUNT_MODE) {
    jkrDelete(archive);
    return;
  }
  if (Q4FxLineMgr* fx = Q4FxLineMgr::getInstance()) {
    fx->initDataArc(archive, heap);
  }
  archive->unmount();
}
