#pragma once
// Checksums of the save file's slots: three slots of 2708 bytes, 2700 data bytes and an 8-byte sum.
#include "narwick/types.h"

constexpr u32 kMemCardSlotSize = 2708;
constexpr u32 kMemCardSlotDataSize = 2700;

u64 mDoMemCdRWm_CalcCheckSumGameData(const void* slot);
// Writes the checksum of slot `index` (0 to 2) of a slot array into its last eight bytes, big-endian.
void mDoMemCdRWm_SetCheckSumGameData(u8* buffer, u8 index);
