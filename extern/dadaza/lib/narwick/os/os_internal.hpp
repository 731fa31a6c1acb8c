#pragma once
// State of the emulated main memory and auxiliary RAM, shared by the OS sources of the SDK layer.
#include "narwick/types.h"

extern "C" {
extern u8* MEM1Start;
extern u8* MEM1End;
extern u8* OSBaseAddress;
extern u8* ArenaLow;
extern u8* ArenaHigh;
extern bool osInitialized;
}

namespace dadaza::os {

// Boot information: byte offsets into main memory.
constexpr u32 kBootMemorySize = 0x28;
constexpr u32 kBootBusClock = 0xF8;
// The first 16 KiB of main memory hold the boot area.
constexpr u32 kBootAreaSize = 0x4000;

namespace internal {
// Forgets main memory, the arena and ARAM so that a test can start again; the blocks are freed.
void reset_memory();
// Forgets ARAM and its block stack.
void reset_aram();
}  // namespace internal

}  // namespace dadaza::os
