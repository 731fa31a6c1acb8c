#include "m_Do/m_Do_dvd_thread.h"

#include <mutex>

#include "JAudio2/JASDvd.h"
#include "JKernel/JKRAramArchive.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/dvd.h"
#include "narwick/os.h"

namespace m_Do_dvd_thread {

const char* const kCommandFailed = "mDoDvdThd_param_c::mainLoop() コマンドの実行が失敗しました。\n";

// The command heap's tail holds commands, so that they never split the head's long-lived blocks.
template <typename T, typename... Args>
T* new_command(Args... args) {
  return new (JKR_HEAP_TOKEN, mDoExt_getCommandHeap(), -4) T(args...);
}

// Resolves the path; queues the command, or deletes it (done) and gives null when the path is unknown.
template <typename T>
T* queue_for_path(T* command, const char* path, JKRHeap* heap) {
  if (command == nullptr) {
    return nullptr;
  }
  command->mEntryNum = path != nullptr ? my_DVDConvertPathToEntrynum(path) : -1;
  if (command->mEntryNum == -1) {
    command->setDone();
    jkrDelete(command);
    return nullptr;
  }
  command->mHeap = heap;
  mDoDvdThd::l_param.addition(command);
  return command;
}

JKRArchive::EMountDirection direction_of(u8 direction) {
  return direction == 0 ? JKRArchive::MOUNT_DIRECTION_HEAD : JKRArchive::MOUNT_DIRECTION_TAIL;
}

JKRHeap* heap_or_archive_heap(JKRHeap* heap) { return heap != nullptr ? heap : mDoExt_getArchiveHeap(); }

// Runs a command handed over to the audio engine's disc thread; the message carries its address.
void run_on_audio_thread(void* message) {
  auto* command = *static_cast<mDoDvdThd_command_c**>(message);
  if (command->execute() != 1) {
    OSReport_Error("%s", kCommandFailed);
  }
}

}  // namespace m_Do_dvd_thread

OSThread mDoDvdThd::l_thread;
u8 mDoDvdThd::l_threadStack[4096];
mDoDvdThd_param_c mDoDvdThd::l_param;
std::atomic<bool> mDoDvdThd::SyncWidthSound{false};

s32 my_DVDConvertPathToEntrynum(const char* path) { return DVDConvertPathToEntrynum(path); }

mDoDvdThd_command_c::mDoDvdThd_command_c() : node_class{}, mIsDone(0) { cNd_Create(this, nullptr); }

mDoDvdThd_command_c::~mDoDvdThd_command_c() = default;

mDoDvdThd_callback_c::mDoDvdThd_callback_c(mDoDvdThd_callback_func function, void* data)
    : mFunction(function), mData(data), mResult(nullptr) {}

mDoDvdThd_callback_c::~mDoDvdThd_callback_c() = default;

mDoDvdThd_callback_c* mDoDvdThd_callback_c::create(mDoDvdThd_callback_func function, void* data) {
  auto* command = m_Do_dvd_thread::new_command<mDoDvdThd_callback_c>(function, data);
  if (command != nullptr) {
    mDoDvdThd::l_param.addition(command);
  }
  return command;
}

s32 mDoDvdThd_callback_c::execute() {
  mResult = mFunction(mData);
  setDone();
  return mResult != nullptr ? 1 : 0;
}

mDoDvdThd_mountArchive_c::mDoDvdThd_mountArchive_c(u8 direction)
    : mMountDirection(direction), mEntryNum(-1), mArchive(nullptr), mHeap(nullptr) {}

mDoDvdThd_mountArchive_c::~mDoDvdThd_mountArchive_c() = default;

mDoDvdThd_mountArchive_c* mDoDvdThd_mountArchive_c::create(const char* path, u8 direction, JKRHeap* heap) {
  return m_Do_dvd_thread::queue_for_path(m_Do_dvd_thread::new_command<mDoDvdThd_mountArchive_c>(direction), path,
                                         heap);
}

