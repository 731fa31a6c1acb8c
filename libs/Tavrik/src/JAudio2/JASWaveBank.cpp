#include "JAudio2/JASWaveBank.h"

#include <cstring>

#include "JAudio2/JASDvd.h"
#include "JAudio2/JASKernel.h"
#include "JKernel/JKRDecomp.h"
#include "JKernel/JKRDvdAramRipper.h"
#include "JKernel/JKRHeap.h"
#include "narwick/dvd.h"

char JASWaveArcLoader::sCurrentDir[64] = "/AudioRes/Waves/";
JASHeap* JASWaveArcLoader::sAramHeap = nullptr;

std::unique_ptr<JASSampleDataReference> JASWaveHandle::getSampleReference() const { return nullptr; }

namespace jas_wave_arc {

struct LoadCommand {
  JASWaveArc* mArc;
  s32 mEntry;
  u32 mAddress;
  u16 mSerial;
};

void runLoad(void* argument) {
  LoadCommand command;
  std::memcpy(&command, argument, sizeof(command));
  const bool ok =
      JKRDvdAramRipper::loadToAram(command.mEntry, command.mAddress, EXPAND_SWITCH_UNKNOWN0, 0, 0, nullptr) !=
      nullptr;
  command.mArc->transferDone(command.mSerial, ok);
}

}  // namespace jas_wave_arc

JASWaveArc::JASWaveArc() : mHeap(this) { OSInitMutex(&mMutex); }

JASWaveArc::~JASWaveArc() {
  // The block must not outlive its disposer.
  mHeap.free();
}

u32 JASWaveArc::getLoadState() const {
  OSLockMutex(&mMutex);
  const u32 state = mLoadState;
  OSUnlockMutex(&mMutex);
  return state;
}

bool JASWaveArc::load(JASHeap* parent) { return sendLoadCmd(parent, false); }

bool JASWaveArc::loadTail(JASHeap* parent) { return sendLoadCmd(parent, true); }

bool JASWaveArc::sendLoadCmd(JASHeap* parent, bool tail) {
  if (mEntryNum < 0) {
    return false;
  }
  if (parent == nullptr) {
    parent = JASWaveArcLoader::getRootHeap();
  }
  OSLockMutex(&mMutex);
  if (mLoadState != LOAD_IDLE || parent == nullptr) {
    OSUnlockMutex(&mMutex);
    return false;
  }
  // A block still held for a transfer in flight makes these fail as well.
  const bool got = tail ? mHeap.allocTail(parent, mFileSize) : mHeap.alloc(parent, mFileSize);
  if (!got) {
    OSUnlockMutex(&mMutex);
    return false;
  }
  __atomic_store_n(&mStatus, 0u, __ATOMIC_RELEASE);
  mLoadState = LOAD_LOADING;
  ++mSerial;
  ++mInFlight;
  jas_wave_arc::LoadCommand command{this, mEntryNum,
                                    static_cast<u32>(reinterpret_cast<uintptr_t>(mHeap.getBase())), mSerial};
  OSUnlockMutex(&mMutex);
  JASTaskThread* thread = JASDvd::getThreadPointer();
  if (thread == nullptr || thread->sendCmdMsg(jas_wave_arc::runLoad, &command, sizeof(command)) == 0) {
    OSLockMutex(&mMutex);
    --mInFlight;
    OSUnlockMutex(&mMutex);
    mHeap.free();
    return false;
  }
  return true;
}

void JASWaveArc::transferDone(u16 serial, bool ok) {
  OSLockMutex(&mMutex);
  if (mInFlight > 0) {
    --mInFlight;
  }
  if (mFreeAfterTransfer && mInFlight == 0) {
    // The erase that met this transfer hands the block on only now.
    mFreeAfterTransfer = false;
    OSUnlockMutex(&mMutex);
    mHeap.free();
    return;
  }
  bool done = false;
  if (ok && serial == mSerial && mLoadState == LOAD_LOADING) {
    __atomic_store_n(&mStatus, 1u, __ATOMIC_RELEASE);
    mLoadState = LOAD_LOADED;
    done = true;
  }
  OSUnlockMutex(&mMutex);
  if (done) {
    onLoadDone();
  }
}

bool JASWaveArc::erase() {
  OSLockMutex(&mMutex);
  if (mLoadState == LOAD_LOADING && mInFlight > 0) {
    mLoadState = LOAD_IDLE;
    mFreeAfterTransfer = true;
    OSUnlockMutex(&mMutex);
    return true;
  }
  OSUnlockMutex(&mMutex);
  return mHeap.free();
}

void JASWaveArc::onDispose() {
  OSLockMutex(&mMutex);
  bool erased = false;
  if (mLoadState != LOAD_IDLE) {
    const u32 was = mLoadState;
    mLoadState = LOAD_IDLE;
    if (was != LOAD_LOADING) {
      __atomic_store_n(&mStatus, 0u, __ATOMIC_RELEASE);
      erased = true;
    }
  }
  OSUnlockMutex(&mMutex);
  if (erased) {
    onEraseDone();
  }
}

void JASWaveArc::setFileName(const char* name) {
  const size_t dirLength = std::strlen(JASWaveArcLoader::getCurrentDir());
  const size_t nameLength = std::strlen(name);
  // Names come from data: they stay inside the wave directory, and the path must fit the directory buffer.
  if (std::strstr(name, "..") != nullptr || dirLength + nameLength + 1 > sizeof(JASWaveArcLoader::sCurrentDir)) {
    return;
  }
  char path[sizeof(JASWaveArcLoader::sCurrentDir)];
  std::memcpy(path, JASWaveArcLoader::getCurrentDir(), dirLength);
  std::memcpy(path + dirLength, name, nameLength + 1);
  const s32 entry = DVDConvertPathToEntrynum(path);
  if (entry >= 0) {
    setEntryNum(entry);
  }
}

void JASWaveArc::setEntryNum(s32 entry) {
  DVDFileInfo info;
  if (!DVDFastOpen(entry, &info)) {
    return;
  }
  mFileSize = info.fileLength;
  DVDClose(&info);
  mEntryNum = entry;
}

void JASWaveArcLoader::setCurrentDir(const char* path) {
  const size_t room = sizeof(sCurrentDir) - 2;
  size_t length = std::strlen(path);
  if (length > room) {
    length = room;
  }
  std::memcpy(sCurrentDir, path, length);
  if (length == 0 || sCurrentDir[length - 1] != '/') {
    sCurrentDir[length++] = '/';
  }
  sCurrentDir[length] = '\0';
}

const char* JASWaveArcLoader::getCurrentDir() { return sCurrentDir; }

JASHeap* JASWaveArcLoader::getRootHeap() { return sAramHeap != nullptr ? sAramHeap : JASKernel::getAramHeap(); }
