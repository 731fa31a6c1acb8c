#include "m_Do/m_Do_Reset.h"

#include "JAudio2/JASDvd.h"
#include "JAudio2/JASTaskThread.h"
#include "JUtility/JUTGamePad.h"
#include "JUtility/JUTVideo.h"
#include "JUtility/JUTXfb.h"
#include "Morvex/SComponent/c_API_controller_pad.h"
#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_audio.h"
#include "narwick/dvd.h"
#include "narwick/gx.h"
#include "narwick/os.h"
#include "narwick/os_memory.h"
#include "narwick/os_thread.h"
#include "narwick/sdk_stubs.h"
#include "narwick/vi.h"
#include "vesk/globals.hpp"
#include "vesk/modes/gamemode.hpp"

namespace {
mDoRstData sResetData{};
bool mDoDvdErr_initialized = false;
}  // namespace

mDoRstData* mDoRst::mResetData = &sResetData;

void mDoRst_resetCallBack(int port, void*) {
  vesk::gamemode::g_GameModeManager.runReset();
  mDoRstData* reset = mDoRst::getResetData();
  if (reset->mResetRequest != 0) {
    return;
  }
  if (port != -1) {
    if (reset->m3ButtonReset != 0) {
      // Still the first reset in progress: only listen again.
      JUTGamePad::C3ButtonReset::sResetOccurred = false;
      JUTGamePad::C3ButtonReset::sCallback = mDoRst_resetCallBack;
      JUTGamePad::C3ButtonReset::sCallbackArg = nullptr;
      return;
    }
    reset->m3ButtonReset = 1;
    reset->m3ButtonResetPort = port;
  }
  cAPICPad_recalibrate();
  if (DVDCheckDisk() == 0 && DVDGetDriveStatus() != -1) {
    reset->mDiscMissing = 1;
  }
  reset->mResetRequest = 1;
}

void mDoRst_shutdownCallBack() { mDoRst::mResetData->mShutdownRequest = 1; }

void destroyVideo() {
  JUTVideo::destroyManager();
  GXSetDrawDoneCallback(nullptr);
  VISetBlack(1);
  VIFlush();
  VIWaitForRetrace();
}

// No disc-error thread runs on this host.
void mDoDvdErr_ThdInit() {}

void mDoDvdErr_ThdCleanup() { mDoDvdErr_initialized = false; }

void mDoRst_reset(int kind, u32 code, int forceMenu) {
  if (JUTXfb* xfb = JUTXfb::getManager()) {
    xfb->clearIndex();
  }
  mDoDvdErr_ThdCleanup();
  cAPICPad_recalibrate();
  if (mDoAud_yelAudio_c::mInitFlag != 0) {
    while (!g_mDoAud_yelAudio.hasReset()) {
    }
  }
  if (DVDGetDriveStatus() == 1) {
    OSAttention("DVD_STATE_BUSY\n");
  }
  if (JASTaskThread* audioDvd = JASDvd::getThreadPointer()) {
    audioDvd->pause(true);
    OSThread* thread = audioDvd->getThreadRecord();
    OSSuspendThread(thread);
    OSDetachThread(thread);
    OSCancelThread(thread);
  }
  VIWaitForRetrace();
  VIWaitForRetrace();
  const BOOL interrupts = OSDisableInterrupts();
  OSThread* gxThread = GXGetCurrentGXThread();
  if (gxThread != nullptr && gxThread != OSGetCurrentThread()) {
    OSCancelThread(gxThread);
    GXSetCurrentGXThread();
  }
  GXFlush();
  GXAbortFrame();
  GXDrawDone();
  OSRestoreInterrupts(interrupts);
  destroyVideo();
  while (g_mDoMemCd_control.mCommand != mDoMemCd_Ctrl_c::COMMAND_NONE) {
    VIWaitForRetrace();
  }
  LCDisable();
  OSSetSaveRegion(&sResetData, &sResetData + 1);
  OSResetSystem(kind, code, forceMenu);
  // A console restarts here; this program ends its frame loop and starts itself again.
  vesk::RequestRestart();
}