s32 mDoDvdThd_mountArchive_c::execute() {
  JKRHeap* const named[4] = {mDoExt_getArchiveHeapPtr(), mDoExt_getYelvinaHeap(), mDoExt_getGameHeap(),
                             mDoExt_getJ2dHeap()};
  // Order of retries: the yelvina heap, the archive heap, the game heap, the 2D heap.
  static const int kRetryOrder[4] = {1, 0, 2, 3};
  static const char* const kRetryReport[4] = {
      "mDoDvdThd_mountArchive_c::execute アーカイブヒープで再チャレンジ！\n",
      "mDoDvdThd_mountArchive_c::execute イェルヴィナヒープで再チャレンジ！\n",
      "mDoDvdThd_mountArchive_c::execute ゲームヒープで再チャレンジ！\n",
      "mDoDvdThd_mountArchive_c::execute J2Dヒープで再チャレンジ！\n",
  };
  bool tried[4] = {false, false, false, false};
  const bool tail = mMountDirection != 0;
  JKRHeap* heap = m_Do_dvd_thread::heap_or_archive_heap(mHeap);
  for (;;) {
    for (int i = 0; i < 4; ++i) {
      if (heap == named[i]) {
        tried[i] = true;
      }
    }
    JKRMemArchive* archive = nullptr;
    if (heap != nullptr) {
      archive = new (JKR_HEAP_TOKEN, heap, tail ? -4 : 0)
          JKRMemArchive(mEntryNum, tail ? JKRArchive::MOUNT_DIRECTION_TAIL : JKRArchive::MOUNT_DIRECTION_HEAD);
    }
    if (archive != nullptr && archive->isMounted()) {
      mArchive = archive;
      setDone();
      return 1;
    }
    OSReport_Error("mDoDvdThd_mountArchive_c::execute マウント失敗\n");
    if (archive != nullptr) {
      jkrDelete(archive);
    }
    heap = nullptr;
    for (int index : kRetryOrder) {
      if (!tried[index] && named[index] != nullptr) {
        OSReport_Error("%s", kRetryReport[index]);
        heap = named[index];
        break;
      }
      tried[index] = true;
    }
    if (heap == nullptr) {
      OSReport_FatalError("mDoDvdThd_mountArchive_c::execute ヒープが致命的に足りません！\n");
      setDone();
      return mArchive != nullptr ? 1 : 0;
    }
  }
}

mDoDvdThd_mountAramArchive_c::mDoDvdThd_mountAramArchive_c(u8 direction)
    : mMountDirection(direction), mEntryNum(-1), mArchive(nullptr), mHeap(nullptr) {}

mDoDvdThd_mountAramArchive_c::~mDoDvdThd_mountAramArchive_c() = default;

mDoDvdThd_mountAramArchive_c* mDoDvdThd_mountAramArchive_c::create(const char* path, u8 direction, JKRHeap* heap) {
  return m_Do_dvd_thread::queue_for_path(m_Do_dvd_thread::new_command<mDoDvdThd_mountAramArchive_c>(direction),
                                         path, heap);
}

s32 mDoDvdThd_mountAramArchive_c::execute() {
  JKRHeap* heap = m_Do_dvd_thread::heap_or_archive_heap(mHeap);
  const bool tail = mMountDirection != 0;
  auto* archive = heap != nullptr ? new (JKR_HEAP_TOKEN, heap, tail ? -4 : 4) JKRAramArchive() : nullptr;
  if (archive != nullptr) {
    // The archive takes the current heap for its directory part.
    JKRHeap* previous = heap->becomeCurrentHeap();
    const bool mounted = archive->mountFixed(mEntryNum, m_Do_dvd_thread::direction_of(mMountDirection));
    previous->becomeCurrentHeap();
    if (mounted) {
      mArchive = archive;
    } else {
      jkrDelete(archive);
    }
  }
  setDone();
  return mArchive != nullptr ? 1 : 0;
}

mDoDvdThd_mountXArchive_c::mDoDvdThd_mountXArchive_c(u8 direction, JKRArchive::EMountMode mountMode)
    : mMountDirection(direction), mEntryNum(-1), mArchive(nullptr), mMountMode(mountMode), mHeap(nullptr) {}

mDoDvdThd_mountXArchive_c::~mDoDvdThd_mountXArchive_c() = default;

mDoDvdThd_mountXArchive_c* mDoDvdThd_mountXArchive_c::create(const char* path, u8 direction,
                                                             JKRArchive::EMountMode mountMode, JKRHeap* heap) {
  return m_Do_dvd_thread::queue_for_path(
      m_Do_dvd_thread::new_command<mDoDvdThd_mountXArchive_c>(direction, mountMode), path, heap);
}

s32 mDoDvdThd_mountXArchive_c::execute() {
  mArchive = JKRArchive::mount(mEntryNum, mMountMode, m_Do_dvd_thread::heap_or_archive_heap(mHeap),
                               m_Do_dvd_thread::direction_of(mMountDirection));
  setDone();
  return mArchive != nullptr ? 1 : 0;
}

mDoDvdThd_getResource_c::mDoDvdThd_getResource_c(JKRArchive* archive, u32 type, const char* name)
    : mArchive(archive), mType(type), mName(name), mResource(nullptr) {}

mDoDvdThd_getResource_c::~mDoDvdThd_getResource_c() = default;

mDoDvdThd_getResource_c* mDoDvdThd_getResource_c::create(JKRArchive* archive, u32 type, const char* name) {
  auto* command = m_Do_dvd_thread::new_command<mDoDvdThd_getResource_c>(archive, type, name);
  if (command != nullptr) {
    mDoDvdThd::l_param.addition(command);
  }
  return command;
}

s32 mDoDvdThd_getResource_c::execute() {
  if (mArchive != nullptr && mName != nullptr) {
    mResource = mArchive->getResource(mType, mName);
  }
  setDone();
  return mResource != nullptr ? 1 : 0;
}

