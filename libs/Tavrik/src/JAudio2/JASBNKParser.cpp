#include "JAudio2/JASBNKParser.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "JAudio2/JASBank.h"
#include "JAudio2/JASBasicInst.h"
#include "JAudio2/JASByteReader.h"
#include "JAudio2/JASDrumSet.h"
#include "JAudio2/JASKernel.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"

u32 JASBNKParser::sUsedHeapSize = 0;

namespace jas_bnk_parser {

using Point = JASOscillator::Point;
using OscData = JASOscillator::Data;

constexpr size_t kPointSize = 6;
constexpr s16 kLastCurveMode = 10;
constexpr s16 kModeJump = 13;
constexpr s16 kModeEnd = 15;

u32 fourCC(const char* tag) {
  return (u32(u8(tag[0])) << 24) | (u32(u8(tag[1])) << 16) | (u32(u8(tag[2])) << 8) | u32(u8(tag[3]));
}

s16 be16(const u8* bytes) { return static_cast<s16>((bytes[0] << 8) | bytes[1]); }

// Points from bytes up to and including the first whose mode ends a table, at most avail bytes. Zero when
// no end lies inside; a closing jump must land inside the table.
size_t tablePoints(const u8* bytes, size_t avail) {
  for (size_t n = 0; (n + 1) * kPointSize <= avail; ++n) {
    const s16 mode = be16(bytes + n * kPointSize);
    if (mode > kLastCurveMode) {
      if (mode == kModeJump) {
        const s16 target = be16(bytes + n * kPointSize + 4);
        return target >= 0 && static_cast<size_t>(target) <= n ? n + 1 : 0;
      }
      return n + 1;
    }
  }
  return 0;
}

// A heap copy of a point table in host order; null when the table has no end inside the file.
const Point* copyTable(const JASByteReader& in, u32 at, JKRHeap* heap) {
  if (!in.has(at, 0)) {
    return nullptr;
  }
  const size_t count = tablePoints(in.bytes() + at, in.size() - at);
  if (count == 0) {
    return nullptr;
  }
  auto* points = static_cast<Point*>(heap->alloc(static_cast<u32>(count * sizeof(Point)), 2));
  if (points == nullptr) {
    return nullptr;
  }
  for (size_t i = 0; i < count; ++i) {
    const u8* p = in.bytes() + at + i * kPointSize;
    points[i] = Point{be16(p), be16(p + 2), be16(p + 4)};
  }
  return points;
}

OscData* newOsc(JKRHeap* heap) {
  auto* osc = static_cast<OscData*>(heap->alloc(sizeof(OscData), 4));
  if (osc != nullptr) {
    *osc = OscData{0, 1.0f, nullptr, nullptr, 1.0f, 0.0f};
  }
  return osc;
}

// Version 0: the oscillator record offsets each stored instrument's record names.
struct V0Build {
  const JASByteReader& in;
  JKRHeap* heap;
  JASBasicBank* bank;
  u32 oscOffsets[128][2] = {};
};

const OscData* v0Osc(V0Build& build, u32 at) {
  for (int i = 0; i < 128; ++i) {
    const auto* inst = static_cast<const JASBasicInst*>(build.bank->getInst(i));
    if (inst == nullptr) {
      continue;
    }
    if (build.oscOffsets[i][0] == at) {
      return inst->getOsc(0);
    }
    if (build.oscOffsets[i][1] == at) {
      // An empty second slot ends the search.
      if (inst->getOsc(1) == nullptr) {
        break;
      }
      return inst->getOsc(1);
    }
  }
  const JASByteReader& in = build.in;
  u8 target = 0;
  u32 attack = 0, release = 0;
  OscData* osc = newOsc(build.heap);
  if (osc == nullptr || !in.u8At(at, &target) || !in.f32At(size_t(at) + 4, &osc->mRate) ||
      !in.u32At(size_t(at) + 8, &attack) || !in.u32At(size_t(at) + 0x0C, &release) ||
      !in.f32At(size_t(at) + 0x10, &osc->mScale) || !in.f32At(size_t(at) + 0x14, &osc->mBias)) {
    return nullptr;
  }
  osc->mTarget = target;
  osc->mAttack = attack != 0 ? copyTable(in, attack, build.heap) : nullptr;
  osc->mRelease = release != 0 ? copyTable(in, release, build.heap) : nullptr;
  return osc;
}

// Wave, volume and pitch of a velocity region.
bool velRegion(const JASByteReader& in, u32 at, u16* wave, float* volume, float* pitch) {
  u32 number = 0;
  if (!in.u32At(size_t(at) + 4, &number) || !in.f32At(size_t(at) + 8, volume) ||
      !in.f32At(size_t(at) + 0x0C, pitch)) {
    return false;
  }
  *wave = static_cast<u16>(number);
  return true;
}

void v0Inst(V0Build& build, int slot, u32 at) {
  const JASByteReader& in = build.in;
  u32 osc0 = 0, osc1 = 0, regions = 0;
  float volume, pitch;
  if (!in.f32At(size_t(at) + 8, &volume) || !in.f32At(size_t(at) + 0x0C, &pitch) ||
      !in.u32At(size_t(at) + 0x10, &osc0) || !in.u32At(size_t(at) + 0x14, &osc1) ||
      !in.u32At(size_t(at) + 0x28, &regions) || !in.has(size_t(at) + 0x2C, 4 * size_t(regions))) {
    return;
  }
  auto* inst = new (JKR_HEAP_TOKEN, build.heap, 0) JASBasicInst();
  if (inst == nullptr) {
    return;
  }
  inst->mVolume = volume;
  inst->mPitch = pitch;
  if (osc0 != 0) {
    inst->setOsc(0, v0Osc(build, osc0));
  }
  if (osc1 != 0) {
    inst->setOsc(osc0 != 0 ? 1 : 0, v0Osc(build, osc1));
  }
  inst->setKeyRegionCount(regions, build.heap);
  for (u32 r = 0; r < inst->getKeyRegionCount(); ++r) {
    JASBasicInst::TKeymap* region = inst->getKeyRegion(static_cast<int>(r));
    u32 record = 0, vel = 0;
    u8 high = 0;
    if (in.u32At(size_t(at) + 0x2C + 4 * size_t(r), &record) && in.u8At(record, &high) &&
        in.u32At(size_t(record) + 8, &vel) &&
        velRegion(in, vel, &region->mWaveId, &region->mVolume, &region->mPitch)) {
      region->mHighKey = high;
    }
  }
  build.oscOffsets[slot][0] = osc0;
  build.oscOffsets[slot][1] = osc1;
  build.bank->setInst(slot, inst);
}

void v0Drums(V0Build& build, int slot, u32 at) {
  const JASByteReader& in = build.in;
  u32 tag = 0;
  if (!in.u32At(at, &tag) || !in.has(size_t(at) + 0x88, 4 * 128)) {
    return;
  }
  const bool per2 = tag == fourCC("PER2") && in.has(size_t(at) + 0x288, 128 + 2 * 128);
  auto* drums = new (JKR_HEAP_TOKEN, build.heap, 0) JASDrumSet();
  if (drums == nullptr) {
    return;
  }
  drums->newPercArray(128, build.heap);
  for (int k = 0; k < drums->getPercCount(); ++k) {
    u32 record = 0, vel = 0;
    in.u32At(size_t(at) + 0x88 + 4 * size_t(k), &record);
    if (record == 0) {
      continue;
    }
    JASDrumSet::TPerc perc;
    if (!in.f32At(record, &perc.mVolume) || !in.f32At(size_t(record) + 4, &perc.mPitch) ||
        !in.u32At(size_t(record) + 0x14, &vel) ||
        !velRegion(in, vel, &perc.mWaveId, &perc.mVelVolume, &perc.mVelPitch)) {
      continue;
    }
    if (per2) {
      u8 pan = 0;
      u16 release = 0;
      in.u8At(size_t(at) + 0x288 + size_t(k), &pan);
      in.u16At(size_t(at) + 0x308 + 2 * size_t(k), &release);
      perc.mPan = static_cast<s8>(pan) / 127.0f;
      perc.setRelease(release);
    }
    auto* stored = new (JKR_HEAP_TOKEN, build.heap, 0) JASDrumSet::TPerc(perc);
    if (stored != nullptr) {
      drums->setPerc(k, stored);
    }
  }
  build.bank->setInst(slot, drums);
}

JASBasicBank* buildV0(const JASByteReader& in, JKRHeap* heap) {
  auto* bank = new (JKR_HEAP_TOKEN, heap, 0) JASBasicBank();
  if (bank == nullptr) {
    return nullptr;
  }
  bank->newInstTable(240, heap);
  if (bank->getInstCount() != 240) {
    return nullptr;
  }
  V0Build build{in, heap, bank};
  for (int i = 0; i < 128; ++i) {
    u32 at = 0;
    if (in.u32At(0x24 + 4 * size_t(i), &at) && at != 0) {
      v0Inst(build, i, at);
    }
  }
  for (int j = 0; j < 12; ++j) {
    u32 at = 0;
    if (in.u32At(0x3B4 + 4 * size_t(j), &at) && at != 0) {
      v0Drums(build, 228 + j, at);
    }
  }
  return bank;
}

// Version 1: chunk payloads by id, inside both the stated total and the real size.
bool findChunk(const JASByteReader& in, u32 total, u32 id, u32* payload, u32* length) {
  const u64 end = total < in.size() ? total : in.size();
  u64 at = 0x20;
  while (at + 8 <= end) {
    u32 chunkId = 0, chunkSize = 0;
    in.u32At(at, &chunkId);
    in.u32At(at + 4, &chunkSize);
    if (chunkId == id) {
      if (at + 8 + chunkSize > end) {
        return false;
      }
      *payload = static_cast<u32>(at + 8);
      *length = chunkSize;
      return true;
    }
    at = (at + 8 + chunkSize + 3) & ~u64(3);
  }
  return false;
}

struct V1Build {
  const JASByteReader& in;
  JKRHeap* heap;
  const OscData* oscs = nullptr;
  u32 oscCount = 0;
};

// Skips a count word and that many words; false past the end.
bool skipWords(const JASByteReader& in, u64* at) {
  u32 count = 0;
  if (!in.u32At(*at, &count)) {
    return false;
  }
  *at += 4 + 4 * u64(count);
  return in.has(*at, 0);
}

JASInst* v1Inst(const V1Build& build, u32 at) {
  const JASByteReader& in = build.in;
  u32 oscCount = 0, regions = 0;
  if (!in.u32At(size_t(at) + 4, &oscCount) || oscCount > 2 || !in.has(size_t(at) + 8, 4 * size_t(oscCount))) {
    return nullptr;
  }
  u64 cursor = u64(at) + 8 + 4 * u64(oscCount);
  if (!skipWords(in, &cursor) || !in.u32At(cursor, &regions)) {
    return nullptr;
  }
  cursor += 4;
  auto* inst = new (JKR_HEAP_TOKEN, build.heap, 0) JASBasicInst();
  if (inst == nullptr) {
    return nullptr;
  }
  for (u32 j = 0; j < oscCount; ++j) {
    u32 index = 0;
    in.u32At(size_t(at) + 8 + 4 * size_t(j), &index);
    inst->setOsc(static_cast<int>(j), index < build.oscCount ? &build.oscs[index] : nullptr);
  }
  // Regions are read first to find where the instrument's levels follow them.
  u64 regionAt = cursor;
  for (u32 r = 0; r < regions; ++r) {
    u32 velCount = 0;
    if (!in.u32At(regionAt + 4, &velCount)) {
      return nullptr;
    }
    regionAt += 8 + 16 * u64(velCount);
    if (!in.has(regionAt, 0)) {
      return nullptr;
    }
  }
  if (!in.f32At(regionAt, &inst->mVolume) || !in.f32At(regionAt + 4, &inst->mPitch)) {
    return nullptr;
  }
  inst->setKeyRegionCount(regions, build.heap);
  for (u32 r = 0; r < inst->getKeyRegionCount(); ++r) {
    JASBasicInst::TKeymap* region = inst->getKeyRegion(static_cast<int>(r));
    u8 high = 0;
    u32 velCount = 0;
    in.u8At(cursor, &high);
    in.u32At(cursor + 4, &velCount);
    // A region without velocity regions plays nothing.
    if (velCount != 0 && velRegion(in, static_cast<u32>(cursor + 8), &region->mWaveId, &region->mVolume,
                                   &region->mPitch)) {
      region->mHighKey = high;
    }
    cursor += 8 + 16 * u64(velCount);
  }
  return inst;
}

JASInst* v1Drums(const V1Build& build, u32 at) {
  const JASByteReader& in = build.in;
  u32 count = 0;
  if (!in.u32At(size_t(at) + 4, &count) || count > 255 || !in.has(size_t(at) + 8, 4 * size_t(count))) {
    return nullptr;
  }
  auto* drums = new (JKR_HEAP_TOKEN, build.heap, 0) JASDrumSet();
  if (drums == nullptr) {
    return nullptr;
  }
  drums->newPercArray(static_cast<u8>(count), build.heap);
  for (int k = 0; k < drums->getPercCount(); ++k) {
    u32 record = 0;
    in.u32At(size_t(at) + 8 + 4 * size_t(k), &record);
    if (record == 0) {
      continue;
    }
    JASDrumSet::TPerc perc;
    u8 pan = 0;
    u16 release = 0;
    u64 cursor = u64(record) + 0x10;
    if (!in.f32At(size_t(record) + 4, &perc.mVolume) || !in.f32At(size_t(record) + 8, &perc.mPitch) ||
        !in.u8At(size_t(record) + 0x0C, &pan) || !in.u16At(size_t(record) + 0x0E, &release) ||
        !skipWords(in, &cursor) || !velRegion(in, static_cast<u32>(cursor + 4), &perc.mWaveId,
                                              &perc.mVelVolume, &perc.mVelPitch)) {
      continue;
    }
    perc.mPan = pan / 127.0f;
    perc.setRelease(release);
    auto* stored = new (JKR_HEAP_TOKEN, build.heap, 0) JASDrumSet::TPerc(perc);
    if (stored != nullptr) {
      drums->setPerc(k, stored);
    }
  }
  return drums;
}

JASBasicBank* buildV1(const JASByteReader& in, JKRHeap* heap) {
  u32 total = 0, envt = 0, envtSize = 0, osct = 0, osctSize = 0, list = 0, listSize = 0;
  if (!in.u32At(0x04, &total) || !findChunk(in, total, fourCC("ENVT"), &envt, &envtSize) ||
      !findChunk(in, total, fourCC("OSCT"), &osct, &osctSize) ||
      !findChunk(in, total, fourCC("LIST"), &list, &listSize)) {
    return nullptr;
  }
  // Chunk offsets count from the chunk's id.
  osct -= 8;
  list -= 8;
  u32 oscCount = 0, entries = 0;
  if (!in.u32At(size_t(osct) + 8, &oscCount) || !in.has(size_t(osct) + 0x0C, 28 * size_t(oscCount)) ||
      !in.u32At(size_t(list) + 8, &entries) || entries > 255 || !in.has(size_t(list) + 0x0C, 4 * size_t(entries))) {
    return nullptr;
  }
  auto* bank = new (JKR_HEAP_TOKEN, heap, 0) JASBasicBank();
  if (bank == nullptr) {
    return nullptr;
  }
  // The envelope block, in host order, with one end point after it.
  const u32 points = envtSize / kPointSize;
  auto* envelopes = static_cast<JASOscillator::Point*>(heap->alloc((points + 1) * sizeof(Point), 2));
  auto* oscs = oscCount != 0 ? static_cast<OscData*>(heap->alloc(oscCount * sizeof(OscData), 4)) : nullptr;
  if (envelopes == nullptr || (oscCount != 0 && oscs == nullptr)) {
    return nullptr;
  }
  for (u32 i = 0; i < points; ++i) {
    const u8* p = in.bytes() + envt + i * kPointSize;
    envelopes[i] = Point{be16(p), be16(p + 2), be16(p + 4)};
  }
  envelopes[points] = Point{kModeEnd, 0, 0};
  const JASByteReader envelopeBytes(in.bytes() + envt, points * kPointSize);
  // A table must start on a point of the block and end inside it.
  auto table = [&](u32 offset) -> const Point* {
    if (offset % kPointSize != 0 || offset / kPointSize > points ||
        tablePoints(envelopeBytes.bytes() + offset, envelopeBytes.size() - offset) == 0) {
      return offset / kPointSize == points && offset % kPointSize == 0 ? &envelopes[points] : nullptr;
    }
    return &envelopes[offset / kPointSize];
  };
  for (u32 i = 0; i < oscCount; ++i) {
    const size_t at = size_t(osct) + 0x0C + 28 * size_t(i);
    u8 target = 0;
    u32 attack = 0, release = 0;
    in.u8At(at + 4, &target);
    in.f32At(at + 8, &oscs[i].mRate);
    in.u32At(at + 0x0C, &attack);
    in.u32At(at + 0x10, &release);
    in.f32At(at + 0x14, &oscs[i].mScale);
    in.f32At(at + 0x18, &oscs[i].mBias);
    oscs[i].mTarget = target;
    oscs[i].mAttack = table(attack);
    oscs[i].mRelease = table(release);
  }
  bank->newInstTable(static_cast<u8>(entries), heap);
  const V1Build build{in, heap, oscs, oscCount};
  for (u32 i = 0; i < bank->getInstCount(); ++i) {
    u32 at = 0, tag = 0;
    if (!in.u32At(size_t(list) + 0x0C + 4 * size_t(i), &at) || at == 0 || !in.u32At(at, &tag)) {
      continue;
    }
    if (tag == fourCC("Inst")) {
      bank->setInst(static_cast<int>(i), v1Inst(build, at));
    } else if (tag == fourCC("Perc")) {
      bank->setInst(static_cast<int>(i), v1Drums(build, at));
    }
  }
  return bank;
}

size_t unboundedSize(const void* data) { return SIZE_MAX - reinterpret_cast<uintptr_t>(data); }

}  // namespace jas_bnk_parser

JASBank* JASBNKParser::createBank(const void* data, JKRHeap* heap) { return createBasicBank(data, heap); }

JASBank* JASBNKParser::createBank(const void* data, size_t size, JKRHeap* heap) {
  return createBasicBank(data, size, heap);
}

JASBasicBank* JASBNKParser::createBasicBank(const void* data, JKRHeap* heap) {
  return createBasicBank(data, jas_bnk_parser::unboundedSize(data), heap);
}

JASBasicBank* JASBNKParser::createBasicBank(const void* data, size_t size, JKRHeap* heap) {
  if (heap == nullptr) {
    heap = JASDram;
  }
  if (heap == nullptr) {
    return nullptr;
  }
  const JASByteReader in(data, size);
  const s32 freeBefore = heap->getFreeSize();
  u32 version = 0;
  JASBasicBank* bank = nullptr;
  if (in.u32At(0x0C, &version)) {
    if (version == 0) {
      bank = jas_bnk_parser::buildV0(in, heap);
    } else if (version == 1) {
      bank = jas_bnk_parser::buildV1(in, heap);
    }
  }
  sUsedHeapSize += freeBefore - heap->getFreeSize();
  return bank;
}
