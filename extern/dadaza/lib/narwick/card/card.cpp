#include "narwick/card.h"

#include <cstring>
#include <system_error>

#include "narwick/card/card_channels.hpp"

namespace dadaza::card {
namespace {

CardChannels s_channels;
LoadType s_loadType = LoadType::Folder;
std::array<std::filesystem::path, 2> s_cardPaths;

constexpr s32 result_code(ECardResult result) { return static_cast<s32>(result); }

bool bad_slot(s32 slot) { return slot < 0 || slot > 1; }

// Without a folder card the slot's host file must exist; a removed image reads as a pulled card.
s32 presence_guard(s32 slot) {
  ICard* card = card_in_slot(slot);
  if (card == nullptr) {
    return result_code(ECardResult::NoCard);
  }
  if (s_loadType != LoadType::Folder) {
    std::error_code ec;
    if (!std::filesystem::exists(card->cardFilename(), ec)) {
      return result_code(ECardResult::NoCard);
    }
  }
  return result_code(ECardResult::Ready);
}

s32 commit_after(ICard& card, ECardResult result) {
  if (result != ECardResult::Ready) {
    return result_code(result);
  }
  return result_code(card.commit());
}

void CopyKabuFileHandleToNarwick(s32 slot, const FileHandle& handle, CARDFileInfo* info) {
  info->chan = slot;
  info->fileNo = static_cast<s32>(handle.index);
  info->offset = handle.offset;
}

FileHandle CreateKabuFileHandleFromNarwick(s32 fileNo, s32 offset) {
  return FileHandle{static_cast<u32>(fileNo), offset};
}

void CopyKabuStatsToNarwick(const CardStat& from, CARDStat* to) {
  std::memcpy(to->fileName, from.fileName.data(), sizeof(to->fileName));
  to->length = from.length;
  to->time = from.modifiedTime;
  std::memcpy(to->gameName, from.gameCode.data(), sizeof(to->gameName));
  std::memcpy(to->company, from.makerCode.data(), sizeof(to->company));
  to->bannerFormat = from.bannerFormat;
  to->iconAddr = from.iconAddress;
  to->iconFormat = from.iconFormats;
  to->iconSpeed = from.iconSpeeds;
  to->commentAddr = from.commentAddress;
  to->offsetBanner = from.bannerOffset;
  to->offsetBannerTlut = from.bannerPaletteOffset;
  for (size_t i = 0; i < from.iconOffsets.size(); ++i) {
    to->offsetIcon[i] = from.iconOffsets[i];
  }
  to->offsetIconTlut = from.iconPaletteOffset;
  to->offsetData = from.dataOffset;
}

void CopyNarwickStatsToKabu(const CARDStat* from, CardStat& to) {
  std::memcpy(to.fileName.data(), from->fileName, sizeof(from->fileName));
  to.length = from->length;
  to.modifiedTime = from->time;
  std::memcpy(to.gameCode.data(), from->gameName, sizeof(from->gameName));
  std::memcpy(to.makerCode.data(), from->company, sizeof(from->company));
  to.bannerFormat = from->bannerFormat;
  to.iconAddress = from->iconAddr;
  to.iconFormats = from->iconFormat;
  to.iconSpeeds = from->iconSpeed;
  to.commentAddress = from->commentAddr;
  to.bannerOffset = from->offsetBanner;
  to.bannerPaletteOffset = from->offsetBannerTlut;
  for (size_t i = 0; i < to.iconOffsets.size(); ++i) {
    to.iconOffsets[i] = from->offsetIcon[i];
  }
  to.iconPaletteOffset = from->offsetIconTlut;
  to.dataOffset = from->offsetData;
}

s32 stubbed(const char* name) {
  Log.report(DADAZA_LOG_DEBUG, "{} is stubbed.", name);
  return result_code(ECardResult::Ready);
}

s32 then_call(s32 slot, s32 result, CARDCallback callback) {
  if (callback != nullptr) {
    callback(slot, result);
  }
  return result;
}

}  // namespace

CardChannels& channels() { return s_channels; }

LoadType selected_file_type() { return s_loadType; }

void set_selected_file_type(LoadType type) { s_loadType = type; }

CardType selected_card_type() { return s_loadType == LoadType::Folder ? CardType::Folder : CardType::Raw; }

std::array<std::filesystem::path, 2>& card_paths() { return s_cardPaths; }

ICard* card_in_slot(s32 slot) {
  if (bad_slot(slot)) {
    return nullptr;
  }
  return s_channels.cards[static_cast<size_t>(slot)].get();
}

}  // namespace dadaza::card

