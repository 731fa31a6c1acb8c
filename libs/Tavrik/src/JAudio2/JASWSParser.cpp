#include "JAudio2/JASWSParser.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "JAudio2/JASBasicWaveBank.h"
#include "JAudio2/JASByteReader.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASSimpleWaveBank.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"

u32 JASWSParser::sUsedHeapSize = 0;

namespace jas_ws_parser {

constexpr size_t kNameLength = 112;

// A size that keeps every read of an unbounded image inside the address space.
size_t unboundedSize(const void* data) { return SIZE_MAX - reinterpret_cast<uintptr_t>(data); }

JKRHeap* heapOrDram(JKRHeap* heap) { return heap != nullptr ? heap : JASDram; }

// The offset of a group's control record and of its archive record.
bool groupRecords(const JASByteReader& in, u32 group, u32* ctrl, u32* archive) {
  u32 ctrlGroup = 0, archiveBank = 0, scene = 0;
  if (!in.u32At(0x14, &ctrlGroup) || !in.u32At(0x10, &archiveBank)) {
    return false;
  }
  return in.u32At(size_t(ctrlGroup) + 0x0C + 4 * size_t(group), &scene) && in.u32At(size_t(scene) + 0x0C, ctrl) &&
         in.u32At(size_t(archiveBank) + 0x08 + 4 * size_t(group), archive);
}

bool waveNumber(const JASByteReader& in, u32 ctrl, u32 i, u32* number) {
  u32 record = 0;
  return in.u32At(size_t(ctrl) + 0x08 + 4 * size_t(i), &record) && in.u32At(record, number);
}

// A wave that can be played here: known format, loop inside the samples, data inside the archive file.
bool readWave(const JASByteReader& in, u32 archive, u32 i, u32 fileSize, JASWaveInfo* info) {
  u32 at, loop = 0;
  if (!in.u32At(size_t(archive) + 0x74 + 4 * size_t(i), &at) || !in.has(at, 0x24)) {
    return false;
  }
  u16 predictor0 = 0, predictor1 = 0;
  in.u8At(at + 1, &info->mFormat);
  in.u8At(at + 2, &info->mBaseKey);
  in.f32At(size_t(at) + 0x04, &info->mSampleRate);
  in.u32At(size_t(at) + 0x08, &info->mOffset);
  in.u32At(size_t(at) + 0x0C, &info->mSize);
  in.u32At(size_t(at) + 0x10, &loop);
  in.u32At(size_t(at) + 0x14, &info->mLoopStart);
  in.u32At(size_t(at) + 0x18, &info->mLoopEnd);
  in.u32At(size_t(at) + 0x1C, &info->mSampleCount);
  in.u16At(size_t(at) + 0x20, &predictor0);
  in.u16At(size_t(at) + 0x22, &predictor1);
  info->mLoop = loop != 0 ? 0xFF : 0;
  info->mPredictor[0] = static_cast<s16>(predictor0);
  info->mPredictor[1] = static_cast<s16>(predictor1);
  info->mLoaded = &JASWaveInfo::one;
  if (info->mFormat != 0 && info->mFormat != 3) {
    return false;
  }
  if (info->mLoopStart > info->mSampleCount || info->mLoopEnd > info->mSampleCount) {
    return false;
  }
  return u64(info->mOffset) + info->mSize <= fileSize;
}

// The archive's name, zero-terminated within its 112 bytes.
bool archiveName(const JASByteReader& in, u32 archive, char* name) {
  if (!in.has(archive, kNameLength)) {
    return false;
  }
  const u8* bytes = in.bytes() + archive;
  if (std::memchr(bytes, 0, kNameLength) == nullptr) {
    return false;
  }
  std::memcpy(name, bytes, kNameLength);
  return true;
}

bool nameArchive(const JASByteReader& in, u32 archive, JASWaveArc* arc) {
  char name[kNameLength];
  if (!archiveName(in, archive, name)) {
    return false;
  }
  arc->setFileName(name);
  return true;
}

void countUsed(JKRHeap* heap, s32 freeBefore) { JASWSParser::sUsedHeapSize += freeBefore - heap->getFreeSize(); }

}  // namespace jas_ws_parser

u32 JASWSParser::getGroupCount(const void* data) { return getGroupCount(data, jas_ws_parser::unboundedSize(data)); }

u32 JASWSParser::getGroupCount(const void* data, size_t size) {
  const JASByteReader in(data, size);
  u32 ctrlGroup = 0, count = 0;
  if (!in.u32At(0x14, &ctrlGroup) || !in.u32At(size_t(ctrlGroup) + 0x08, &count)) {
    return 0;
  }
  return count;
}

