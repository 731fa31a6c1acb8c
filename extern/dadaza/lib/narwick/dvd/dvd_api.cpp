// The console's DVD calls over the mounted source.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "narwick/dvd/dvd_impl.hpp"
#include "zuzuvavi/nod.h"

using namespace dadaza::dvd::impl;

namespace {

s32 s_autoInvalidation = 1;
s32 s_autoFatalMessaging = 0;
DVDLowCallback s_resetCoverCallback = nullptr;

bool isIdle(const DVDCommandBlock* block) {
  if (block == nullptr) {
    return false;
  }
  s32 state = loadState(block);
  return state != DVD_STATE_BUSY && state != DVD_STATE_WAITING;
}

// Completes a command the host has no counterpart for.
void ignoreCommand(DVDCommandBlock* block, u32 command, DVDCBCallback callback) {
  beginCommand(block, command, nullptr, 0, 0, callback);
  finishCommand(block, DVD_RESULT_IGNORED, 0);
  if (callback != nullptr) {
    callback(DVD_RESULT_IGNORED, block);
  }
}

BOOL ignoreIfIdle(DVDCommandBlock* block, u32 command, DVDCBCallback callback) {
  if (!isIdle(block)) {
    return FALSE;
  }
  ignoreCommand(block, command, callback);
  return TRUE;
}

void completeAtOnce(DVDCommandBlock* block, DVDCBCallback callback) {
  if (block != nullptr) {
    setCommandResult(block, DVD_STATE_END, 0);
  }
  if (callback != nullptr) {
    callback(0, block);
  }
}

DVDFileInfo* fileOf(DVDCommandBlock* block) { return reinterpret_cast<DVDFileInfo*>(block); }

void cbForReadAsync(s32 result, DVDCommandBlock* block) {
  DVDFileInfo* file = fileOf(block);
  if (file->fileCallback != nullptr) {
    file->fileCallback(result, file);
  }
}

void cbForSeekAsync(s32 result, DVDCommandBlock* block) { cbForReadAsync(result, block); }

void cbForPrepareStreamAsync(s32 result, DVDCommandBlock* block) { cbForReadAsync(result, block); }

s32 syncResult(DVDCommandBlock* block) {
  s32 state = loadState(block);
  if (state == DVD_STATE_CANCELED) {
    return DVD_RESULT_CANCELED;
  }
  if (state != DVD_STATE_END) {
    return DVD_RESULT_FATAL_ERROR;
  }
  return static_cast<s32>(__atomic_load_n(&block->transferred, __ATOMIC_RELAXED));
}

// A synchronous command from a completion callback runs on the worker itself (see DvdWorker::wait).
void issueAndWait(DVDCommandBlock* block) { s_worker.wait(block); }

s32 findInDir(s32 directory, std::string_view component) {
  const size_t size = s_fstEntries.size();
  size_t end = s_fstEntries[static_cast<size_t>(directory)].length;
  size_t i = static_cast<size_t>(directory) + 1;
  while (i < end && i < size) {
    const FSTEntry& entry = s_fstEntries[i];
    if (nameEqualsIgnoreCase(entry.name, component)) {
      return static_cast<s32>(i);
    }
    if (entry.isDir) {
      i = entry.length > i ? entry.length : i + 1;
    } else {
      ++i;
    }
  }
  return -1;
}

// Caller holds s_fstLock and has checked that the table is not empty.
s32 resolvePathLocked(const char* path) {
  size_t i = 0;
  s32 current = s_currentDir;
  if (current < 0 || static_cast<size_t>(current) >= s_fstEntries.size()) {
    current = 0;
  }
  if (path[0] == '/') {
    current = 0;
    i = 1;
  }
  while (true) {
    if (path[i] == '\0') {
      return s_fstEntries[static_cast<size_t>(current)].entryNum;
    }
    while (path[i] == '/') {
      ++i;
    }
    if (path[i] == '\0') {
      return s_fstEntries[static_cast<size_t>(current)].entryNum;
    }
    if (!s_fstEntries[static_cast<size_t>(current)].isDir) {
      return -1;
    }
    size_t end = i;
    while (path[end] != '\0' && path[end] != '/') {
      ++end;
    }
    std::string_view component(path + i, end - i);
    if (component == ".") {
      // stays
    } else if (component == "..") {
      current = s_fstEntries[static_cast<size_t>(current)].parent;
    } else {
      current = findInDir(current, component);
      if (current < 0) {
        return -1;
      }
    }
    i = end;
  }
}

std::string build_path(s32 index) {
  if (index <= 0 || static_cast<size_t>(index) >= s_fstEntries.size()) {
    return "/";
  }
  std::vector<const std::string*> names;
  s32 current = index;
  while (current > 0 && static_cast<size_t>(current) < s_fstEntries.size()) {
    const FSTEntry& entry = s_fstEntries[static_cast<size_t>(current)];
    names.push_back(&entry.name);
    if (entry.parent == current) {
      break;
    }
    current = entry.parent;
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    path += '/';
    path += **it;
  }
  if (s_fstEntries[static_cast<size_t>(index)].isDir) {
    path += '/';
  }
  return path;
}

}  // namespace