using namespace dadaza::card;

extern "C" {

void CARDSetLoadType(s32 type) {
  if (type != static_cast<s32>(LoadType::Raw) && type != static_cast<s32>(LoadType::Folder)) {
    Log.report(DADAZA_LOG_ERROR, "Invalid card load type: {}", type);
    return;
  }
  set_selected_file_type(static_cast<LoadType>(type));
}

s32 CARDCheck(s32 chan) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  return result_code(card_in_slot(chan)->getError());
}

s32 CARDCheckEx(s32 chan, s32* xferBytes) { return CARDCheck(chan); }

s32 CARDCheckAsync(s32 chan, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  ICard* card = card_in_slot(chan);
  if (callback != nullptr) {
    callback(chan, result_code(card->getError()));
  }
  return result_code(card->getError());
}

s32 CARDCheckExAsync(s32 chan, s32* xferBytes, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  ICard* card = card_in_slot(chan);
  if (card == nullptr) {
    return then_call(chan, result_code(ECardResult::NoCard), callback);
  }
  if (callback != nullptr) {
    callback(chan, result_code(card->getError()));
  }
  return result_code(card->getError());
}

BOOL CARDProbe(s32 chan) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  ICard* card = card_in_slot(chan);
  if (card == nullptr) {
    return FALSE;
  }
  ProbeResults probe = card->probeCardFile(card_paths()[static_cast<size_t>(chan)]);
  return probe.result != ECardResult::NoCard ? TRUE : FALSE;
}

s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  ICard* card = card_in_slot(chan);
  if (card == nullptr) {
    return result_code(ECardResult::NoCard);
  }
  ProbeResults probe = card->probeCardFile(card_paths()[static_cast<size_t>(chan)]);
  if (memSize != nullptr) {
    *memSize = static_cast<s32>(probe.cardSize);
  }
  if (sectorSize != nullptr) {
    *sectorSize = static_cast<s32>(probe.sectorSize);
  }
  return result_code(probe.result);
}

s32 CARDMount(s32 chan, void* workArea, CARDCallback detachCallback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return result_code(ECardResult::Ready);
}

s32 CARDMountAsync(s32 chan, void* workArea, CARDCallback detachCallback, CARDCallback attachCallback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  ICard* card = card_in_slot(chan);
  if (card != nullptr && attachCallback != nullptr) {
    attachCallback(chan, result_code(card->getError()));
  }
  return result_code(ECardResult::Ready);
}

s32 CARDUnmount(s32 chan) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return result_code(ECardResult::NoCard);
}

s32 CARDGetCurrentMode(s32 chan, u32* mode) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return result_code(ECardResult::NoCard);
}

s32 CARDCancel(CARDFileInfo* fileInfo) { return result_code(ECardResult::NoCard); }

s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  FileHandle handle;
  ECardResult result = card_in_slot(chan)->openFile(fileName, handle);
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to open file: {}", fileName != nullptr ? fileName : "");
    return result_code(result);
  }
  CopyKabuFileHandleToNarwick(chan, handle, fileInfo);
  return result_code(result);
}

s32 CARDFastOpen(s32 chan, s32 fileNo, CARDFileInfo* fileInfo) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  FileHandle handle;
  ECardResult result = card_in_slot(chan)->openFile(static_cast<u32>(fileNo), handle);
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to open file at idx: {}", fileNo);
    return result_code(result);
  }
  CopyKabuFileHandleToNarwick(chan, handle, fileInfo);
  return result_code(result);
}