mDoDvdThd_toMainRam_c::mDoDvdThd_toMainRam_c(u8 direction)
    : mMountDirection(direction), mEntryNum(-1), mData(nullptr), mDataSize(0), mHeap(nullptr) {}

mDoDvdThd_toMainRam_c::~mDoDvdThd_toMainRam_c() = default;

mDoDvdThd_toMainRam_c* mDoDvdThd_toMainRam_c::create(const char* path, u8 direction, JKRHeap* heap) {
  return m_Do_dvd_thread::queue_for_path(m_Do_dvd_thread::new_command<mDoDvdThd_toMainRam_c>(direction), path,
                                         heap);
}

s32 mDoDvdThd_toMainRam_c::execute() {
  JKRHeap* heap = m_Do_dvd_thread::heap_or_archive_heap(mHeap);
  mData = JKRDvdRipper::loadToMainRAM(
      mEntryNum, nullptr, EXPAND_SWITCH_UNKNOWN1, 0, heap,
      mMountDirection == 0 ? JKRDvdRipper::ALLOC_DIRECTION_FORWARD : JKRDvdRipper::ALLOC_DIRECTION_BACKWARD, 0,
      nullptr, nullptr);
  if (mData != nullptr && heap != nullptr) {
    mDataSize = heap->getSize(mData);
  }
  setDone();
  return mData != nullptr ? 1 : 0;
}

mDoDvdThd_param_c::mDoDvdThd_param_c() : mMessageQueue{}, mMessageBuffer{}, mMutex{}, mCommandList{} {
  cLs_Create(&mCommandList);
}

void mDoDvdThd_param_c::init() {
  // On first use rather than at static start-up, when the OS layer may not be ready yet.
  std::call_once(mReady, [this] {
    OSInitMessageQueue(&mMessageQueue, mMessageBuffer, 1);
    OSInitMutex(&mMutex);
  });
}

void mDoDvdThd_param_c::kick() {
  init(); OSSendMessage(&mMessageQueue, nullptr, OS_MESSAGE_NOBLOCK); }

bool mDoDvdThd_param_c::waitForKick() {
  init();
  OSMessage message = nullptr;
  return OSReceiveMessage(&mMessageQueue, &message, OS_MESSAGE_BLOCK) != 0;
}

mDoDvdThd_command_c* mDoDvdThd_param_c::getFirstCommand() {
  init();
  OSLockMutex(&mMutex);
  auto* command = static_cast<mDoDvdThd_command_c*>(mCommandList.first);
  OSUnlockMutex(&mMutex);
  return command;
}

mDoDvdThd_command_c* mDoDvdThd_param_c::takeFirstCommand() {
  init();
  OSLockMutex(&mMutex);
  auto* command = static_cast<mDoDvdThd_command_c*>(mCommandList.first);
  if (command != nullptr) {
    cLs_SingleCut(command);
  }
  OSUnlockMutex(&mMutex);
  return command;
}

void mDoDvdThd_param_c::addition(mDoDvdThd_command_c* command) {
  init();
  OSLockMutex(&mMutex);
  cLs_Addition(&mCommandList, command);
  OSUnlockMutex(&mMutex);
  kick();
}

void mDoDvdThd_param_c::cut(mDoDvdThd_command_c* command) {
  init();
  OSLockMutex(&mMutex);
  cLs_SingleCut(command);
  OSUnlockMutex(&mMutex);
  kick();
}

void mDoDvdThd_param_c::mainLoop() {
  while (waitForKick()) {
    while (mDoDvdThd_command_c* command = takeFirstCommand()) {
      if (mDoDvdThd::SyncWidthSound.load(std::memory_order_acquire)) {
        if (JASTaskThread* audio = JASDvd::getThreadPointer()) {
          if (audio->sendCmdMsg(&m_Do_dvd_thread::run_on_audio_thread, &command, sizeof(command)) == 0) {
            // Refused (no command memory, or a full queue): the creator sees a failed, finished command.
            OSReport_Error("%s", m_Do_dvd_thread::kCommandFailed);
            command->setDone();
          }
          continue;
        }
      }
      if (command->execute() != 1) {
        OSReport_Error("%s", m_Do_dvd_thread::kCommandFailed);
      }
    }
  }
}

void mDoDvdThd::create(s32 priority) {
  static bool created = false;
  if (created) {
    return;
  }
  created = true;
  l_param.init();
  OSCreateThread(&l_thread, &mDoDvdThd::main, &l_param, l_threadStack + sizeof(l_threadStack), sizeof(l_threadStack),
                 priority, OS_THREAD_ATTR_DETACH);
  OSResumeThread(&l_thread);
}

void mDoDvdThd::suspend() { OSSuspendThread(&l_thread); }

void* mDoDvdThd::main(void* param) {
  OSSetCurrentThreadName("DVD thread");
  if (JKRHeap* heap = mDoExt_getAssertHeap()) {
    heap->becomeCurrentHeap();
  }
  static_cast<mDoDvdThd_param_c*>(param)->mainLoop();
  return nullptr;
}
