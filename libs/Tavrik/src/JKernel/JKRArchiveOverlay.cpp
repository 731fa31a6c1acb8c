// Loose files that stand in for archive members: "<archive path without .arc>/<member path>".
#include <cstring>
#include <new>
#include <vector>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRArchiveLookup.h"
#include "JKernel/JKRByteOrder.h"
#include "narwick/dvd.h"

std::atomic<u64> JKRArchive::sArcOverlayGeneration{0};

namespace {

constexpr std::align_val_t kOverlayAlignment{8};

void* overlay_alloc(u32 size) { return ::operator new(size, kOverlayAlignment, std::nothrow); }

void overlay_free(void* block) { ::operator delete(block, kOverlayAlignment); }

}  // namespace

void JKRArchive::notifyOverlayFilesChanged() { sArcOverlayGeneration.fetch_add(1); }

bool JKRArchive::mayHaveLooseFiles() {
  if (mLookup == nullptr || !buildArcOverlaysPath()) {
    return true;
  }
  const u64 generation = sArcOverlayGeneration.load();
  if (mLookup->looseGeneration != generation) {
    // Every loose file of the archive lies below its folder: without the folder there is none.
    const std::string folder = mArcOverlaysPath.substr(0, mArcOverlaysPath.size() - 1);
    mLookup->looseFolder = DVDConvertPathToEntrynum(folder.c_str()) >= 0;
    mLookup->looseGeneration = generation;
  }
  return mLookup->looseFolder;
}

bool JKRArchive::buildArcOverlaysPath() {
  if (mArcOverlaysPathBuilt) {
    return !mArcOverlaysPath.empty();
  }
  mArcOverlaysPathBuilt = true;
  if (mEntryNum < 0) {
    return false;
  }
  char path[1024] = {};
  if (DVDConvertEntrynumToPath(mEntryNum, path, sizeof(path)) == FALSE) {
    return false;
  }
  path[sizeof(path) - 1] = '\0';
  const size_t length = std::strlen(path);
  if (length < 4 || std::strcmp(path + length - 4, ".arc") != 0) {
    return false;
  }
  mArcOverlaysPath.assign(path, length - 4);
  mArcOverlaysPath += '/';
  return true;
}

void JKRArchive::addNodePaths(u32 nodeIndex, const std::string& prefix, u32 depth) {
  // A directory part whose directories name their ancestors would never end; no real tree is deeper
  // than its number of nodes.
  if (depth > mNodeCount) {
    return;
  }
  SDIDirEntry* node = nodeAt(nodeIndex);
  u32 first;
  u32 count;
  if (node == nullptr || !nodeEntries(node, &first, &count)) {
    return;
  }
  for (u32 i = first; i < first + count; ++i) {
    const SDIFileEntry& entry = mFiles[i];
    const char* name = getName(entry.getNameOffset());
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      continue;
    }
    if (entry.isDirectory()) {
      addNodePaths(entry.getDataOffset(), prefix + name + "/", depth + 1);
    } else {
      mIndexToPathMap[entry.getIndex()] = prefix + name;
    }
  }
}

void JKRArchive::buildIndexToPathMap() {
  if (mNodes == nullptr) {
    return;
  }
  addNodePaths(0, std::string(getName(mNodes[0].getNameOffset())) + "/", 0);
}

bool JKRArchive::getOverlayPath(const SDIFileEntry* entry, std::string& out) {
  if (entry == nullptr || !buildArcOverlaysPath()) {
    return false;
  }
  if (mIndexToPathMap.empty()) {
    buildIndexToPathMap();
  }
  auto found = mIndexToPathMap.find(entry->getIndex());
  if (found == mIndexToPathMap.end()) {
    return false;
  }
  out = mArcOverlaysPath + found->second;
  return true;
}

