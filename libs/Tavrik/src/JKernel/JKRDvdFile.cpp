#include "JKernel/JKRDvdFile.h"

#include <cstring>

#include "JUtility/JUTException.h"

JSUList<JKRDvdFile> JKRDvdFile::sDvdList;

JKRDvdFile::JKRDvdFile() : mDvdVoru(this) { initiate(); }

JKRDvdFile::JKRDvdFile(const char* path) : mDvdVoru(this) {
  initiate();
  mIsAvailable = open(path);
}

JKRDvdFile::JKRDvdFile(s32 entryNum) : mDvdVoru(this) {
  initiate();
  mIsAvailable = open(entryNum);
}

JKRDvdFile::~JKRDvdFile() { close(); }

void JKRDvdFile::initiate() {
  OSInitMutex(&mReadMutex);
  OSInitMutex(&mAramMutex);
  mBlock = nullptr;
  mAramThread = nullptr;
  mInputStream = nullptr;
  std::memset(&mFileInfo.mInfo, 0, sizeof(mFileInfo.mInfo));
  mFileInfo.mOwner = this;
  mMessage = nullptr;
  OSInitMessageQueue(&mMessageQueue, &mMessage, 1);
  mReadingThread = nullptr;
  mEntryNum = -1;
}

bool JKRDvdFile::open(const char* path) {
  if (mIsAvailable) {
    return true;
  }
  const s32 entryNum = path != nullptr ? DVDConvertPathToEntrynum(path) : -1;
  return entryNum >= 0 && open(entryNum);
}

bool JKRDvdFile::open(s32 entryNum) {
  if (mIsAvailable) {
    return true;
  }
  mIsAvailable = DVDFastOpen(entryNum, &mFileInfo.mInfo) != FALSE;
  if (mIsAvailable) {
    mEntryNum = entryNum;
    sDvdList.append(&mDvdVoru);
    DVDGetCommandBlockStatus(&mFileInfo.mInfo.block);
  }
  return mIsAvailable;
}

void JKRDvdFile::close() {
  if (!mIsAvailable) {
    return;
  }
  if (DVDClose(&mFileInfo.mInfo) == FALSE) {
    JUTException::panic_f(__FILE__, __LINE__, "%s", "cannot close DVD file\n");
  }
  mIsAvailable = false;
  mEntryNum = -1;
  sDvdList.remove(&mDvdVoru);
}

s32 JKRDvdFile::readData(void* buffer, s32 length, s32 offset) {
  OSLockMutex(&mReadMutex);
  if (!mIsAvailable || mReadingThread != nullptr) {
    OSUnlockMutex(&mReadMutex);
    return -1;
  }
  mReadingThread = OSGetCurrentThread();
  s32 result = -1;
  if (DVDReadAsyncPrio(&mFileInfo.mInfo, buffer, length, offset, &JKRDvdFile::doneProcess, 2) != FALSE) {
    result = sync();
  }
  mReadingThread = nullptr;
  OSUnlockMutex(&mReadMutex);
  return result;
}

s32 JKRDvdFile::sync() {
  OSMessage message = nullptr;
  OSLockMutex(&mReadMutex);
  OSReceiveMessage(&mMessageQueue, &message, OS_MESSAGE_BLOCK);
  mReadingThread = nullptr;
  OSUnlockMutex(&mReadMutex);
  return static_cast<s32>(reinterpret_cast<intptr_t>(message));
}

void JKRDvdFile::doneProcess(s32 result, DVDFileInfo* info) {
  JKRDvdFile* file = reinterpret_cast<TFileInfo*>(info)->mOwner;
  OSSendMessage(&file->mMessageQueue, reinterpret_cast<OSMessage>(static_cast<intptr_t>(result)), OS_MESSAGE_NOBLOCK);
}
