#include "m_Do/m_Do_MemCardRWmng.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "JKernel/JKRArchive.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_MemCard.h"
#include "narwick/os_time.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/settings/settings.hpp"

alignas(32) u8 sTmpBuf[0x4000];

namespace m_Do_MemCardRWmng {

constexpr u32 kBlockChecksumOffset = 0x1FFC;
constexpr u32 kSlotsOffset = 8;
constexpr u32 kCommentOffset = 0x2400;
constexpr u32 kIconBytes = 1024;
constexpr u32 kBannerBytes = 3072;
constexpr u8 kBannerBits = 5;
constexpr u16 kIconFormats = 0x0155;
constexpr u16 kIconSpeeds = 0x0155;

u32 block_checksum(const u8* block) {
  u16 high = 0;
  u16 low = 0;
  for (u32 i = 0; i < kBlockChecksumOffset; i += 2) {
    const u16 word = static_cast<u16>((block[i] << 8) | block[i + 1]);
    high = static_cast<u16>(high + word);
    low = static_cast<u16>(low + static_cast<u16>(~word));
  }
  return (static_cast<u32>(high) << 16) | low;
}

u16 read_be16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
u32 read_be32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

// Copies `imageBytes` of a texture's image, and its palette when asked, to `to`; nothing when the
// texture is too short for them.
void copy_texture(const u8* texture, u32 size, u32 imageBytes, bool withPalette, u8* to, u32 room) {
  if (texture == nullptr || size < 0x20) {
    return;
  }
  const u32 imageOffset = read_be32(texture + 0x1C);
  const u32 paletteBytes = withPalette ? 2u * read_be16(texture + 0x0A) : 0u;
  const u64 bytes = static_cast<u64>(imageBytes) + paletteBytes;
  if (imageOffset > size || bytes > size - imageOffset || bytes > room) {
    return;
  }
  std::memcpy(to, texture + imageOffset, static_cast<size_t>(bytes));
}

void format_date_line(char* line, u32 size, const OSCalendarTime& date) {
  const int month = date.mon + 1;
  const int day = date.mday;
  if (vesk::language::is_japanese()) {
    // "%d月%d日のセーブデータです" in Shift-JIS.
    std::snprintf(line, size,
                  "%d\x8c\x8e%d\x93\xfa\x82\xcc\x83\x5a\x81\x5b\x83\x75\x83\x66\x81\x5b\x83\x5e\x82\xc5\x82\xb7",
                  month, day);
    return;
  }
  if (vesk::avhd_active() || vesk::version::isRegionPal()) {
    switch (static_cast<int>(vesk::getSettings().game.language.getValue())) {
      case 1:
        std::snprintf(line, size, "%d/%d Spielstand", day, month);
        return;
      case 2:
        std::snprintf(line, size, "Donn%ces de jeu %d/%d", 233, day, month);
        return;
      case 3:
        std::snprintf(line, size, "Datos guardados el %d/%d", day, month);
        return;
      case 4:
        std::snprintf(line, size, "Dati salvati: %d/%d", day, month);
        return;
      default:
        break;
    }
  }
  std::snprintf(line, size, "%d/%d Save Data", month, day);
}

}  // namespace m_Do_MemCardRWmng

void mDoMemCdRWm_BuildHeader() {
  using namespace m_Do_MemCardRWmng;
  std::memset(sTmpBuf, 0, kMemCardHeaderSize);
  OSCalendarTime date{};
  OSTicksToCalendarTime(OSGetSystemTime(), &date);
  // The title is the same in every language here.
  std::snprintf(reinterpret_cast<char*>(sTmpBuf + kCommentOffset), 32, "%s", "Yelvina: Ashveil");
  format_date_line(reinterpret_cast<char*>(sTmpBuf + kCommentOffset + 32), 32, date);

  JKRArchive* icons = dComIfGp_getCardIconResArchive();
  if (icons == nullptr) {
    return;
  }
  const u8* banner = static_cast<const u8*>(icons->getResource("yelvina2_vc_banner.bti"));
  const u8* icon = static_cast<const u8*>(icons->getResource("yelvina2_vc_icon.bti"));
  if (banner != nullptr) {
    copy_texture(banner, icons->getResSize(banner), kBannerBytes, true, sTmpBuf, 0x0E00);
  }
  if (icon != nullptr) {
    const u32 size = icons->getResSize(icon);
    for (u32 offset : {0x0E00u, 0x1200u, 0x1600u, 0x1A00u}) {
      copy_texture(icon, size, kIconBytes, false, sTmpBuf + offset, kIconBytes);
    }
    copy_texture(icon, size, kIconBytes, true, sTmpBuf + 0x1E00, kCommentOffset - 0x1E00);
  }
  icons->removeResourceAll();
}

bool mDoMemCdRWm_CheckCardStat(s32 fileNo) {
  using namespace m_Do_MemCardRWmng;
  CARDStat stat{};
  if (CARDGetStatus(0, fileNo, &stat) != CARD_RESULT_READY) {
    return false;
  }
  return stat.iconAddr == 0 && stat.commentAddr == kCommentOffset && (stat.bannerFormat & 7) == kBannerBits &&
         stat.iconFormat == kIconFormats && stat.iconSpeed == kIconSpeeds;
}

s32 mDoMemCdRWm_SetCardStat(CARDFileInfo* fileInfo) {
  using namespace m_Do_MemCardRWmng;
  CARDStat stat{};
  s32 result = CARDGetStatus(fileInfo->chan, fileInfo->fileNo, &stat);
  if (result != CARD_RESULT_READY) {
    return result;
  }
  stat.iconAddr = 0;
  stat.bannerFormat = static_cast<u8>((stat.bannerFormat & ~7) | kBannerBits);
  stat.iconFormat = kIconFormats;
  stat.iconSpeed = kIconSpeeds;
  stat.commentAddr = kCommentOffset;
  return CARDSetStatus(fileInfo->chan, fileInfo->fileNo, &stat);
}