s32 CARDCreate(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  ICard& card = *card_in_slot(chan);
  FileHandle handle;
  ECardResult result = card.createFile(fileName, size, handle);
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to create file: {}", fileName != nullptr ? fileName : "");
    return result_code(result);
  }
  CopyKabuFileHandleToNarwick(chan, handle, fileInfo);
  return commit_after(card, result);
}

s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return then_call(chan, CARDCreate(chan, fileName, size, fileInfo), callback);
}

s32 CARDClose(CARDFileInfo* fileInfo) {
  s32 chan = fileInfo->chan;
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  FileHandle handle = CreateKabuFileHandleFromNarwick(fileInfo->fileNo, fileInfo->offset);
  ECardResult result = card_in_slot(chan)->closeFile(handle);
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to close file at idx: {}", fileInfo->fileNo);
  }
  return result_code(result);
}

s32 CARDRead(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset) {
  s32 chan = fileInfo->chan;
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  // A negative length would read past the end of the caller's buffer.
  if (length < 0 || offset < 0) {
    Log.report(DADAZA_LOG_ERROR, "Failed to read {} bytes from card", length);
    return result_code(ECardResult::OutOfRange);
  }
  ICard& card = *card_in_slot(chan);
  FileHandle handle = CreateKabuFileHandleFromNarwick(fileInfo->fileNo, fileInfo->offset);
  card.seek(handle, offset, SeekOrigin::Begin);
  ECardResult result = card.fileRead(handle, buffer, static_cast<u64>(length));
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to read {} bytes from card", length);
  }
  return result_code(result);
}

s32 CARDReadAsync(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset, CARDCallback callback) {
  s32 result = CARDRead(fileInfo, buffer, length, offset);
  if (bad_slot(fileInfo->chan)) {
    return result;
  }
  return then_call(fileInfo->chan, result, callback);
}

s32 CARDWrite(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset) {
  s32 chan = fileInfo->chan;
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  if (length < 0 || offset < 0) {
    Log.report(DADAZA_LOG_ERROR, "Failed to write {} bytes to card", length);
    return result_code(ECardResult::OutOfRange);
  }
  ICard& card = *card_in_slot(chan);
  FileHandle handle = CreateKabuFileHandleFromNarwick(fileInfo->fileNo, fileInfo->offset);
  card.seek(handle, offset, SeekOrigin::Begin);
  ECardResult result = card.fileWrite(handle, buffer, static_cast<u64>(length));
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to write {} bytes to card", length);
    return result_code(result);
  }
  return commit_after(card, result);
}

s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset, CARDCallback callback) {
  s32 result = CARDWrite(fileInfo, buffer, length, offset);
  if (bad_slot(fileInfo->chan)) {
    return result;
  }
  return then_call(fileInfo->chan, result, callback);
}

s32 CARDDelete(s32 chan, const char* fileName) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  ICard& card = *card_in_slot(chan);
  ECardResult result = card.deleteFile(fileName);
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to delete file: {}", fileName != nullptr ? fileName : "");
    return result_code(result);
  }
  return commit_after(card, result);
}

s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return then_call(chan, CARDDelete(chan, fileName), callback);
}

s32 CARDFastDelete(s32 chan, s32 fileNo) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  ICard& card = *card_in_slot(chan);
  ECardResult result = card.deleteFile(static_cast<u32>(fileNo));
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to delete file at idx: {}", fileNo);
    return result_code(result);
  }
  return commit_after(card, result);
}

s32 CARDFastDeleteAsync(s32 chan, s32 fileNo, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return then_call(chan, CARDFastDelete(chan, fileNo), callback);
}

s32 CARDRename(s32 chan, const char* oldName, const char* newName) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  ICard& card = *card_in_slot(chan);
  return commit_after(card, card.renameFile(oldName, newName));
}

s32 CARDRenameAsync(s32 chan, const char* oldName, const char* newName, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return then_call(chan, CARDRename(chan, oldName, newName), callback);
}

s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  CardStat local;
  ECardResult result = card_in_slot(chan)->getStatus(static_cast<u32>(fileNo), local);
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to get status of file at idx: {}", fileNo);
    return result_code(result);
  }
  CopyKabuStatsToNarwick(local, stat);
  return result_code(ECardResult::Ready);
}

