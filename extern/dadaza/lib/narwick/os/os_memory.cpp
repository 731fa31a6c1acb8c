// Emulated main memory, boot information and the OS arena. Addresses are plain host pointers; cache
// maintenance has nothing to do, and the locked cache is a static scratch buffer.
#include <cstdlib>
#include <cstring>

#include "dadaza/config.h"
#include "dadaza/logging.hpp"
#include "narwick/os_memory.h"
#include "narwick/os_time.h"
#include "os_internal.hpp"

extern "C" {
u8* MEM1Start = nullptr;
u8* MEM1End = nullptr;
u8* OSBaseAddress = nullptr;
u8* ArenaLow = nullptr;
u8* ArenaHigh = nullptr;
bool osInitialized = false;
}

namespace dadaza::os {
namespace {

const Module MemoryLog("dadaza::os");

constexpr u32 kLockedCacheSize = 16 * 1024;
constexpr u32 kCacheBlock = 32;
alignas(32) u8 s_lcData[kLockedCacheSize];

uintptr_t round_up(uintptr_t value, u32 align) {
  uintptr_t mask = static_cast<uintptr_t>(align == 0 ? 1 : align) - 1;
  return (value + mask) & ~mask;
}

uintptr_t round_down(uintptr_t value, u32 align) {
  uintptr_t mask = static_cast<uintptr_t>(align == 0 ? 1 : align) - 1;
  return value & ~mask;
}

u32 copy_blocks(void* dst, const void* src, u32 length) {
  u32 rounded = static_cast<u32>(round_up(length, kCacheBlock));
  if (rounded != 0) {
    std::memmove(dst, src, rounded);
  }
  u32 blocks = rounded / kCacheBlock;
  return (blocks + 127) / 128;
}

}  // namespace

namespace internal {
void reset_memory() {
  std::free(MEM1Start);
  MEM1Start = MEM1End = OSBaseAddress = nullptr;
  ArenaLow = ArenaHigh = nullptr;
  osInitialized = false;
}
}  // namespace internal

}  // namespace dadaza::os

using namespace dadaza::os;

extern "C" {

void OSInit(void) {
  if (osInitialized) {
    return;
  }
  osInitialized = true;
  DadazaOSInitMemory();
  DadazaFillBootInfo();
  DadazaInitClock();
  DadazaInitArena();
}

void DadazaOSInitMemory(void) {
  u32 size = dadaza::g_config.mem1Size;
  if (size == 0) {
    return;
  }
  auto* block = static_cast<u8*>(std::calloc(size, 1));
  if (block == nullptr) {
    MemoryLog.fatal("Failed to allocate 0x{:X} bytes of main memory!", size);
  }
  MEM1Start = block;
  MEM1End = block + size;
  OSBaseAddress = block;
}

void DadazaFillBootInfo(void) {
  if (OSBaseAddress == nullptr) {
    return;
  }
  u32 size = dadaza::g_config.mem1Size;
  std::memcpy(OSBaseAddress + kBootMemorySize, &size, sizeof(size));
}

void DadazaInitArena(void) {
  if (MEM1Start == nullptr) {
    return;
  }
  ArenaLow = MEM1Start + kBootAreaSize;
  ArenaHigh = MEM1End;
}

u32 OSGetPhysicalMemSize(void) {
  // Without main memory there is no boot information to read.
  if (OSBaseAddress == nullptr) {
    return 0;
  }
  u32 size = 0;
  std::memcpy(&size, OSBaseAddress + kBootMemorySize, sizeof(size));
  return size;
}

void* OSGetArenaLo(void) { return ArenaLow; }
void* OSGetArenaHi(void) { return ArenaHigh; }
void OSSetArenaLo(void* addr) { ArenaLow = static_cast<u8*>(addr); }
void OSSetArenaHi(void* addr) { ArenaHigh = static_cast<u8*>(addr); }

void* OSAllocFromArenaLo(u32 size, u32 align) {
  uintptr_t p = round_up(reinterpret_cast<uintptr_t>(ArenaLow), align);
  ArenaLow = reinterpret_cast<u8*>(round_up(p + size, align));
  return reinterpret_cast<void*>(p);
}

void* OSAllocFromArenaHi(u32 size, u32 align) {
  uintptr_t high = round_down(reinterpret_cast<uintptr_t>(ArenaHigh), align);
  ArenaHigh = reinterpret_cast<u8*>(round_down(high - size, align));
  return ArenaHigh;
}

void* OSPhysicalToCached(u32 paddr) { return MEM1Start + paddr; }
void* OSPhysicalToUncached(u32 paddr) { return MEM1Start + paddr; }
u32 OSCachedToPhysical(const void* caddr) {
  return static_cast<u32>(reinterpret_cast<uintptr_t>(caddr) - reinterpret_cast<uintptr_t>(MEM1Start));
}
u32 OSUncachedToPhysical(const void* ucaddr) { return OSCachedToPhysical(ucaddr); }
void* OSCachedToUncached(void* caddr) { return caddr; }
void* OSUncachedToCached(void* ucaddr) { return ucaddr; }

void DCInvalidateRange(void*, u32) {}
void DCFlushRange(void*, u32) {}
void DCStoreRange(void*, u32) {}
void DCFlushRangeNoSync(void*, u32) {}
void DCStoreRangeNoSync(void*, u32) {}
void DCTouchRange(void*, u32) {}
void ICInvalidateRange(void*, u32) {}
void __OSCacheInit(void) {}

void DCZeroRange(void* addr, u32 nBytes) {
  if (addr != nullptr && nBytes != 0) {
    std::memset(addr, 0, nBytes);
  }
}

void LCEnable(void) {}
void LCDisable(void) {}
void LCQueueWait(u32) {}
void LCFlushQueue(void) {}
u32 LCQueueLength(void) { return 0; }
void* LCGetBase(void) { return s_lcData; }

void LCLoadBlocks(void* destTag, void* srcAddr, u32 numBlocks) {
  u32 blocks = numBlocks == 0 ? 128 : numBlocks;
  std::memmove(destTag, srcAddr, static_cast<size_t>(blocks) * kCacheBlock);
}

void LCStoreBlocks(void* destAddr, void* srcTag, u32 numBlocks) { LCLoadBlocks(destAddr, srcTag, numBlocks); }

u32 LCLoadData(void* destAddr, void* srcAddr, u32 nBytes) { return copy_blocks(destAddr, srcAddr, nBytes); }
u32 LCStoreData(void* destAddr, void* srcAddr, u32 nBytes) { return copy_blocks(destAddr, srcAddr, nBytes); }

}  // extern "C"