JASWaveBank* JASWSParser::createWaveBank(const void* data, JKRHeap* heap) {
  return createWaveBank(data, jas_ws_parser::unboundedSize(data), heap);
}

JASWaveBank* JASWSParser::createWaveBank(const void* data, size_t size, JKRHeap* heap) {
  if (getGroupCount(data, size) == 1) {
    return createSimpleWaveBank(data, size, heap);
  }
  return createBasicWaveBank(data, size, heap);
}

JASSimpleWaveBank* JASWSParser::createSimpleWaveBank(const void* data, size_t size, JKRHeap* heap) {
  using namespace jas_ws_parser;
  heap = heapOrDram(heap);
  if (heap == nullptr) {
    return nullptr;
  }
  const JASByteReader in(data, size);
  const s32 freeBefore = heap->getFreeSize();
  u32 number = 0, ctrl = 0, archive = 0, count = 0;
  if (getGroupCount(data, size) != 1 || !in.u32At(0x08, &number) || !groupRecords(in, 0, &ctrl, &archive) ||
      !in.u32At(size_t(ctrl) + 0x04, &count) || !in.has(size_t(ctrl) + 0x08, 4 * size_t(count))) {
    return nullptr;
  }
  u32 highest = 0;
  for (u32 i = 0; i < count; ++i) {
    u32 wave = 0;
    if (!waveNumber(in, ctrl, i, &wave)) {
      return nullptr;
    }
    highest = (wave & 0xFFFF) > highest ? (wave & 0xFFFF) : highest;
  }
  auto* bank = new (JKR_HEAP_TOKEN, heap, 0) JASSimpleWaveBank();
  if (bank == nullptr) {
    return nullptr;
  }
  bank->mNumber = number;
  bank->setWaveTableSize(highest + 1, heap);
  nameArchive(in, archive, bank);
  for (u32 i = 0; i < count; ++i) {
    u32 wave = 0;
    JASWaveInfo info;
    waveNumber(in, ctrl, i, &wave);
    if (readWave(in, archive, i, bank->getFileSize(), &info)) {
      bank->setWaveInfo(wave & 0xFFFF, info);
    }
  }
  countUsed(heap, freeBefore);
  return bank;
}

JASBasicWaveBank* JASWSParser::createBasicWaveBank(const void* data, size_t size, JKRHeap* heap) {
  using namespace jas_ws_parser;
  heap = heapOrDram(heap);
  if (heap == nullptr) {
    return nullptr;
  }
  const JASByteReader in(data, size);
  const s32 freeBefore = heap->getFreeSize();
  const u32 groups = getGroupCount(data, size);
  u32 number = 0, tableSize = 0, ctrlGroup = 0, archiveBank = 0;
  if (!in.u32At(0x08, &number) || !in.u32At(0x0C, &tableSize) || !in.u32At(0x10, &archiveBank) ||
      !in.u32At(0x14, &ctrlGroup) || !in.has(size_t(ctrlGroup) + 0x0C, 4 * size_t(groups)) ||
      !in.has(size_t(archiveBank) + 0x08, 4 * size_t(groups)) || groups > 0xFFFF) {
    return nullptr;
  }
  auto* bank = new (JKR_HEAP_TOKEN, heap, 0) JASBasicWaveBank();
  if (bank == nullptr) {
    return nullptr;
  }
  bank->mNumber = number;
  bank->setGroupCount(groups, heap);
  bank->setWaveTableSize(tableSize > 0xFFFF ? 0xFFFF : tableSize, heap);
  for (u32 g = 0; g < bank->getArcCount(); ++g) {
    JASBasicWaveBank::TWaveGroup* group = bank->getWaveGroup(static_cast<int>(g));
    u32 ctrl = 0, archive = 0, count = 0;
    if (!groupRecords(in, g, &ctrl, &archive) || !in.u32At(size_t(ctrl) + 0x04, &count) ||
        !in.has(size_t(ctrl) + 0x08, 4 * size_t(count)) || count > 0xFFFF) {
      continue;
    }
    nameArchive(in, archive, group);
    group->setWaveCount(count, heap);
    for (u32 i = 0; i < group->getWaveCount(); ++i) {
      u32 wave = 0;
      JASWaveInfo info;
      if (waveNumber(in, ctrl, i, &wave) && readWave(in, archive, i, group->getFileSize(), &info)) {
        bank->setWaveInfo(group, static_cast<int>(i), static_cast<u16>(wave), info);
      }
    }
  }
  countUsed(heap, freeBefore);
  return bank;
}
