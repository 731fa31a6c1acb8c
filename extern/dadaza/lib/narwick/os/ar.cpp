// Auxiliary RAM on the host: one zeroed block, a stack of allocated block lengths, and transfers that
// copy at once. Every copy is checked against the size of ARAM.
#include <cstdlib>
#include <cstring>

#include "dadaza/config.h"
#include "dadaza/logging.hpp"
#include "narwick/ar.h"
#include "os_internal.hpp"

namespace dadaza::os {
namespace {

const Module Log("dadaza::ar");

u8* sAramBuffer = nullptr;
u32 AR_StackPointer = 0;
u32* AR_BlockLength = nullptr;
u32* AR_BlockLengthStart = nullptr;
u32 AR_FreeBlocks = 0;
bool arInitialized = false;

// The host address of [address, address + length) in ARAM, or null when any of it lies outside.
u8* translate(uintptr_t address, u32 length) {
  if (sAramBuffer == nullptr) {
    return nullptr;
  }
  u64 size = dadaza::g_config.mem2Size;
  if (address >= size || address + static_cast<u64>(length) > size) {
    Log.report(DADAZA_LOG_WARNING,
               "ARQPostRequest: 0x{:X} bytes at ARAM address 0x{:X} do not fit in 0x{:X} bytes of ARAM; "
               "nothing copied",
               length, address, size);
    return nullptr;
  }
  return sAramBuffer + address;
}

}  // namespace

namespace internal {
void reset_aram() {
  std::free(sAramBuffer);
  sAramBuffer = nullptr;
  AR_StackPointer = 0;
  AR_BlockLength = AR_BlockLengthStart = nullptr;
  AR_FreeBlocks = 0;
  arInitialized = false;
}
}  // namespace internal

}  // namespace dadaza::os

using namespace dadaza::os;

extern "C" {

u32 ARInit(u32* stack, u32 count) {
  u32 size = dadaza::g_config.mem2Size;
  if (size == 0) {
    Log.report(DADAZA_LOG_WARNING,
               "ARInit called but no mem2Size specified in DadazaConfig. ARAM will not be available!");
    return 0;
  }
  if (arInitialized) {
    return AR_RESERVED_BYTES;
  }
  sAramBuffer = static_cast<u8*>(std::calloc(size, 1));
  if (sAramBuffer == nullptr) {
    Log.fatal("Failed to allocate ARAM!");
  }
  Log.report(DADAZA_LOG_DEBUG, "Initialized 0x{:X} bytes of ARAM!", size);
  AR_StackPointer = AR_RESERVED_BYTES;
  AR_FreeBlocks = count;
  AR_BlockLength = stack;
  AR_BlockLengthStart = stack;
  arInitialized = true;
  return AR_RESERVED_BYTES;
}

u32 ARAlloc(u32 length) {
  if (!arInitialized || AR_BlockLength == nullptr || AR_FreeBlocks == 0) {
    Log.fatal("ARAlloc: no room left in the block-length array for 0x{:X} bytes", length);
  }
  u64 end = static_cast<u64>(AR_StackPointer) + length;
  if (end > dadaza::g_config.mem2Size) {
    Log.fatal("ARAlloc: 0x{:X} bytes at 0x{:X} exceed the 0x{:X} bytes of ARAM", length, AR_StackPointer,
              dadaza::g_config.mem2Size);
  }
  u32 address = AR_StackPointer;
  AR_StackPointer = static_cast<u32>(end);
  *AR_BlockLength++ = length;
  --AR_FreeBlocks;
  return address;
}

u32 ARFree(u32* length) {
  if (!arInitialized || AR_BlockLength == nullptr || AR_BlockLength == AR_BlockLengthStart) {
    Log.fatal("ARFree: no ARAM block is allocated");
  }
  u32 last = *--AR_BlockLength;
  if (length != nullptr) {
    *length = last;
  }
  AR_StackPointer -= last;
  ++AR_FreeBlocks;
  return AR_StackPointer;
}

BOOL ARCheckInit(void) { return arInitialized ? TRUE : FALSE; }
u32 ARGetSize(void) { return dadaza::g_config.mem2Size; }
void* ARGetStorageAddress(void) { return sAramBuffer; }

void ARQInit(void) {}

void ARQPostRequest(ARQRequest* request, u32, u32 type, u32, uintptr_t source, uintptr_t dest, u32 length,
                    ARQCallback callback) {
  bool toAram = type == ARQ_TYPE_MRAM_TO_ARAM;
  u8* aram = translate(toAram ? dest : source, length);
  auto* host = reinterpret_cast<u8*>(toAram ? source : dest);
  if (aram != nullptr && host != nullptr && length != 0) {
    if (toAram) {
      std::memmove(aram, host, length);
    } else {
      std::memmove(host, aram, length);
    }
  }
  if (callback != nullptr) {
    callback(reinterpret_cast<uintptr_t>(request));
  }
}

}  // extern "C"