extern "C" {

void DVDInit(void) {}

// ---- opening ----

BOOL DVDOpen(const char* path, DVDFileInfo* file) {
  s32 entry = DVDConvertPathToEntrynum(path);
  if (entry < 0) {
    return FALSE;
  }
  return DVDFastOpen(entry, file);
}

BOOL DVDFastOpen(s32 entryNum, DVDFileInfo* file) {
  if (file == nullptr) {
    return FALSE;
  }
  std::lock_guard lock(s_fstLock);
  s32 index = fstIndexOf(entryNum);
  if (!s_initialized || index < 0 || !hasSource()) {
    return FALSE;
  }
  const FSTEntry& entry = s_fstEntries[static_cast<size_t>(index)];
  if (entry.isDir) {
    return FALSE;
  }
  std::memset(file, 0, sizeof *file);
  file->fileLength = entry.length;
  CommandDataBase* handle = nullptr;
  if (entry.isOverlay) {
    if (s_overlayCallbacksSet && s_overlayCallbacks.open != nullptr) {
      if (void* h = s_overlayCallbacks.open(entry.overlayUserData)) {
        handle = new CommandDataOverlay(h);
      }
    }
  } else if (entry.isVirtualBase) {
    if (s_virtualBaseCallbacksSet && s_virtualBaseCallbacks.open != nullptr) {
      if (void* h = s_virtualBaseCallbacks.open(entry.virtualUserData)) {
        handle = new CommandDataVirtualBase(h);
      }
    }
  } else if (!s_directoryRoot.empty()) {
    if (SDL_RWops* stream = SDL_RWFromFile(entry.hostPath.c_str(), "rb")) {
      handle = new CommandDataHostFile(stream);
    }
  } else if (s_partition != nullptr) {
    NodHandle* h = nullptr;
    if (nod_partition_open_file(s_partition, static_cast<u32>(entry.entryNum), &h) == NOD_RESULT_OK && h != nullptr) {
      handle = new CommandDataNod(h);
    }
  }
  if (handle == nullptr) {
    return FALSE;
  }
  file->block.userData = handle;
  storeState(&file->block, DVD_STATE_END);
  return TRUE;
}

BOOL DVDClose(DVDFileInfo* file) {
  if (file == nullptr) {
    return FALSE;
  }
  s_worker.retire_for_close(&file->block);
  delete static_cast<CommandDataBase*>(file->block.userData);
  file->block.userData = nullptr;
  storeState(&file->block, DVD_STATE_END);
  return TRUE;
}

// ---- reading and seeking ----

BOOL DVDReadAsyncPrio(DVDFileInfo* file, void* buffer, s32 length, s32 offset, DVDCallback callback, s32 prio) {
  file->fileCallback = callback;
  DVDReadAbsAsyncPrio(&file->block, buffer, length, offset, cbForReadAsync, prio);
  return TRUE;
}

s32 DVDReadPrio(DVDFileInfo* file, void* buffer, s32 length, s32 offset, s32 prio) {
  DVDReadAsyncPrio(file, buffer, length, offset, nullptr, prio);
  issueAndWait(&file->block);
  return syncResult(&file->block);
}

BOOL DVDSeekAsyncPrio(DVDFileInfo* file, s32 offset, DVDCallback callback, s32 prio) {
  file->fileCallback = callback;
  DVDSeekAbsAsyncPrio(&file->block, offset, cbForSeekAsync, prio);
  return TRUE;
}

s32 DVDSeekPrio(DVDFileInfo* file, s32 offset, s32 prio) {
  DVDSeekAsyncPrio(file, offset, nullptr, prio);
  issueAndWait(&file->block);
  s32 result = syncResult(&file->block);
  return result > 0 ? 0 : result;
}

BOOL DVDReadAbsAsyncPrio(DVDCommandBlock* block, void* buffer, s32 length, s32 offset, DVDCBCallback callback,
                         s32 /*prio*/) {
  beginCommand(block, DVD_COMMAND_READ, buffer, static_cast<u32>(length), static_cast<u32>(offset), callback);
  s_worker.enqueue(block);
  return TRUE;
}

BOOL DVDReadAbsAsyncForBS(DVDCommandBlock* block, void* buffer, s32 length, s32 offset, DVDCBCallback callback) {
  beginCommand(block, DVD_COMMAND_BSREAD, buffer, static_cast<u32>(length), static_cast<u32>(offset), callback);
  s_worker.enqueue(block);
  return TRUE;
}

BOOL DVDSeekAbsAsyncPrio(DVDCommandBlock* block, s32 offset, DVDCBCallback callback, s32 /*prio*/) {
  beginCommand(block, DVD_COMMAND_SEEK, nullptr, 0, static_cast<u32>(offset), callback);
  s_worker.enqueue(block);
  return TRUE;
}

// ---- status ----

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block) { return block != nullptr ? loadState(block) : 0; }

