#pragma once
// The save file on the memory card: a header for the card's file manager, then two copies of an 8 KiB
// data block holding the three save slots. Each slot carries its own checksum, so a slot damaged in the
// first copy is repaired from the second when the file is read.
#include "narwick/card.h"
#include "narwick/types.h"

// Three slots of 2708 bytes: 2700 data bytes and an 8-byte sum.
constexpr u32 kMemCardSlotSize = 2708;
constexpr u32 kMemCardSlotDataSize = 2700;
constexpr u32 kMemCardSlotsSize = 3 * kMemCardSlotSize;
// File layout.
constexpr u32 kMemCardFileSize = 0x8000;
constexpr u32 kMemCardHeaderSize = 0x4000;
constexpr u32 kMemCardBlockSize = 0x2000;
constexpr s32 kMemCardBlockA = 0x4000;
constexpr s32 kMemCardBlockB = 0x6000;
constexpr u32 kMemCardDataVersion = 6;

// Writes the whole file; the first card error, or an input/output error when a block reads back wrong.
s32 mDoMemCdRWm_Store(CARDFileInfo* fileInfo, const void* src, u32 len);
// Reads both copies, repairs damaged slots of the first from the second, and hands out the slots.
s32 mDoMemCdRWm_Restore(CARDFileInfo* fileInfo, void* dst, u32 len);
void mDoMemCdRWm_BuildHeader();
// True when the file's card status carries the icon, banner and comment settings of this save file.
bool mDoMemCdRWm_CheckCardStat(s32 fileNo);
s32 mDoMemCdRWm_SetCardStat(CARDFileInfo* fileInfo);
// Block checksum of the first 0x2000 bytes of the work buffer.
u32 mDoMemCdRWm_CalcCheckSum();
u64 mDoMemCdRWm_CalcCheckSumGameData(const void* slot);
bool mDoMemCdRWm_TestCheckSumGameData(const void* slot);
// Writes the checksum of slot `index` (0 to 2) of a slot array into its last eight bytes, big-endian.
void mDoMemCdRWm_SetCheckSumGameData(u8* buffer, u8 index);

// The work buffer the header is built in and the copies are read into.
extern u8 sTmpBuf[0x4000];
