#include "JAudio2/JAUInitializer.h"

#include "JAudio2/JAISe.h"
#include "JAudio2/JAISeq.h"
#include "JAudio2/JAISoundChild.h"
#include "JAudio2/JAIStream.h"
#include "JAudio2/JASAramStream.h"
#include "JAudio2/JASAudioThread.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASDvd.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASTrack.h"
#include "JAudio2/JASWaveBank.h"
#include "JKernel/JKRAram.h"
#include "JKernel/JKRThread.h"
#include "narwick/os.h"

JAU_JASInitializer::HostOutputStart JAU_JASInitializer::sHostOutputStart = nullptr;

void JAU_JASInitializer::initJASystem(JKRSolidHeap* heap) {
  if (JASAudioThread::getInstance() == nullptr && JASDvd::getThreadPointer() == nullptr) {
    JASKernel::setupRootHeap(heap, mRootHeapSize);
    u32 base = mAudioMemory;
    u32 size = mAudioMemSize;
    if (JKRAram* aram = JKRAram::getManager()) {
      if (base == 0) {
        base = aram->getAudioMemory();
      }
      if (size == 0) {
        size = aram->getAudioMemSize();
      }
    }
    JASKernel::setupAramHeap(base, size);
    JASTrack::newMemPool(mTrackPoolCount);
    if (mChannelMgrPoolCount > 0) {
      JASTrack::TChannelMgr::newMemPool(mChannelMgrPoolCount);
    }
    JASDvd::createThread(mDvdThreadPriority, 128, 0x1000);
    if (sHostOutputStart != nullptr) {
      sHostOutputStart();
    }
    if (JKRThreadSwitch::getManager() != nullptr) {
      if (mDvdThreadSwitchId >= 0 && JASDvd::getThreadPointer() != nullptr) {
        JKRThreadSwitch::enter(JASDvd::getThreadPointer(), mDvdThreadSwitchId);
      }
      if (mAudioThreadSwitchId >= 0 && JASAudioThread::getInstance() != nullptr) {
        JKRThreadSwitch::enter(JASAudioThread::getInstance(), mAudioThreadSwitchId);
      }
    }
    JASDriver::setDSPLevel(mDSPLevel);
    JASAramStream::initSystem(mStreamBlockSize, mStreamChannels);
  }
  if (mWaveDirectory != nullptr) {
    JASWaveArcLoader::setCurrentDir(mWaveDirectory);
  }
  const u32 mode = OSGetSoundMode();
  if (mode <= 1) {
    JASDriver::setOutputMode(mode);
  }
}

void JAU_JAIInitializer::initJAInterface() {
  JAIStream::newMemPool(mStreamCount);
  JAISeq::newMemPool(mSeqCount);
  JAISe::newMemPool(mSeCount);
  JAISoundChild::newMemPool(mChildCount);
}