s32 DVDGetFileInfoStatus(const DVDFileInfo* file) { return file != nullptr ? loadState(&file->block) : 0; }

s32 DVDGetTransferredSize(DVDFileInfo* file) {
  return file != nullptr ? static_cast<s32>(__atomic_load_n(&file->block.transferred, __ATOMIC_RELAXED)) : 0;
}

s32 DVDGetDriveStatus(void) { return s_initialized ? DVD_DRIVE_STATUS_READY : DVD_DRIVE_STATUS_NO_DISK; }

s32 DVDCheckDisk(void) { return s_initialized ? 1 : 0; }

// ---- cancelling ----

s32 DVDCancel(DVDCommandBlock* block) {
  s_worker.retire_command(block);
  return 0;
}

BOOL DVDCancelAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  s_worker.retire_command(block);
  if (callback != nullptr) {
    callback(0, block);
  }
  return TRUE;
}

s32 DVDCancelAll(void) {
  s_worker.cancel_all();
  return 0;
}

BOOL DVDCancelAllAsync(DVDCBCallback callback) {
  s_worker.cancel_all();
  if (callback != nullptr) {
    callback(DVD_RESULT_CANCELED, nullptr);
  }
  return TRUE;
}

// ---- paths and directories ----

s32 DVDConvertPathToEntrynum(const char* path) {
  if (path == nullptr) {
    return -1;
  }
  std::lock_guard lock(s_fstLock);
  if (!s_initialized || s_fstEntries.empty()) {
    return -1;
  }
  return resolvePathLocked(path);
}

BOOL DVDConvertEntrynumToPath(s32 entryNum, char* buffer, u32 size) {
  std::lock_guard lock(s_fstLock);
  if (buffer != nullptr && size != 0) {
    buffer[0] = '\0';
  }
  s32 index = fstIndexOf(entryNum);
  if (!s_initialized || index < 0 || buffer == nullptr || size == 0) {
    return FALSE;
  }
  std::string path = build_path(index);
  size_t n = std::min<size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return path.size() < size ? TRUE : FALSE;
}

BOOL DVDChangeDir(const char* path) {
  s32 entry = DVDConvertPathToEntrynum(path);
  std::lock_guard lock(s_fstLock);
  s32 index = fstIndexOf(entry);
  if (index < 0 || !s_fstEntries[static_cast<size_t>(index)].isDir) {
    return FALSE;
  }
  s_currentDir = index;
  s_currentPath = build_path(index);
  return TRUE;
}

