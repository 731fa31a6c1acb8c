#pragma once
// Console memory-card calls (CARD) over two host-side card slots, plus the host's card tools.
#include <stdbool.h>

#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CARD_SLOT_A 0
#define CARD_SLOT_B 1

#define CARD_RESULT_READY 0
#define CARD_RESULT_BUSY -1
#define CARD_RESULT_WRONGDEVICE -2
#define CARD_RESULT_NOCARD -3
#define CARD_RESULT_NOFILE -4
#define CARD_RESULT_IOERROR -5
#define CARD_RESULT_BROKEN -6
#define CARD_RESULT_EXIST -7
#define CARD_RESULT_NOENT -8
#define CARD_RESULT_INSSPACE -9
#define CARD_RESULT_NOPERM -10
#define CARD_RESULT_LIMIT -11
#define CARD_RESULT_NAMETOOLONG -12
#define CARD_RESULT_ENCODING -13
#define CARD_RESULT_CANCELED -14
#define CARD_RESULT_FATAL_ERROR -128

#define CARD_FILENAME_MAX 32
#define CARD_ICON_MAX 8
#define CARD_SECTOR_SIZE 0x2000

// Load types for CARDSetLoadType.
#define CARD_LOAD_TYPE_RAW 0
#define CARD_LOAD_TYPE_FOLDER 1

// Card types reported by dadaza_card_get_type.
#define DADAZA_CARD_TYPE_NONE 0
#define DADAZA_CARD_TYPE_FOLDER 1
#define DADAZA_CARD_TYPE_RAW 2

typedef void (*CARDCallback)(s32 chan, s32 result);

typedef struct CARDFileInfo {
  s32 chan;
  s32 fileNo;
  s32 offset;
  s32 length;
  u16 iBlock;
  u16 __padding;
} CARDFileInfo;

typedef struct CARDStat {
  char fileName[CARD_FILENAME_MAX];
  u32 length;
  u32 time;
  u8 gameName[4];
  u8 company[2];
  u8 bannerFormat;
  u8 __padding;
  u32 iconAddr;
  u16 iconFormat;
  u16 iconSpeed;
  u32 commentAddr;
  u32 offsetBanner;
  u32 offsetBannerTlut;
  u32 offsetIcon[CARD_ICON_MAX];
  u32 offsetIconTlut;
  u32 offsetData;
} CARDStat;

// Slot set-up, before the first card call.
void CARDSetLoadType(s32 type);
void CARDSetBasePath(const char* path, u32 slot);
void CARDDetectNarwick(u32 slot);
void CARDInit(const char* game, const char* maker);

s32 CARDCheck(s32 chan);
s32 CARDCheckEx(s32 chan, s32* xferBytes);
s32 CARDCheckAsync(s32 chan, CARDCallback callback);
s32 CARDCheckExAsync(s32 chan, s32* xferBytes, CARDCallback callback);
BOOL CARDProbe(s32 chan);
s32 CARDProbeEx(s32 chan, s32* memSize, s32* sectorSize);
s32 CARDMount(s32 chan, void* workArea, CARDCallback detachCallback);
s32 CARDMountAsync(s32 chan, void* workArea, CARDCallback detachCallback, CARDCallback attachCallback);
s32 CARDUnmount(s32 chan);
s32 CARDGetCurrentMode(s32 chan, u32* mode);
s32 CARDCancel(CARDFileInfo* fileInfo);

s32 CARDOpen(s32 chan, const char* fileName, CARDFileInfo* fileInfo);
s32 CARDFastOpen(s32 chan, s32 fileNo, CARDFileInfo* fileInfo);
s32 CARDCreate(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo);
s32 CARDCreateAsync(s32 chan, const char* fileName, u32 size, CARDFileInfo* fileInfo, CARDCallback callback);
s32 CARDClose(CARDFileInfo* fileInfo);
s32 CARDRead(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset);
s32 CARDReadAsync(CARDFileInfo* fileInfo, void* buffer, s32 length, s32 offset, CARDCallback callback);
s32 CARDWrite(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset);
s32 CARDWriteAsync(CARDFileInfo* fileInfo, const void* buffer, s32 length, s32 offset, CARDCallback callback);
s32 CARDDelete(s32 chan, const char* fileName);
s32 CARDDeleteAsync(s32 chan, const char* fileName, CARDCallback callback);
s32 CARDFastDelete(s32 chan, s32 fileNo);
s32 CARDFastDeleteAsync(s32 chan, s32 fileNo, CARDCallback callback);
s32 CARDRename(s32 chan, const char* oldName, const char* newName);
s32 CARDRenameAsync(s32 chan, const char* oldName, const char* newName, CARDCallback callback);

s32 CARDGetStatus(s32 chan, s32 fileNo, CARDStat* stat);
s32 CARDSetStatus(s32 chan, s32 fileNo, const CARDStat* stat);
s32 CARDSetStatusAsync(s32 chan, s32 fileNo, const CARDStat* stat, CARDCallback callback);
s32 __CARDGetStatusEx(s32 chan, s32 fileNo, void* dirEntry);
s32 __CARDSetStatusEx(s32 chan, s32 fileNo, const void* dirEntry);
s32 CARDGetAttributes(s32 chan, s32 fileNo, u8* attr);
s32 CARDSetAttributes(s32 chan, s32 fileNo, u8 attr);
s32 CARDSetAttributesAsync(s32 chan, s32 fileNo, u8 attr, CARDCallback callback);

s32 CARDFormat(s32 chan);
s32 CARDFormatAsync(s32 chan, CARDCallback callback);
s32 CARDFreeBlocks(s32 chan, s32* byteNotUsed, s32* filesNotUsed);
s32 CARDGetEncoding(s32 chan, u16* encoding);
s32 CARDGetResultCode(s32 chan);
s32 CARDGetSectorSize(s32 chan, u32* size);
s32 CARDGetMemSize(s32 chan, u16* size);
s32 CARDGetSerialNo(s32 chan, u64* serialNo);
s32 CARDGetXferredBytes(s32 chan);
void CARDSetGameAndMaker(s32 chan, const char* game, const char* maker);
BOOL CARDGetFastMode(void);
BOOL CARDSetFastMode(BOOL enable);

// Host card tools. Paths are UTF-8; sizes count the terminating NUL.
typedef void (*DadazaCardListCallback)(const char* fileName, void* user);

s32 dadaza_card_get_type(u32 slot);
u64 dadaza_card_get_path(const char* game, s32 type, u32 slot, char* dst, u64 dstLen);
bool dadaza_card_remount(u32 slot);
u64 dadaza_card_vci_filename(const char* game, const char* maker, const char* fileName, char* dst, u64 dstLen);
bool dadaza_card_raw_list(const char* path, const char* game, const char* maker, DadazaCardListCallback callback,
                          void* user);
u64 dadaza_card_raw_extract(const char* path, const char* game, const char* maker, const char* fileName,
                            void* buffer, u64 bufferSize);
bool dadaza_card_raw_insert(const char* path, const void* data, u64 size, bool replace);
bool dadaza_card_raw_delete(const char* path, const char* game, const char* maker, const char* fileName);

// The desktop emulator's user folder, where CARDDetectNarwick looks for its cards. Empty (the default) means
// "<documents folder>/Narwick Emulator".
void dadaza_card_set_narwick_user_dir(const char* path);

#ifdef __cplusplus
}
#endif
