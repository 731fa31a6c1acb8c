#include "d/d_file_select.h"

#include "JUtility/JUTFader.h"
#include "JUtility/TColor.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_graphic.h"

dFile_select_script_c dFile_select_c::sScript;

void dFile_select_c::_create() {
  if (JUTFader* fader = mDoGph_gInf_c::mFader) {
    fader->setColor(JUtility::TColor(0, 0, 0, 255));
  }
  mFileCursor = 0;
  for (u8& info : mSlotInfo) {
    info = 0;
  }
  dComIfGs_init();
  dComIfGp_itemDataInit();
  dComIfGs_setNewFile(0);
  mFileChosen = 0;
  mSteps = 0;
}

void dFile_select_c::_move() {
  if (mFileChosen != 0 || mBackToTitle) {
    return;
  }
  if (++mSteps < sScript.mSteps) {
    return;
  }
  if (sScript.mBackToTitle) {
    mBackToTitle = true;
    return;
  }
  mFileCursor = sScript.mFile < 3 ? sScript.mFile : 0;
  mSlotInfo[mFileCursor] = sScript.mNewGame ? 2 : 0;
  dComIfGs_setDataNum(mFileCursor);
  mFileChosen = 1;
}