u32 mDoMemCdRWm_CalcCheckSum() { return m_Do_MemCardRWmng::block_checksum(sTmpBuf); }

s32 mDoMemCdRWm_Store(CARDFileInfo* fileInfo, const void* src, u32 len) {
  using namespace m_Do_MemCardRWmng;
  mDoMemCdRWm_BuildHeader();
  s32 result = CARDWrite(fileInfo, sTmpBuf, kMemCardHeaderSize, 0);
  if (result != CARD_RESULT_READY) {
    return result;
  }
  if (!mDoMemCdRWm_CheckCardStat(fileInfo->fileNo)) {
    std::memset(sTmpBuf, 0, kMemCardBlockSize);
    for (s32 offset : {kMemCardBlockA, kMemCardBlockB}) {
      result = CARDWrite(fileInfo, sTmpBuf, kMemCardBlockSize, offset);
      if (result != CARD_RESULT_READY) {
        return result;
      }
    }
  }
  std::memset(sTmpBuf, 0, sizeof(sTmpBuf));
  const u32 version = kMemCardDataVersion;
  std::memcpy(sTmpBuf + 4, &version, sizeof(version));
  std::memcpy(sTmpBuf + kSlotsOffset, src, std::min(len, kMemCardSlotsSize));
  const u32 checksum = mDoMemCdRWm_CalcCheckSum();
  std::memcpy(sTmpBuf + kBlockChecksumOffset, &checksum, sizeof(checksum));

  u8* readBack = sTmpBuf + kMemCardBlockSize;
  for (s32 offset : {kMemCardBlockA, kMemCardBlockB}) {
    result = CARDWrite(fileInfo, sTmpBuf, kMemCardBlockSize, offset);
    if (result != CARD_RESULT_READY) {
      return result;
    }
    result = CARDRead(fileInfo, readBack, kMemCardBlockSize, offset);
    if (result != CARD_RESULT_READY) {
      return result;
    }
    // A copy that reads back differently was not stored: report the card's input/output error.
    if (block_checksum(readBack) != checksum) {
      return CARD_RESULT_IOERROR;
    }
  }
  return mDoMemCdRWm_SetCardStat(fileInfo);
}

s32 mDoMemCdRWm_Restore(CARDFileInfo* fileInfo, void* dst, u32 len) {
  using namespace m_Do_MemCardRWmng;
  u8* copyA = sTmpBuf;
  u8* copyB = sTmpBuf + kMemCardBlockSize;
  s32 result = CARDRead(fileInfo, copyA, kMemCardBlockSize, kMemCardBlockA);
  if (result != CARD_RESULT_READY) {
    return result;
  }
  result = CARDRead(fileInfo, copyB, kMemCardBlockSize, kMemCardBlockB);
  if (result != CARD_RESULT_READY) {
    return result;
  }
  bool repaired = false;
  for (u32 slot = 0; slot < 3; ++slot) {
    u8* slotA = copyA + kSlotsOffset + slot * kMemCardSlotSize;
    const u8* slotB = copyB + kSlotsOffset + slot * kMemCardSlotSize;
    if (!mDoMemCdRWm_TestCheckSumGameData(slotA) && mDoMemCdRWm_TestCheckSumGameData(slotB)) {
      std::memcpy(slotA, slotB, kMemCardSlotSize);
      repaired = true;
    }
  }
  if (!mDoMemCdRWm_CheckCardStat(fileInfo->fileNo)) {
    return CARD_RESULT_FATAL_ERROR;
  }
  if (repaired) {
    for (s32 offset : {kMemCardBlockA, kMemCardBlockB}) {
      result = CARDWrite(fileInfo, copyA, kMemCardBlockSize, offset);
      if (result != CARD_RESULT_READY) {
        return result;
      }
    }
  }
  std::memcpy(dst, copyA + kSlotsOffset, std::min(len, kMemCardSlotsSize));
  std::memcpy(&g_mDoMemCd_control.mDataVersion, copyA + 4, sizeof(u32));
  CARDGetSerialNo(fileInfo->chan, &g_mDoMemCd_control.mSerialNo);
  return CARD_RESULT_READY;
}

u64 mDoMemCdRWm_CalcCheckSumGameData(const void* slot) {
  const u8* bytes = static_cast<const u8*>(slot);
  u32 high = 0;
  u32 low = 0;
  for (u32 i = 0; i < kMemCardSlotDataSize; ++i) {
    high += bytes[i];
    low += ~static_cast<u32>(bytes[i]);
  }
  return (static_cast<u64>(high) << 32) | low;
}

bool mDoMemCdRWm_TestCheckSumGameData(const void* slot) {
  const u8* stored = static_cast<const u8*>(slot) + kMemCardSlotDataSize;
  u64 value = 0;
  for (int i = 0; i < 8; ++i) {
    value = (value << 8) | stored[i];
  }
  return value == mDoMemCdRWm_CalcCheckSumGameData(slot);
}

void mDoMemCdRWm_SetCheckSumGameData(u8* buffer, u8 index) {
  u8* slot = buffer + static_cast<u32>(index) * kMemCardSlotSize;
  const u64 sum = mDoMemCdRWm_CalcCheckSumGameData(slot);
  for (int i = 0; i < 8; ++i) {
    slot[kMemCardSlotDataSize + i] = static_cast<u8>(sum >> (56 - 8 * i));
  }
}
