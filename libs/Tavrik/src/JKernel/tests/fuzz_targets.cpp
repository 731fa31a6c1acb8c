#include "fuzz_targets.hpp"

#include <cstring>
#include <vector>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRFileFinder.h"
#include "JKernel/JKRMemArchive.h"
#include "testing/heap_arena.hpp"

namespace jkernel_fuzz {
namespace {

JKRHeap* fuzz_heap() {
  static JKRHeap* heap = [] {
    testing_support::root_heap();
    JKRExpHeap* created = JKRExpHeap::create(0x400000, JKRHeap::getRootHeap(), false);
    created->setName("fuzz");
    return static_cast<JKRHeap*>(created);
  }();
  return heap;
}

constexpr size_t kMaxInput = 0x40000;

void walk_lookups(JKRArchive* archive) {
  const u32 files = archive->getFileCount();
  for (u32 i = 0; i < files && i < 256; ++i) {
    JKRArchive::SDirEntry entry{};
    archive->getDirEntry(&entry, i);
    archive->getFileAttribute(i);
    if (void* data = archive->getIdxResource(i)) {
      archive->getResSize(data);
      archive->getExpandedResSize(data);
      archive->findPtrResource(data);
    }
    archive->findIdResource(static_cast<u16>(i));
  }
  archive->countResource();
  const char* paths[] = {"/", "a", "/a/b", "x/../y", "./z", ""};
  for (const char* path : paths) {
    archive->getResource(path);
    archive->countFile(path);
    archive->findNameResource(path);
    if (JKRFileFinder* finder = archive->getFirstFile(path)) {
      for (int steps = 0; finder->isAvailable() && steps < 512; ++steps) {
        finder->findNextFile();
      }
      jkrDelete(finder);
    }
  }
  u8 small[64];
  archive->readIdxResource(small, sizeof(small), 0);
  archive->getResource(0x54455854u, "a");  // "TEXT"
  if (const JKRArchive::SDIDirEntry* nodes = archive->getDirEntries()) {
    archive->findTypeResource(nodes[0].getType(), "a");
  }
}

}  // namespace

int archive(const uint8_t* data, size_t size) {
  if (size > kMaxInput) {
    return 0;
  }
  JKRHeap* heap = fuzz_heap();
  const u32 length = static_cast<u32>(size);
  auto* buffer = static_cast<u8*>(JKRHeap::alloc(length != 0 ? length : 1, 32, heap));
  if (buffer == nullptr) {
    return 0;
  }
  if (length != 0) {
    std::memcpy(buffer, data, length);
  }
  auto* archive = new (JKR_HEAP_TOKEN, heap, 0) JKRMemArchive(buffer, length, JKRMEMBREAK_FLAG_UNKNOWN0);
  if (archive != nullptr) {
    if (archive->isMounted()) {
      walk_lookups(archive);
    }
    jkrDelete(archive);
  }
  JKRHeap::free(buffer, heap);
  return 0;
}

int decoder(const uint8_t* data, size_t size) {
  if (size > kMaxInput) {
    return 0;
  }
  std::vector<u8> source(data, data + size);
  std::vector<u8> out(0x10000);
  const u32 length = static_cast<u32>(source.size());
  JKRDecomp::decode(source.data(), length, out.data(), static_cast<u32>(out.size()), 0);
  JKRDecomp::decode(source.data(), length, out.data(), 100, 7);
  if (length >= 4) {
    JKRDecomp::checkCompressed(source.data(), length);
  }
  return 0;
}

}  // namespace jkernel_fuzz
