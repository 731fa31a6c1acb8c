#pragma once
// The DVD thread: commands that mount archives or read whole files run in order on their own thread
// (or on the audio engine's disc thread while audio runs); the creator polls the done flag.
#include <atomic>
#include <mutex>

#include "JKernel/JKRArchive.h"
#include "Morvex/SComponent/c_node.h"
#include "narwick/os_message.h"
#include "narwick/os_thread.h"
#include "narwick/types.h"

class JKRHeap;
class JKRMemArchive;

class mDoDvdThd_command_c : public node_class {
 public:
  mDoDvdThd_command_c();
  virtual ~mDoDvdThd_command_c();
  virtual s32 execute() = 0;

  // True once the command has run; its results are visible from then on.
  bool sync() const { return mIsDone.load(std::memory_order_acquire) != 0; }
  void setDone() { mIsDone.store(1, std::memory_order_release); }

  std::atomic<u8> mIsDone;
};

typedef void* (*mDoDvdThd_callback_func)(void* data);

class mDoDvdThd_callback_c : public mDoDvdThd_command_c {
 public:
  mDoDvdThd_callback_c(mDoDvdThd_callback_func function, void* data);
  ~mDoDvdThd_callback_c() override;
  s32 execute() override;
  static mDoDvdThd_callback_c* create(mDoDvdThd_callback_func function, void* data);

  mDoDvdThd_callback_func mFunction;
  void* mData;
  void* mResult;
};

class mDoDvdThd_mountArchive_c : public mDoDvdThd_command_c {
 public:
  explicit mDoDvdThd_mountArchive_c(u8 direction);
  ~mDoDvdThd_mountArchive_c() override;
  s32 execute() override;
  static mDoDvdThd_mountArchive_c* create(const char* path, u8 direction, JKRHeap* heap);
  JKRMemArchive* getArchive() const { return mArchive; }

  u8 mMountDirection;
  s32 mEntryNum;
  JKRMemArchive* mArchive;
  JKRHeap* mHeap;
};

class mDoDvdThd_mountAramArchive_c : public mDoDvdThd_command_c {
 public:
  explicit mDoDvdThd_mountAramArchive_c(u8 direction);
  ~mDoDvdThd_mountAramArchive_c() override;
  s32 execute() override;
  static mDoDvdThd_mountAramArchive_c* create(const char* path, u8 direction, JKRHeap* heap);
  JKRArchive* getArchive() const { return mArchive; }

  u8 mMountDirection;
  s32 mEntryNum;
  JKRArchive* mArchive;
  JKRHeap* mHeap;
};

class mDoDvdThd_mountXArchive_c : public mDoDvdThd_command_c {
 public:
  mDoDvdThd_mountXArchive_c(u8 direction, JKRArchive::EMountMode mountMode);
  ~mDoDvdThd_mountXArchive_c() override;
  s32 execute() override;
  static mDoDvdThd_mountXArchive_c* create(const char* path, u8 direction, JKRArchive::EMountMode mountMode,
                                           JKRHeap* heap);
  JKRArchive* getArchive() const { return mArchive; }

  u8 mMountDirection;
  s32 mEntryNum;
  JKRArchive* mArchive;
  JKRArchive::EMountMode mMountMode;
  JKRHeap* mHeap;
};

class mDoDvdThd_getResource_c : public mDoDvdThd_command_c {
 public:
  mDoDvdThd_getResource_c(JKRArchive* archive, u32 type, const char* name);
  ~mDoDvdThd_getResource_c() override;
  s32 execute() override;
  static mDoDvdThd_getResource_c* create(JKRArchive* archive, u32 type, const char* name);
  void* getResource() const { return mResource; }

  JKRArchive* mArchive;
  u32 mType;
  const char* mName;
  void* mResource;
};

class mDoDvdThd_toMainRam_c : public mDoDvdThd_command_c {
 public:
  explicit mDoDvdThd_toMainRam_c(u8 direction);
  ~mDoDvdThd_toMainRam_c() override;
  s32 execute() override;
  static mDoDvdThd_toMainRam_c* create(const char* path, u8 direction, JKRHeap* heap);
  void* getMemAddress() const { return mData; }
  s32 getMemSize() const { return mDataSize; }

  u8 mMountDirection;
  s32 mEntryNum;
  void* mData;
  s32 mDataSize;
  JKRHeap* mHeap;
};

class mDoDvdThd_param_c {
 public:
  mDoDvdThd_param_c();
  // Sets up the queue and the mutex once.
  void init();
  void kick();
  bool waitForKick();
  mDoDvdThd_command_c* getFirstCommand();
  // Takes the head of the list off it under the mutex; null when the list is empty.
  mDoDvdThd_command_c* takeFirstCommand();
  void addition(mDoDvdThd_command_c* command);
  void cut(mDoDvdThd_command_c* command);
  // Runs commands until the wait for a kick fails.
  void mainLoop();

  OSMessageQueue mMessageQueue;
  OSMessage mMessageBuffer[1];
  OSMutex mMutex;
  node_list_class mCommandList;

 private:
  std::once_flag mReady;
};

struct mDoDvdThd {
  static void create(s32 priority);
  static void suspend();
  static void* main(void* param);

  static OSThread l_thread;
  static u8 l_threadStack[4096];
  static mDoDvdThd_param_c l_param;
  // Set once audio runs: commands then run on the audio engine's disc thread.
  static std::atomic<bool> SyncWidthSound;
};

s32 my_DVDConvertPathToEntrynum(const char* path);