void* JKRArchive::getActiveOverlayData(const SDIFileEntry* entry, u32* outLength) {
  if (entry == nullptr) {
    return nullptr;
  }
  auto active = mActiveOverlays.find(entry->getIndex());
  if (active == mActiveOverlays.end()) {
    return nullptr;
  }
  auto resource = mOverlayResources.find(active->second);
  if (resource != mOverlayResources.end() && resource->second.generation == sArcOverlayGeneration.load()) {
    if (outLength != nullptr) {
      *outLength = resource->second.size;
    }
    return resource->first;
  }
  mActiveOverlays.erase(active);
  return nullptr;
}

void* JKRArchive::getOverlayData(const SDIFileEntry* entry, u32* outLength) {
  if (entry == nullptr) {
    return nullptr;
  }
  if (void* active = getActiveOverlayData(entry, outLength)) {
    return active;
  }
  std::string path;
  if (!mayHaveLooseFiles() || !getOverlayPath(entry, path)) {
    return nullptr;
  }
  const u64 generation = sArcOverlayGeneration.load();
  DVDFileInfo info;
  if (DVDOpen(path.c_str(), &info) == FALSE) {
    return nullptr;
  }
  const u32 length = info.fileLength;
  if (length > 0x7FFFFFE0u) {
    DVDClose(&info);
    return nullptr;
  }
  const u32 rounded = JKRRoundUp32(length);
  void* buffer = overlay_alloc(rounded != 0 ? rounded : 1);
  if (buffer == nullptr) {
    DVDClose(&info);
    return nullptr;
  }
  const s32 read = DVDReadPrio(&info, buffer, static_cast<s32>(rounded), 0, 2);
  DVDClose(&info);
  if (read < 0 || static_cast<u32>(read) != length) {
    overlay_free(buffer);
    return nullptr;
  }
  mOverlayResources[buffer] = ArcOverlayResource{entry->getIndex(), length, generation};
  mActiveOverlays[entry->getIndex()] = buffer;
  if (outLength != nullptr) {
    *outLength = length;
  }
  return buffer;
}

bool JKRArchive::copyOverlayData(void* dst, u32 dstSize, const SDIFileEntry* entry, u32* outLength) {
  u32 length = 0;
  void* data = getOverlayData(entry, &length);
  if (data == nullptr) {
    return false;
  }
  const u32 count = length < dstSize ? length : dstSize;
  if (count != 0) {
    std::memcpy(dst, data, count);
  }
  if (outLength != nullptr) {
    *outLength = count;
  }
  return true;
}

bool JKRArchive::getOverlayResourceSize(const void* address, u32* outLength) const {
  auto found = mOverlayResources.find(const_cast<void*>(address));
  if (found == mOverlayResources.end()) {
    return false;
  }
  if (outLength != nullptr) {
    *outLength = found->second.size;
  }
  return true;
}

bool JKRArchive::getOverlayFileSize(const SDIFileEntry* entry, u32* outLength) {
  if (entry == nullptr) {
    return false;
  }
  u32 length = 0;
  if (getActiveOverlayData(entry, &length) != nullptr) {
    if (outLength != nullptr) {
      *outLength = length;
    }
    return true;
  }
  std::string path;
  if (!mayHaveLooseFiles() || !getOverlayPath(entry, path)) {
    return false;
  }
  DVDFileInfo info;
  if (DVDOpen(path.c_str(), &info) == FALSE) {
    return false;
  }
  if (outLength != nullptr) {
    *outLength = info.fileLength;
  }
  DVDClose(&info);
  return true;
}

bool JKRArchive::removeOverlayResource(void* address, bool free) {
  auto found = mOverlayResources.find(address);
  if (found == mOverlayResources.end()) {
    return false;
  }
  auto active = mActiveOverlays.find(found->second.index);
  if (active != mActiveOverlays.end() && active->second == address) {
    mActiveOverlays.erase(active);
  }
  if (free) {
    overlay_free(address);
  }
  mOverlayResources.erase(found);
  return true;
}

void JKRArchive::removeAllOverlayResources() {
  mActiveOverlays.clear();
  for (auto& [buffer, record] : mOverlayResources) {
    overlay_free(buffer);
  }
  mOverlayResources.clear();
}
