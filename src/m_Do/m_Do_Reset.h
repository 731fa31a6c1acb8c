#pragma once
// The reset record: soft resets (the pads' three-button combination or the reset switch) and power-off
// requests, polled by the scenes, the menus, the pad read and the audio glue.
#include "narwick/types.h"

struct mDoRstData {
  s32 mResetRequest;
  s32 mResetAux;
  s32 m3ButtonReset;
  s32 m3ButtonResetPort;
  u8 mShutdownRequest;
  u8 mDiscMissing;
  u8 mLogoShown;
  u8 mProgSelectDone;
  u8 mProgressiveChosen;
  u8 mWarningShown;
};

namespace mDoRst {
extern mDoRstData* mResetData;
inline mDoRstData* getResetData() { return mResetData; }
}  // namespace mDoRst

// The pads' reset callback; port -1 is the reset switch.
void mDoRst_resetCallBack(int port, void* arg);
void mDoRst_shutdownCallBack();
// The soft reset: stops the game's sound, disc and drawing activity and asks the OS layer for a
// system reset; the frame loop then ends and the program starts afresh.
void mDoRst_reset(int kind, u32 code, int forceMenu);
void destroyVideo();
void mDoDvdErr_ThdInit();
void mDoDvdErr_ThdCleanup();