BOOL DVDGetCurrentDir(char* buffer, u32 size) {
  if (buffer == nullptr || size == 0) {
    return FALSE;
  }
  size_t n = std::min<size_t>(s_currentPath.size(), size - 1);
  std::memcpy(buffer, s_currentPath.data(), n);
  buffer[n] = '\0';
  return TRUE;
}

BOOL DVDOpenDir(const char* path, DVDDirCursor* cursor) {
  s32 entry = DVDConvertPathToEntrynum(path);
  if (entry < 0) {
    return FALSE;
  }
  return DVDFastOpenDir(entry, cursor);
}

BOOL DVDFastOpenDir(s32 entryNum, DVDDirCursor* cursor) {
  std::lock_guard lock(s_fstLock);
  s32 index = fstIndexOf(entryNum);
  if (cursor == nullptr || index < 0 || !s_fstEntries[static_cast<size_t>(index)].isDir) {
    return FALSE;
  }
  cursor->dirEntryNum = static_cast<u32>(entryNum);
  cursor->position = static_cast<u32>(index) + 1;
  cursor->end = s_fstEntries[static_cast<size_t>(index)].length;
  return TRUE;
}

BOOL DVDReadDir(DVDDirCursor* cursor, DVDDirRecord* record) {
  std::lock_guard lock(s_fstLock);
  if (cursor == nullptr || record == nullptr || cursor->position >= cursor->end ||
      cursor->position >= s_fstEntries.size()) {
    return FALSE;
  }
  const FSTEntry& entry = s_fstEntries[cursor->position];
  record->entryNum = static_cast<u32>(entry.entryNum);
  record->isDir = entry.isDir ? 1 : 0;
  record->name = entry.name.empty() ? nullptr : entry.name.c_str();
  if (entry.isDir && entry.length > cursor->position) {
    cursor->position = entry.length;
  } else {
    cursor->position += 1;
  }
  return TRUE;
}

BOOL DVDCloseDir(DVDDirCursor* /*cursor*/) { return TRUE; }

void DVDRewindDir(DVDDirCursor* cursor) {
  if (cursor == nullptr) {
    return;
  }
  std::lock_guard lock(s_fstLock);
  s32 index = fstIndexOf(static_cast<s32>(cursor->dirEntryNum));
  if (index >= 0) {
    cursor->position = static_cast<u32>(index) + 1;
  }
}

// ---- disk id ----

DVDDiskID* DVDGetCurrentDiskID(void) { return &s_diskID; }

BOOL DVDReadDiskID(DVDCommandBlock* block, DVDDiskID* out, DVDCBCallback callback) {
  if (out != nullptr) {
    std::memcpy(out, &s_diskID, sizeof s_diskID);
  }
  completeAtOnce(block, callback);
  return TRUE;
}

BOOL DVDLowReadDiskID(DVDDiskID* out, DVDLowCallback callback) {
  if (out != nullptr) {
    std::memcpy(out, &s_diskID, sizeof s_diskID);
  }
  if (callback != nullptr) {
    callback(0);
  }
  return TRUE;
}

BOOL DVDCompareDiskID(const DVDDiskID* a, const DVDDiskID* b) {
  if (a == nullptr || b == nullptr) {
    return FALSE;
  }
  if (a->gameCode[0] != 0 && b->gameCode[0] != 0 && std::memcmp(a->gameCode, b->gameCode, 4) != 0) {
    return FALSE;
  }
  if (a->makerCode[0] == 0 || b->makerCode[0] == 0 || std::memcmp(a->makerCode, b->makerCode, 2) != 0) {
    return FALSE;
  }
  if (a->diskNumber != 0xFF && b->diskNumber != 0xFF && a->diskNumber != b->diskNumber) {
    return FALSE;
  }
  if (a->gameVersion != 0xFF && b->gameVersion != 0xFF && a->gameVersion != b->gameVersion) {
    return FALSE;
  }
  return TRUE;
}

