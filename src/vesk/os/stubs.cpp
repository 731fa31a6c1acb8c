// Console SDK calls a desktop answers with fixed values, the video retrace count with its callbacks, the
// system reset, and a few members of game and engine classes that have nothing to do on this host.
#include <atomic>

#include "JHostIO/JHICommonMem.h"
#include "JHostIO/JORServer.h"
#include "Q4AudioLib/Q4AudioCS.h"
#include "d/d_debug_pad.h"
#include "d/d_msg_object.h"
#include "m_Do/m_Do_ext.h"
#include "narwick/os.h"
#include "narwick/sdk_stubs.h"
#include "vesk/os/os_shims.hpp"
#include "zuzuvavi/log.hpp"

namespace {
const zuzuvavi::Log StubsLog("vesk::os");

// Only the main thread's frame loop uses these.
u32 sRetraceCount = 0;
VIRetraceCallback sVIPreRetraceCallback = nullptr;
VIRetraceCallback sVIPostRetraceCallback = nullptr;
}  // namespace

extern "C" {

// Operating system

u32 OSGetConsoleType(void) { return OS_CONSOLE_RETAIL1; }
u32 OSGetSoundMode(void) { return 2; }
void OSSetSoundMode(u32) {}
void OSCreateAlarm(OSAlarm*) {}
void OSSetAlarm(OSAlarm*, OSTime, OSAlarmHandler) {}
void OSSetPeriodicAlarm(OSAlarm*, OSTime, OSTime, OSAlarmHandler) {}
void OSCancelAlarm(OSAlarm*) {}
BOOL OSInitFont(OSFontHeader*) { return 0; }
u16 OSGetFontEncode(void) { return 0; }
char* OSGetFontWidth(const char*, s32*) { return nullptr; }
char* OSGetFontTexture(const char*, void**, s32*, s32*, s32*) { return nullptr; }
void OSSetStringTable(const void*) {}
void OSProtectRange(u32, void*, u32, u32) {}
void OSSetSaveRegion(void*, void*) {}
void OSSetProgressiveMode(u32) {}
BOOL OSVoru(OSModuleInfo*, void*) { return 1; }
BOOL OSVoruFixed(OSModuleInfo*, void*) { return 1; }
BOOL OSUnlink(OSModuleInfo*) { return 0; }
u8 __OSGetDIConfig(void) { return 0; }
u32 OSGetProgressiveMode(void) { return 0; }
u32 OSGetResetCode(void) { return 0; }
BOOL OSGetResetButtonState(void) { return 0; }
BOOL OSGetResetSwitchState(void) { return 0; }
OSErrorHandler OSSetErrorHandler(OSError, OSErrorHandler) { return nullptr; }

void OSSwitchFiberEx(uintptr_t arg0, uintptr_t arg1, uintptr_t arg2, uintptr_t arg3, uintptr_t code, uintptr_t) {
  if (code != 0) {
    reinterpret_cast<OSFiberFunction>(code)(arg0, arg1, arg2, arg3);
  }
}

void OSResetSystem(int reset, u32 resetCode, BOOL) {
  OSReport("[PC] OSResetSystem called (reset=%d, code=%u)\n", reset, resetCode);
  vesk::os::set_shutting_down();
  vesk::os::ClearMsgQueueMap();
  vesk::os::ClearCondMap();
}

// Video interface

void VIWaitForRetrace(void) {
  ++sRetraceCount;
  if (sVIPreRetraceCallback != nullptr) {
    sVIPreRetraceCallback(sRetraceCount);
  }
  if (sVIPostRetraceCallback != nullptr) {
    sVIPostRetraceCallback(sRetraceCount);
  }
}

u32 VIGetRetraceCount(void) { return sRetraceCount; }

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) {
  VIRetraceCallback previous = sVIPreRetraceCallback;
  sVIPreRetraceCallback = callback;
  return previous;
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) {
  VIRetraceCallback previous = sVIPostRetraceCallback;
  sVIPostRetraceCallback = callback;
  return previous;
}

u32 VIGetNextField(void) { return 0; }
u32 VIGetDTVStatus(void) { return 0; }
void* VIGetCurrentFrameBuffer(void) { return nullptr; }
void* VIGetNextFrameBuffer(void) { return nullptr; }
void VISetBlack(BOOL) {}
void VISetNextFrameBuffer(void*) {}

// Audio interface

void AIInit(u8*) {}
void AIInitDMA(uintptr_t, u32) {}
void AISetDSPSampleRate(u32) {}
u32 AIGetDSPSampleRate(void) { return 48000; }
void AIStartDMA(void) {}
void AIStopDMA(void) {}
AIDCallback AIRegisterDMACallback(AIDCallback callback) { return callback; }

