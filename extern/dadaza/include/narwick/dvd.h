#pragma once
// The console's disc interface. On the host one mounted source plays the part of the disc: a disc image, a
// folder whose tree is the disc tree, or a list of host files read through callbacks; overlay files are merged
// into its file table. Reads run on one DVD worker thread, first in, first out; completion callbacks run there.
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DVDCommandBlock DVDCommandBlock;
typedef struct DVDFileInfo DVDFileInfo;

typedef void (*DVDCBCallback)(s32 result, DVDCommandBlock* block);
typedef void (*DVDCallback)(s32 result, DVDFileInfo* file);
typedef void (*DVDLowCallback)(u32 intType);

typedef struct DVDDiskID {
  char gameCode[4];
  char makerCode[2];
  u8 diskNumber;
  u8 gameVersion;
  u8 streaming;
  u8 streamBufferSize;
  u8 padding[22];
} DVDDiskID;

// `state` and `transferred` are read and written atomically by the layer.
struct DVDCommandBlock {
  DVDCommandBlock* next;
  DVDCommandBlock* prev;
  u32 command;
  volatile s32 state;
  u32 offset;
  u32 length;
  void* buffer;
  u32 transferring;
  volatile u32 transferred;
  DVDDiskID* diskId;
  DVDCBCallback callback;
  void* userData;
};

struct DVDFileInfo {
  DVDCommandBlock block;
  u32 startOffset;
  u32 fileLength;
  DVDCallback fileCallback;
};

typedef struct DVDDirCursor {
  u32 dirEntryNum;
  u32 position;
  u32 end;
} DVDDirCursor;

typedef struct DVDDirRecord {
  u32 entryNum;
  u32 isDir;
  const char* name;
} DVDDirRecord;

typedef struct DVDDriveInfo {
  u16 revisionLevel;
  u16 deviceCode;
  u32 releaseDate;
  u8 padding[24];
} DVDDriveInfo;

enum {
  DVD_COMMAND_READ = 1,
  DVD_COMMAND_SEEK = 2,
  DVD_COMMAND_BSREAD = 4,
  DVD_COMMAND_INITSTREAM = 6,
  DVD_COMMAND_REQUEST_AUDIO_ERROR = 9,
  DVD_COMMAND_REQUEST_PLAY_ADDR = 10,
  DVD_COMMAND_REQUEST_START_ADDR = 11,
  DVD_COMMAND_REQUEST_LENGTH = 12,
  DVD_COMMAND_CHANGE_DISK = 15,
};

enum {
  DVD_STATE_FATAL_ERROR = -1,
  DVD_STATE_END = 0,
  DVD_STATE_BUSY = 1,
  DVD_STATE_WAITING = 2,
  DVD_STATE_IGNORED = 9,
  DVD_STATE_CANCELED = 10,
};

enum {
  DVD_RESULT_FATAL_ERROR = -1,
  DVD_RESULT_IGNORED = -2,
  DVD_RESULT_CANCELED = -6,
};

enum {
  DVD_DRIVE_STATUS_READY = 0,
  DVD_DRIVE_STATUS_NO_DISK = 4,
};

// ---- host additions ----

// One host-supplied file: a virtual-source file or an overlay file.
typedef struct DadazaOverlayFile {
  const char* path;  // begins with "/"
  void* userData;    // passed back to `open`
  u64 size;
} DadazaOverlayFile;

typedef struct DadazaOverlayCallbacks {
  void* (*open)(void* userData);
  void (*close)(void* handle);
  s64 (*read)(void* handle, void* destination, u64 count);  // 0 at the end, negative on error
  s64 (*seek)(void* handle, s64 offset, s32 whence);        // new position, negative on error
} DadazaOverlayCallbacks;

BOOL dadaza_dvd_open(const char* path);
BOOL dadaza_dvd_open_directory(const char* path, const char* gameId);
BOOL dadaza_dvd_open_virtual(const DadazaOverlayFile* files, size_t count, const DadazaOverlayCallbacks* callbacks,
                             const char* gameId);
void dadaza_dvd_close(void);
void dadaza_dvd_overlay_callbacks(const DadazaOverlayCallbacks* callbacks);
void dadaza_dvd_overlay_files(const DadazaOverlayFile* files, size_t count, s32* outEntryNums);
s32 dadaza_dvd_base_entry_count(void);

// ---- SDK calls ----

void DVDInit(void);

BOOL DVDOpen(const char* path, DVDFileInfo* file);
BOOL DVDFastOpen(s32 entryNum, DVDFileInfo* file);
BOOL DVDClose(DVDFileInfo* file);

BOOL DVDReadAsyncPrio(DVDFileInfo* file, void* buffer, s32 length, s32 offset, DVDCallback callback, s32 prio);
s32 DVDReadPrio(DVDFileInfo* file, void* buffer, s32 length, s32 offset, s32 prio);
BOOL DVDSeekAsyncPrio(DVDFileInfo* file, s32 offset, DVDCallback callback, s32 prio);
s32 DVDSeekPrio(DVDFileInfo* file, s32 offset, s32 prio);
BOOL DVDReadAbsAsyncPrio(DVDCommandBlock* block, void* buffer, s32 length, s32 offset, DVDCBCallback callback,
                         s32 prio);
BOOL DVDReadAbsAsyncForBS(DVDCommandBlock* block, void* buffer, s32 length, s32 offset, DVDCBCallback callback);
BOOL DVDSeekAbsAsyncPrio(DVDCommandBlock* block, s32 offset, DVDCBCallback callback, s32 prio);

