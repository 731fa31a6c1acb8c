#include "m_Do/m_Do_MemCard.h"

#include <cstring>
#include <utility>

mDoMemCd_Ctrl_c g_mDoMemCd_control;

mDoMemCd_Ctrl_c::mDoMemCd_Ctrl_c()
    : mStatus(0),
      mLoadResult(SYNC_RUNNING),
      mSaveResult(SYNC_RUNNING),
      mCommand(COMMAND_NONE),
      mNeedsRead(true),
      mData{},
      mFileName("vcyelvina2") {}

u32 mDoMemCd_Ctrl_c::getStatus(u32) { return mStatus; }

void mDoMemCd_Ctrl_c::load() {
  mLoadResult = SYNC_RUNNING;
  mCommand = COMMAND_LOAD;
}

s32 mDoMemCd_Ctrl_c::LoadSync(void* buffer, u32 size, u32 offset) {
  if (mLoadResult == SYNC_DONE) {
    // Only what lies inside the file is handed out.
    if (offset < kSaveFileSize) {
      const u32 length = size < kSaveFileSize - offset ? size : kSaveFileSize - offset;
      std::memcpy(buffer, mData + offset, length);
    }
    mCommand = COMMAND_NONE;
  }
  return mLoadResult;
}

void mDoMemCd_Ctrl_c::save(void* buffer, u32 size, u32 offset) {
  if (offset < kSaveFileSize) {
    const u32 length = size < kSaveFileSize - offset ? size : kSaveFileSize - offset;
    std::memcpy(mData + offset, buffer, length);
  }
  mSaveResult = SYNC_RUNNING;
  mCommand = COMMAND_SAVE;
}

s32 mDoMemCd_Ctrl_c::SaveSync() { return mSaveResult; }

void mDoMemCd_Ctrl_c::setFileName(std::string name) {
  if (name == mFileName) {
    return;
  }
  mFileName = std::move(name);
  mNeedsRead = true;
}