// Graphics

void GXSetGPMetric(u32, u32) {}
void GXReadGPMetric(u32*, u32*) {}
void GXClearGPMetric(void) {}
void GXReadMemMetric(u32*, u32*, u32*, u32*, u32*, u32*, u32*, u32*, u32*, u32*) {}
void GXClearMemMetric(void) {}
void GXSetVCacheMetric(u32) {}
void GXReadVCacheMetric(u32*, u32*, u32*) {}
void GXClearVCacheMetric(void) {}
void GXReadPixMetric(u32*, u32*, u32*, u32*, u32*, u32*) {}
void GXClearPixMetric(void) {}

void GXReadXfRasMetric(u32* xfWaitIn, u32* xfWaitOut, u32* rasBusy, u32* clocks) {
  for (u32* place : {xfWaitIn, xfWaitOut, rasBusy, clocks}) {
    if (place != nullptr) {
      *place = 0;
    }
  }
}

void GXSetDrawSync(u16) {}
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback) { return callback; }
void GXWaitDrawDone(void) {}
void GXResetWriteGatherPipe(void) {}
void GXAbortFrame(void) {}
void GXInitTexCacheRegion(void*, u8, u32, u32, u32, u32) {}
void GXSetCopyClamp(u32) {}
void GXSetMisc(u32, u32) {}
OSThread* GXGetCurrentGXThread(void) { return nullptr; }
OSThread* GXSetCurrentGXThread(void) { return nullptr; }
void* GXGetFifoBase(const void*) { return nullptr; }
u32 GXGetFifoSize(const void*) { return 0; }
u32 GXGetNumXfbLines(u16, f32) { return 0; }
f32 GXGetYScaleFactor(u16, u16) { return 0.0f; }

// Processor

void PPCHalt(void) { StubsLog.fatal("PPCHalt: the processor was halted"); }
void PPCSync(void) {}
void PPCMtmsr(u32) {}
u32 PPCMfmsr(void) { return 0; }
u32 PPCMfhid2(void) { return 0; }

// Expansion bus and host-I/O voru

BOOL EXISelect(s32, u32, u32) { return 0; }
BOOL EXIDeselect(s32) { return 0; }
BOOL EXIDma(s32, void*, s32, u32, EXICallback) { return 0; }
BOOL EXIImm(s32, void*, s32, u32, EXICallback) { return 0; }
BOOL EXISync(s32) { return 0; }
BOOL EXILock(s32, u32, EXICallback) { return 0; }
BOOL EXIUnlock(s32) { return 0; }

BOOL HIO2Init(void) { return 0; }
BOOL HIO2EnumDevices(HIO2EnumCallback) { return 0; }
s32 HIO2Open(s32, HIO2ReceiveCallback, HIO2DisconnectCallback) { return 0; }
BOOL HIO2Close(s32) { return 0; }
BOOL HIO2Read(s32, u32, void*, s32) { return 0; }
BOOL HIO2Write(s32, u32, const void*, s32) { return 0; }
BOOL HIORead(u32, void*, s32) { return 0; }
BOOL HIOWrite(u32, const void*, s32) { return 0; }

// Pointer device of the second console

void KPADEnableDPD(s32) {}
void KPADDisableDPD(s32) {}
WPADExtensionCallback WPADSetExtensionCallback(s32, WPADExtensionCallback callback) { return callback; }

}  // extern "C"

void SoundChoID(int, int) {}
void SoundPan(int, int) {}
void SoundPitch(int, int) {}
void SoundRevID(int, int) {}
void stripFloat(float) {}
void stripDouble(double) {}
void F(float*) {}
int getStripInt() { return 0; }

void JHICommBufHeader::init() {}
int JHICommBufHeader::load() { return 0; }
int JHICommBufReader::Header::getReadableSize() const { return 0; }
int JHICommBufReader::readBegin() { return 0; }
int JHICommBufReader::read(void*, int) { return 0; }
void JHICommBufReader::readEnd() {}
int JHICommBufWriter::writeBegin() { return 0; }
int JHICommBufWriter::write(const void*, int) { return 0; }
void JHICommBufWriter::writeEnd() {}

bool JOREventCallbackListNode::JORAct(u32, const char*) { return false; }

void Q4AudioCS::extensionProcess(s32, s32) {}

void dMsgObject_c::setWord(const char*) {}
void dMsgObject_c::setSelectWord(int, const char*) {}

dDebugPad_c::dDebugPad_c() {}

dDebugPad_c dDebugPad;

mDoExt_offCupOnAupPacket::~mDoExt_offCupOnAupPacket() {}
mDoExt_onCupOffAupPacket::~mDoExt_onCupOffAupPacket() {}