DVDDiskID* DVDGenerateDiskID(DVDDiskID* id, const char* game, const char* company, u8 diskNumber, u8 version) {
  if (id == nullptr) {
    return nullptr;
  }
  std::memset(id, 0, sizeof *id);
  if (game != nullptr) {
    std::memcpy(id->gameCode, game, strnlen(game, 4));
  }
  if (company != nullptr) {
    std::memcpy(id->makerCode, company, strnlen(company, 2));
  }
  id->diskNumber = diskNumber;
  id->gameVersion = version;
  return id;
}

// ---- disc layout ----

const void* DVDGetNWKLocation(u32* outLength) {
  if (outLength != nullptr) {
    *outLength = 0;
  }
  if (s_partition == nullptr) {
    return nullptr;
  }
  NodPartitionMeta meta{};
  if (nod_partition_meta(s_partition, &meta) != NOD_RESULT_OK || meta.executable.data == nullptr) {
    return nullptr;
  }
  if (outLength != nullptr) {
    *outLength = meta.executable.length;
  }
  return meta.executable.data;
}

const void* DVDGetFSTLocation(void) { return s_fstEntries.empty() ? nullptr : &s_fstEntries.front(); }

// ---- audio streams, drive and reset ----

BOOL DVDPrepareStreamAbsAsync(DVDCommandBlock* block, u32 /*length*/, u32 /*offset*/, DVDCBCallback callback) {
  return ignoreIfIdle(block, DVD_COMMAND_INITSTREAM, callback);
}

BOOL DVDPrepareStreamAsync(DVDFileInfo* file, u32 length, u32 offset, DVDCallback callback) {
  if (file == nullptr || file->block.userData == nullptr) {
    return FALSE;
  }
  u64 area = length == 0 && offset < file->fileLength ? file->fileLength - offset : length;
  if (!(offset < file->fileLength && u64{offset} + area <= file->fileLength)) {
    Log.fatal("DVDPrepareStreamAsync(): The area specified (offset(0x{:x}), length(0x{:x})) is out of the file",
              offset, length);
  }
  file->fileCallback = callback;
  return DVDPrepareStreamAbsAsync(&file->block, static_cast<u32>(area), offset, cbForPrepareStreamAsync);
}

s32 DVDPrepareStream(DVDFileInfo* /*file*/, u32 /*length*/, u32 /*offset*/) { return DVD_RESULT_IGNORED; }

BOOL DVDCancelStreamAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  if (block != nullptr) {
    storeState(block, DVD_STATE_CANCELED);
  }
  if (callback != nullptr) {
    callback(DVD_RESULT_CANCELED, block);
  }
  return TRUE;
}

s32 DVDCancelStream(DVDCommandBlock* block) {
  if (block != nullptr) {
    storeState(block, DVD_STATE_CANCELED);
  }
  return 0;
}

BOOL DVDStopStreamAtEndAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  completeAtOnce(block, callback);
  return TRUE;
}

s32 DVDStopStreamAtEnd(DVDCommandBlock* block) {
  completeAtOnce(block, nullptr);
  return 0;
}

BOOL DVDGetStreamErrorStatusAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  return ignoreIfIdle(block, DVD_COMMAND_REQUEST_AUDIO_ERROR, callback);
}
s32 DVDGetStreamErrorStatus(DVDCommandBlock* /*block*/) { return DVD_RESULT_IGNORED; }

BOOL DVDGetStreamPlayAddrAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  return ignoreIfIdle(block, DVD_COMMAND_REQUEST_PLAY_ADDR, callback);
}
s32 DVDGetStreamPlayAddr(DVDCommandBlock* /*block*/) { return 0; }

BOOL DVDGetStreamStartAddrAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  return ignoreIfIdle(block, DVD_COMMAND_REQUEST_START_ADDR, callback);
}
s32 DVDGetStreamStartAddr(DVDCommandBlock* /*block*/) { return 0; }

BOOL DVDGetStreamLengthAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  return ignoreIfIdle(block, DVD_COMMAND_REQUEST_LENGTH, callback);
}
s32 DVDGetStreamLength(DVDCommandBlock* /*block*/) { return 0; }

