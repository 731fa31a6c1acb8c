#pragma once
// Console SDK and hardware calls that have no meaning on a desktop: each answers a fixed value or does
// nothing, so that the callers' paths run unchanged. The video retrace count and its callbacks are real.
// When a module's own header is written (gx.h, vi.h ...) its declarations move there.
#include "narwick/os_thread.h"
#include "narwick/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Video interface: retrace. VIWaitForRetrace does not wait; it counts a retrace and runs the callbacks.
typedef void (*VIRetraceCallback)(u32 retraceCount);
void VIWaitForRetrace(void);
u32 VIGetRetraceCount(void);
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);
u32 VIGetNextField(void);
u32 VIGetDTVStatus(void);
void* VIGetCurrentFrameBuffer(void);
void* VIGetNextFrameBuffer(void);
void VISetBlack(BOOL black);
void VISetNextFrameBuffer(void* frameBuffer);

// Audio interface
typedef void (*AIDCallback)(void);
void AIInit(u8* stack);
void AIInitDMA(uintptr_t startAddr, u32 length);
void AISetDSPSampleRate(u32 rate);
u32 AIGetDSPSampleRate(void);
void AIStartDMA(void);
void AIStopDMA(void);
AIDCallback AIRegisterDMACallback(AIDCallback callback);

// Graphics performance counters and pipe control
typedef void (*GXDrawSyncCallback)(u16 token);
void GXSetGPMetric(u32 perf0, u32 perf1);
void GXReadGPMetric(u32* count0, u32* count1);
void GXClearGPMetric(void);
void GXReadMemMetric(u32* cpReq, u32* tcReq, u32* cpuRdReq, u32* cpuWrReq, u32* dspReq, u32* ioReq, u32* viReq,
                     u32* peReq, u32* rfReq, u32* fiReq);
void GXClearMemMetric(void);
void GXSetVCacheMetric(u32 attr);
void GXReadVCacheMetric(u32* check, u32* miss, u32* stall);
void GXClearVCacheMetric(void);
void GXReadPixMetric(u32* topPixelsIn, u32* topPixelsOut, u32* botPixelsIn, u32* botPixelsOut, u32* clrPixelsIn,
                     u32* copyClocks);
void GXClearPixMetric(void);
void GXReadXfRasMetric(u32* xfWaitIn, u32* xfWaitOut, u32* rasBusy, u32* clocks);
void GXSetDrawSync(u16 token);
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);
void GXWaitDrawDone(void);
void GXResetWriteGatherPipe(void);
void GXAbortFrame(void);
void GXInitTexCacheRegion(void* region, u8 is32bMipmap, u32 tmemEven, u32 sizeEven, u32 tmemOdd, u32 sizeOdd);
void GXSetCopyClamp(u32 clamp);
void GXSetMisc(u32 token, u32 value);
OSThread* GXGetCurrentGXThread(void);
OSThread* GXSetCurrentGXThread(void);
void* GXGetFifoBase(const void* fifo);
u32 GXGetFifoSize(const void* fifo);
u32 GXGetNumXfbLines(u16 efbHeight, f32 yScale);
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);

// Processor
__attribute__((noreturn)) void PPCHalt(void);
void PPCSync(void);
void PPCMtmsr(u32 value);
u32 PPCMfmsr(void);
u32 PPCMfhid2(void);

// Expansion bus: no device answers.
typedef void (*EXICallback)(s32 chan, OSContext* context);
BOOL EXISelect(s32 chan, u32 dev, u32 freq);
BOOL EXIDeselect(s32 chan);
BOOL EXIDma(s32 chan, void* buffer, s32 length, u32 type, EXICallback callback);
BOOL EXIImm(s32 chan, void* buffer, s32 length, u32 type, EXICallback callback);
BOOL EXISync(s32 chan);
BOOL EXILock(s32 chan, u32 dev, EXICallback unlockedCallback);
BOOL EXIUnlock(s32 chan);

// Host-I/O debugging voru: no debugging host is attached.
typedef BOOL (*HIO2EnumCallback)(s32 type);
typedef void (*HIO2ReceiveCallback)(s32 handle);
typedef void (*HIO2DisconnectCallback)(s32 handle);
BOOL HIO2Init(void);
BOOL HIO2EnumDevices(HIO2EnumCallback callback);
s32 HIO2Open(s32 type, HIO2ReceiveCallback receive, HIO2DisconnectCallback disconnect);
BOOL HIO2Close(s32 handle);
BOOL HIO2Read(s32 handle, u32 addr, void* buffer, s32 size);
BOOL HIO2Write(s32 handle, u32 addr, const void* buffer, s32 size);
BOOL HIORead(u32 addr, void* buffer, s32 size);
BOOL HIOWrite(u32 addr, const void* buffer, s32 size);

// The second console's pointer device.
typedef void (*WPADExtensionCallback)(s32 chan, s32 result);
void KPADEnableDPD(s32 chan);
void KPADDisableDPD(s32 chan);
WPADExtensionCallback WPADSetExtensionCallback(s32 chan, WPADExtensionCallback callback);

#ifdef __cplusplus
}

// Debug and sound-tuning hooks of the game itself.
void SoundChoID(int id, int value);
void SoundPan(int id, int value);
void SoundPitch(int id, int value);
void SoundRevID(int id, int value);
void stripFloat(float value);
void stripDouble(double value);
void F(float* value);
int getStripInt();
#endif
