#pragma once
// GD display lists: GX commands written straight into a caller-owned buffer, to be played later. Every
// writer appends at the cursor of the current list and asks the overflow handler first when the bytes it
// is about to write would pass the end of the buffer.
#include "narwick/gx.h"
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _GDLObj {
  u8* bufStart;
  u32 bufLength;
  u8* writePtr;
  u8* bufEnd;
} GDLObj;

typedef void (*GDOverflowCallback)(void);

// The list every GD writer appends to; null while no list is being built.
extern GDLObj* __GDCurrentDL;

void GDInitGDLObj(GDLObj* dl, void* start, u32 length);
void GDFlushCurrToMem(void);
// Pads the current list with no-op bytes until the cursor is 32-byte aligned; the padding is checked
// against the end of the buffer like any other write.
void GDPadCurr32(void);
// A write would pass the end of the current list: runs the overflow callback, or stops the program
// when none is installed.
void GDOverflowed(void);
void GDSetOverflowCallback(GDOverflowCallback callback);
GDOverflowCallback GDGetOverflowCallback(void);

// A CP register write (0x08, register, value) and a one-word XF write (0x10, count 0, address, value).
void GDWriteCPCmd(u8 reg, u32 value);
void GDWriteXFCmd(u16 address, u32 value);
// The vertex descriptors: CP 0x50 and 0x60, and the XF counts of colours, normals and texture coordinates.
void GDSetVtxDescv(const GXVtxDescList* list);
// The host array-base command for `attr` (its full address, size and byte order), then its CP stride.
void GDSetArraySized(GXAttr attr, const void* base, u32 size, u8 stride, u8 littleEndian);

#ifdef __cplusplus
}

// The byte writers every GD call follows: check room for the value, then store it most significant
// byte first at the cursor of the (possibly replaced) current list.
inline void GDOverflowCheck(u32 size) {
  if (__GDCurrentDL->writePtr + size > __GDCurrentDL->bufEnd) {
    GDOverflowed();
  }
}

inline void GDWrite_u8(u8 value) {
  GDOverflowCheck(1);
  *__GDCurrentDL->writePtr++ = value;
}

inline void GDWrite_u16(u16 value) {
  GDOverflowCheck(2);
  u8* p = __GDCurrentDL->writePtr;
  p[0] = static_cast<u8>(value >> 8);
  p[1] = static_cast<u8>(value);
  __GDCurrentDL->writePtr = p + 2;
}

inline void GDWrite_u32(u32 value) {
  GDOverflowCheck(4);
  u8* p = __GDCurrentDL->writePtr;
  p[0] = static_cast<u8>(value >> 24);
  p[1] = static_cast<u8>(value >> 16);
  p[2] = static_cast<u8>(value >> 8);
  p[3] = static_cast<u8>(value);
  __GDCurrentDL->writePtr = p + 4;
}

inline void GDWrite_f32(f32 value) {
  u32 bits;
  __builtin_memcpy(&bits, &value, sizeof(bits));
  GDWrite_u32(bits);
}

// Length of the current list so far.
inline u32 GDGetCurrOffset() { return static_cast<u32>(__GDCurrentDL->writePtr - __GDCurrentDL->bufStart); }
#endif