BOOL DVDChangeDiskAsyncForBS(DVDCommandBlock* block, DVDCBCallback callback) {
  return ignoreIfIdle(block, DVD_COMMAND_CHANGE_DISK, callback);
}
BOOL DVDChangeDiskAsync(DVDCommandBlock* block, DVDDiskID* /*id*/, DVDCBCallback callback) {
  return ignoreIfIdle(block, DVD_COMMAND_CHANGE_DISK, callback);
}
s32 DVDChangeDisk(DVDCommandBlock* /*block*/, DVDDiskID* /*id*/) { return DVD_RESULT_IGNORED; }

BOOL DVDStopMotorAsync(DVDCommandBlock* block, DVDCBCallback callback) {
  completeAtOnce(block, callback);
  return TRUE;
}
s32 DVDStopMotor(DVDCommandBlock* /*block*/) { return 0; }

BOOL DVDInquiryAsync(DVDCommandBlock* block, DVDDriveInfo* info, DVDCBCallback callback) {
  if (info != nullptr) {
    std::memset(info, 0, sizeof *info);
  }
  completeAtOnce(block, callback);
  return TRUE;
}
s32 DVDInquiry(DVDCommandBlock* block, DVDDriveInfo* info) {
  DVDInquiryAsync(block, info, nullptr);
  return 0;
}

void DVDReset(void) {}
void DVDPause(void) {}
void DVDResume(void) {}
void DVDDumpWaitingQueue(void) {}
BOOL DVDResetRequired(void) { return 0; }

s32 DVDSetAutoInvalidation(s32 autoInval) { return std::exchange(s_autoInvalidation, autoInval); }
s32 DVDSetAutoFatalMessaging(s32 enable) { return std::exchange(s_autoFatalMessaging, enable); }

// ---- low-level calls: callbacks run before the call returns ----

BOOL DVDLowRead(void* buffer, u32 length, u32 offset, DVDLowCallback callback) {
  u32 transferred = 0;
  s32 result = readFromHandle(s_disc, buffer, length, offset, transferred);
  if (callback != nullptr) {
    callback(result >= 0 ? 0 : 0xFFFFFFFFu);
  }
  return TRUE;
}

BOOL DVDLowSeek(u32 offset, DVDLowCallback callback) {
  bool ok = s_disc != nullptr && s_disc->seek(offset, 0) >= 0;
  if (callback != nullptr) {
    callback(ok ? 0 : 0xFFFFFFFFu);
  }
  return TRUE;
}

static BOOL lowDone(DVDLowCallback callback) {
  if (callback != nullptr) {
    callback(0);
  }
  return TRUE;
}

BOOL DVDLowWaitCoverClose(DVDLowCallback callback) { return lowDone(callback); }
BOOL DVDLowStopMotor(DVDLowCallback callback) { return lowDone(callback); }
BOOL DVDLowRequestError(DVDLowCallback callback) { return lowDone(callback); }
BOOL DVDLowInquiry(DVDDriveInfo* info, DVDLowCallback callback) {
  if (info != nullptr) {
    std::memset(info, 0, sizeof *info);
  }
  return lowDone(callback);
}
BOOL DVDLowAudioStream(u32 /*subcmd*/, u32 /*length*/, u32 /*offset*/, DVDLowCallback callback) {
  return lowDone(callback);
}
BOOL DVDLowRequestAudioStatus(u32 /*subcmd*/, DVDLowCallback callback) { return lowDone(callback); }
BOOL DVDLowAudioBufferConfig(BOOL /*enable*/, u32 /*size*/, DVDLowCallback callback) { return lowDone(callback); }

DVDLowCallback DVDLowSetResetCoverCallback(DVDLowCallback callback) {
  return std::exchange(s_resetCoverCallback, callback);
}
DVDLowCallback DVDLowClearCallback(void) { return std::exchange(s_resetCoverCallback, nullptr); }
void DVDLowReset(void) {
  if (s_resetCoverCallback != nullptr) {
    s_resetCoverCallback(0);
  }
}
BOOL DVDLowBreak(void) { return TRUE; }
u32 DVDLowGetCoverStatus(void) { return s_initialized ? 0 : 1; }

}  // extern "C"
