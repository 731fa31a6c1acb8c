#include "d/d_error_msg.h"

#include "Morvex/SComponent/c_lib.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_audio.h"
#include "narwick/dvd.h"
#include "narwick/os.h"

bool dDvdErrorMsg_c::sErrorShown = false;
u8 dShutdownErrorMsg_c::sFadeLevel = 255;
s32 (*dDvdErrorMsg_c::sDriveStatus)() = DVDGetDriveStatus;
void (*dShutdownErrorMsg_c::sReset)(int, u32, int) = mDoRst_reset;

bool dDvdErrorMsg_c::execute() {
  const s32 status = sDriveStatus();
  if (status == 0 || status == 1) {
    if (sErrorShown) {
      OSReport_Error("DVD Error !! <%d>\n", status);
      if (status == 0) {
        sErrorShown = false;
      }
    }
  } else if (status >= 2) {
    sErrorShown = true;
    OSReport_Error("DVD Error !! <%d>\n", status);
  }
  mDoRstData* reset = mDoRst::getResetData();
  // A reset asked for while the disc is gone restarts into the console menu.
  if (reset->mResetRequest != 0 && (status == 4 || status == 5 || status == 6 || status == 11)) {
    reset->mDiscMissing = 1;
  }
  return sErrorShown;
}

bool dShutdownErrorMsg_c::execute() {
  mDoRstData* reset = mDoRst::getResetData();
  if (reset->mResetRequest == 0 && reset->mShutdownRequest == 0) {
    return false;
  }
  if (sFadeLevel == 255) {
    // The sound fades out with the picture; a reset of the sound still running is waited for first.
    if (g_mDoAud_yelAudio.isResetting() && !mDoAud_resetRecover()) {
      return true;
    }
    if (mDoAud_yelAudio_c::mInitFlag != 0) {
      g_mDoAud_yelAudio.resetProcess(16, true);
    }
  }
  cLib_chaseUC(&sFadeLevel, 0, 15);
  if (sFadeLevel != 0) {
    return true;
  }
  if (reset->mDiscMissing != 0) {
    sReset(1, 0x80000000, 0);
  } else {
    sReset(1, 1, 1);
  }
  return true;
}
