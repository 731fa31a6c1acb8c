#pragma once
// A file of the disc file system, read through the SDK layer's DVD calls.
#include "JKernel/JKRFile.h"
#include "JSupport/JSUList.h"
#include "narwick/dvd.h"
#include "narwick/os_message.h"
#include "narwick/os_thread.h"

class JKRAramBlock;
class JSUFileInputStream;

class JKRDvdFile : public JKRFile {
 public:
  // The SDK record followed by the file it belongs to, so that a completion can find the file.
  struct TFileInfo {
    DVDFileInfo mInfo;
    JKRDvdFile* mOwner;
  };

  JKRDvdFile();
  explicit JKRDvdFile(const char* path);
  explicit JKRDvdFile(s32 entryNum);
  ~JKRDvdFile() override;

  bool open(const char* path) override;
  virtual bool open(s32 entryNum);
  void close() override;
  s32 readData(void* buffer, s32 length, s32 offset) override;
  s32 writeData(const void*, s32, s32) override { return -1; }
  s32 getFileSize() const override { return static_cast<s32>(mFileInfo.mInfo.fileLength); }

  s32 sync();
  static void doneProcess(s32 result, DVDFileInfo* info);

  DVDFileInfo* getFileInfo() { return &mFileInfo.mInfo; }
  // The disc entry number, which tells files apart (-1 while closed).
  s32 getEntryNum() const { return mEntryNum; }
  static JSUList<JKRDvdFile>& getDvdList() { return sDvdList; }

  JSUVoru<JKRDvdFile> mDvdVoru;
  OSMutex mReadMutex;
  // Owned by the disc-to-ARAM ripper.
  OSMutex mAramMutex;
  JKRAramBlock* mBlock;
  OSThread* mAramThread;
  JSUFileInputStream* mInputStream;
  TFileInfo mFileInfo;
  OSMessageQueue mMessageQueue;
  OSMessage mMessage;
  OSThread* mReadingThread;
  s32 mEntryNum;

  static JSUList<JKRDvdFile> sDvdList;

 private:
  void initiate();
};