s32 CARDSetStatus(s32 chan, s32 fileNo, const CARDStat* stat) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  ICard& card = *card_in_slot(chan);
  CardStat local;
  CopyNarwickStatsToKabu(stat, local);
  ECardResult result = card.setStatus(static_cast<u32>(fileNo), local);
  if (result != ECardResult::Ready) {
    Log.report(DADAZA_LOG_ERROR, "Failed to set status of file at idx: {}", fileNo);
    return result_code(result);
  }
  return commit_after(card, result);
}

s32 CARDSetStatusAsync(s32 chan, s32 fileNo, const CARDStat* stat, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return then_call(chan, CARDSetStatus(chan, fileNo, stat), callback);
}

s32 __CARDGetStatusEx(s32 chan, s32 fileNo, void* dirEntry) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return stubbed("__CARDGetStatusEx");
}

s32 __CARDSetStatusEx(s32 chan, s32 fileNo, const void* dirEntry) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return stubbed("__CARDSetStatusEx");
}

s32 CARDGetAttributes(s32 chan, s32 fileNo, u8* attr) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return stubbed("CARDGetAttributes");
}

s32 CARDSetAttributes(s32 chan, s32 fileNo, u8 attr) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return stubbed("CARDSetAttributes");
}

s32 CARDSetAttributesAsync(s32 chan, s32 fileNo, u8 attr, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return stubbed("CARDSetAttributesAsync");
}

s32 CARDFormat(s32 chan) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  return result_code(
      card_in_slot(chan)->format(static_cast<ECardSlot>(chan), ECardSize::Mbit128, EEncoding::ANSI));
}

s32 CARDFormatAsync(s32 chan, CARDCallback callback) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return then_call(chan, CARDFormat(chan), callback);
}

s32 CARDFreeBlocks(s32 chan, s32* byteNotUsed, s32* filesNotUsed) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  ICard& card = *card_in_slot(chan);
  s32 freeBytes = 0;
  s32 freeFiles = 0;
  card.getFreeBlocks(freeBytes, freeFiles);
  if (byteNotUsed != nullptr) {
    *byteNotUsed = freeBytes;
  }
  if (filesNotUsed != nullptr) {
    *filesNotUsed = freeFiles;
  }
  return result_code(card.getError());
}

s32 CARDGetEncoding(s32 chan, u16* encoding) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  u16 value = 0;
  card_in_slot(chan)->getEncoding(value);
  if (encoding != nullptr) {
    *encoding = value;
  }
  return result_code(ECardResult::Ready);
}

s32 CARDGetResultCode(s32 chan) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  return result_code(card_in_slot(chan)->getError());
}

s32 CARDGetSectorSize(s32 chan, u32* size) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  if (size != nullptr) {
    *size = kBlockSize;
  }
  return result_code(ECardResult::Ready);
}

s32 CARDGetMemSize(s32 chan, u16* size) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  return stubbed("CARDGetMemSize");
}

s32 CARDGetSerialNo(s32 chan, u64* serialNo) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  u64 serial = 0;
  card_in_slot(chan)->getSerial(serial);
  if (serialNo != nullptr) {
    *serialNo = serial;
  }
  return result_code(ECardResult::Ready);
}

s32 CARDGetXferredBytes(s32 chan) {
  if (bad_slot(chan)) {
    return result_code(ECardResult::Fatal);
  }
  if (s32 guard = presence_guard(chan); guard != 0) {
    return guard;
  }
  return stubbed("CARDGetXferredBytes");
}

void CARDSetGameAndMaker(s32 chan, const char* game, const char* maker) {
  ICard* card = card_in_slot(chan);
  if (card == nullptr) {
    return;
  }
  card->setCurrentGame(game);
  card->setCurrentMaker(maker);
}

BOOL CARDGetFastMode(void) { return s_channels.fastMode ? TRUE : FALSE; }

BOOL CARDSetFastMode(BOOL enable) {
  BOOL previous = s_channels.fastMode ? TRUE : FALSE;
  s_channels.fastMode = enable != 0;
  return previous;
}

}  // extern "C"