#define DVDReadAsync(file, buffer, length, offset, callback) DVDReadAsyncPrio((file), (buffer), (length), (offset), (callback), 2)
#define DVDRead(file, buffer, length, offset) DVDReadPrio((file), (buffer), (length), (offset), 2)
#define DVDSeekAsync(file, offset, callback) DVDSeekAsyncPrio((file), (offset), (callback), 2)
#define DVDSeek(file, offset) DVDSeekPrio((file), (offset), 2)

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block);
s32 DVDGetFileInfoStatus(const DVDFileInfo* file);
s32 DVDGetTransferredSize(DVDFileInfo* file);
s32 DVDGetDriveStatus(void);
s32 DVDCheckDisk(void);

s32 DVDCancel(DVDCommandBlock* block);
BOOL DVDCancelAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDCancelAll(void);
BOOL DVDCancelAllAsync(DVDCBCallback callback);

s32 DVDConvertPathToEntrynum(const char* path);
BOOL DVDConvertEntrynumToPath(s32 entryNum, char* buffer, u32 size);
BOOL DVDChangeDir(const char* path);
BOOL DVDGetCurrentDir(char* buffer, u32 size);
BOOL DVDOpenDir(const char* path, DVDDirCursor* cursor);
BOOL DVDFastOpenDir(s32 entryNum, DVDDirCursor* cursor);
BOOL DVDReadDir(DVDDirCursor* cursor, DVDDirRecord* record);
BOOL DVDCloseDir(DVDDirCursor* cursor);
void DVDRewindDir(DVDDirCursor* cursor);

DVDDiskID* DVDGetCurrentDiskID(void);
BOOL DVDReadDiskID(DVDCommandBlock* block, DVDDiskID* out, DVDCBCallback callback);
BOOL DVDLowReadDiskID(DVDDiskID* out, DVDLowCallback callback);
BOOL DVDCompareDiskID(const DVDDiskID* a, const DVDDiskID* b);
DVDDiskID* DVDGenerateDiskID(DVDDiskID* id, const char* game, const char* company, u8 diskNumber, u8 version);

const void* DVDGetNWKLocation(u32* outLength);
const void* DVDGetFSTLocation(void);

// Audio streams, the drive and reset: the host has none of them; these complete at once or do nothing.
BOOL DVDPrepareStreamAbsAsync(DVDCommandBlock* block, u32 length, u32 offset, DVDCBCallback callback);
BOOL DVDPrepareStreamAsync(DVDFileInfo* file, u32 length, u32 offset, DVDCallback callback);
s32 DVDPrepareStream(DVDFileInfo* file, u32 length, u32 offset);
BOOL DVDCancelStreamAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDCancelStream(DVDCommandBlock* block);
BOOL DVDStopStreamAtEndAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDStopStreamAtEnd(DVDCommandBlock* block);
BOOL DVDGetStreamErrorStatusAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDGetStreamErrorStatus(DVDCommandBlock* block);
BOOL DVDGetStreamPlayAddrAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDGetStreamPlayAddr(DVDCommandBlock* block);
BOOL DVDGetStreamStartAddrAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDGetStreamStartAddr(DVDCommandBlock* block);
BOOL DVDGetStreamLengthAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDGetStreamLength(DVDCommandBlock* block);
BOOL DVDChangeDiskAsyncForBS(DVDCommandBlock* block, DVDCBCallback callback);
BOOL DVDChangeDiskAsync(DVDCommandBlock* block, DVDDiskID* id, DVDCBCallback callback);
s32 DVDChangeDisk(DVDCommandBlock* block, DVDDiskID* id);
BOOL DVDStopMotorAsync(DVDCommandBlock* block, DVDCBCallback callback);
s32 DVDStopMotor(DVDCommandBlock* block);
BOOL DVDInquiryAsync(DVDCommandBlock* block, DVDDriveInfo* info, DVDCBCallback callback);
s32 DVDInquiry(DVDCommandBlock* block, DVDDriveInfo* info);
void DVDReset(void);
void DVDPause(void);
void DVDResume(void);
void DVDDumpWaitingQueue(void);
BOOL DVDResetRequired(void);
s32 DVDSetAutoInvalidation(s32 autoInval);
s32 DVDSetAutoFatalMessaging(s32 enable);

BOOL DVDLowRead(void* buffer, u32 length, u32 offset, DVDLowCallback callback);
BOOL DVDLowSeek(u32 offset, DVDLowCallback callback);
BOOL DVDLowWaitCoverClose(DVDLowCallback callback);
BOOL DVDLowStopMotor(DVDLowCallback callback);
BOOL DVDLowRequestError(DVDLowCallback callback);
BOOL DVDLowInquiry(DVDDriveInfo* info, DVDLowCallback callback);
BOOL DVDLowAudioStream(u32 subcmd, u32 length, u32 offset, DVDLowCallback callback);
BOOL DVDLowRequestAudioStatus(u32 subcmd, DVDLowCallback callback);
BOOL DVDLowAudioBufferConfig(BOOL enable, u32 size, DVDLowCallback callback);
DVDLowCallback DVDLowSetResetCoverCallback(DVDLowCallback callback);
DVDLowCallback DVDLowClearCallback(void);
void DVDLowReset(void);
BOOL DVDLowBreak(void);
u32 DVDLowGetCoverStatus(void);

#ifdef __cplusplus
}
#endif
