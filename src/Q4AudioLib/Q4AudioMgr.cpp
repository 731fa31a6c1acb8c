#include "Q4AudioLib/Q4AudioMgr.h"

#include <new>

#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASKernel.h"
#include "JAudio2/JASResArcLoader.h"
#include "JAudio2/JASSeqParser.h"
#include "JAudio2/JAUInitializer.h"
#include "JAudio2/JAUSectionHeap.h"
#include "JAudio2/JAUSeqCollection.h"
#include "JAudio2/JAUStreamAramMgr.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4AudioArcLoader.h"
#include "Q4AudioLib/Q4SoundHandles.h"
#include "vesk/settings/settings.hpp"

namespace q4_audio_mgr {

// Limits of the game's effect categories (active, inactive) and their default volumes (of 127).
struct CategoryRule {
  u8 maxActive;
  u8 maxInactive;
  u8 volume;
};
constexpr CategoryRule kCategories[10] = {{4, 2, 120},  {2, 1, 127}, {6, 3, 120}, {16, 8, 120}, {8, 4, 120},
                                          {6, 3, 120},  {6, 3, 120}, {12, 8, 120}, {10, 5, 120}, {8, 4, 120}};
constexpr f32 kVolBgmDefault = 1.0f;
constexpr int kAudiblePool = 78;
constexpr int kHandlePool = 78;

}  // namespace q4_audio_mgr

u32 Q4AudioMgr::sOutputMode = 1;
Q4AudioMgr* Q4AudioMgr::mAudioMgrPtr = nullptr;

Q4AudioMgr::Q4AudioMgr() : mSoundStarter(true), mSoundMgr(true), mSoundInfo(true) { mAudioMgrPtr = this; }

Q4AudioMgr::~Q4AudioMgr() {
  // The sounds go with the managers below; the handles of the bases must not point at them after.
  for (int i = 0; i < kHandles; ++i) {
    getHandle(i)->releaseSound();
  }
  mainBgmHandle.releaseSound();
  subBgmHandle.releaseSound();
  fanfareHandle.releaseSound();
  streamBgmHandle.releaseSound();
  if (mStreamAramMgr != nullptr) {
    mSoundMgr.getStreamMgr()->setStreamAramMgr(nullptr);
    mStreamAramMgr->~JAIStreamAramMgr();
    mStreamAramMgr = nullptr;
  }
  if (mAudioMgrPtr == this) {
    mAudioMgrPtr = nullptr;
  }
}

void Q4AudioMgr::setOutputMode(u32 mode) {
  if (mode <= 2) {
    sOutputMode = mode;
    JASDriver::setOutputMode(mode);
  }
}

void Q4AudioMgr::init(JKRSolidHeap* heap, u32 auxMemorySize, void* soundBank, u32 soundBankSize,
                      JKRArchive* seqArchive) {
  using namespace q4_audio_mgr;
  mAuxMemorySize = auxMemorySize;

  JAU_JASInitializer jas;
  jas.mAudioMemSize = auxMemorySize;
  jas.mTrackPoolCount = 140;
  jas.mDSPLevel = 1.3f;
  jas.mWaveDirectory = "Audiores/Waves/";
  jas.initJASystem(heap);

  JAU_JAIInitializer jai;
  jai.mSeCount = 78;
  jai.mSeqCount = 4;
  jai.mChildCount = 48;
  jai.initJAInterface();

  JAISeMgr* seMgr = mSoundMgr.getSeMgr();
  JAISeCategoryArrangement arrangement{};
  for (int c = 0; c < 10; ++c) {
    arrangement.mItems[c] = {kCategories[c].maxActive, kCategories[c].maxInactive};
  }
  seMgr->setCategoryArrangement(arrangement);
  for (int c = 0; c < 10; ++c) {
    seMgr->getCategory(c)->getParams().moveVolume(static_cast<f32>(kCategories[c].volume) / 127.0f, 0);
  }
  seMgr->getParams().moveVolume(1.0f, 0);
  mSoundMgr.getSeqMgr()->getParams().moveVolume(kVolBgmDefault, 0);

  // One stream buffer; without it every stream request fails.
  void* place = JKRHeap::alloc(sizeof(JAUStreamStaticAramMgr_<1>), 4, heap);
  if (place != nullptr) {
    mStreamAramMgr = new (place) JAUStreamStaticAramMgr_<1>(kStreamAramBlocks * JASAramStream::sBlockSize);
  }
  mSoundMgr.getStreamMgr()->setStreamAramMgr(mStreamAramMgr);
  mSoundMgr.getStreamMgr()->getParams().moveVolume(kVolBgmDefault, 0);

  if (Q4Audible::getTotalMemCount() == 0) {
    Q4Audible::newMemPool(kAudiblePool);
  }
  seMgr->setAudience(&mAudience);
  mSoundMgr.getSeqMgr()->setAudience(&mAudience);
  mSoundMgr.getStreamMgr()->setAudience(&mAudience);
  if (Q4SoundHandlePool::getTotalMemCount() == 0) {
    Q4SoundHandlePool::newMemPool(kHandlePool);
  }

  JAUSectionHeap* sectionHeap = JASDram != nullptr ? JAUNewSectionHeap(true) : nullptr;
  if (sectionHeap != nullptr) {
    sectionHeap->setSeqDataArchive(seqArchive);
    for (u32 size : kDynamicSeqBlocks) {
      sectionHeap->newDynamicSeqBlock(size);
    }
    if (seqArchive != nullptr) {
      sectionHeap->newDynamicSeqBlock(static_cast<u32>(JASResArcLoader::getResMaxSize(seqArchive)));
    }
    Q4AudioArcLoader loader(sectionHeap);
    loader.load(soundBank, soundBank != nullptr ? soundBankSize : 0);
    seMgr->setSeqDataMgr(sectionHeap->getSectionHeapData().mSeSeqDataMgr);
    mSoundMgr.getSeqMgr()->setSeqDataMgr(sectionHeap);
    JAIStreamDataMgr* streamData = sectionHeap->getSectionHeapData().mStreamDataMgr;
    mSoundMgr.getStreamMgr()->setStreamDataMgr(streamData != nullptr ? streamData
                                                                     : static_cast<JAIStreamDataMgr*>(&mSoundInfo));
    sectionHeap->finishBuild();
  } else {
    mSoundMgr.getStreamMgr()->setStreamDataMgr(&mSoundInfo);
  }
  initSe();
  JASSeqParser::sCallBackFunc = &Q4SoundMgr::seqCallback;
  mInitialized = true;
}

bool Q4AudioMgr::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  if (mResetting) {
    return false;
  }
  return mSoundMgr.startSound(id, handle, pos);
}

bool Q4AudioMgr::startLevelSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  if (mResetting) {
    return false;
  }
  return mSoundMgr.startSound(id, handle, pos);
}

void Q4AudioMgr::gframeProcess() {
  ++mFrameCount;
  if (mResetFramesLeft != 0) {
    --mResetFramesLeft;
  }
  processTime();
  mSpeechMgr.framework();
  processSeFramework();
  processBgmFramework();
  const auto& noLowHpSound = vesk::getSettings().game.noLowHpSound;
  if (!(noLowHpSound.isRegistered() && noLowHpSound.getValue())) {
    processHeartGaugeSound();
  }
  if (mResetting && resetDone_()) {
    if (!mResetKeepSounds) {
      mSoundMgr.stopSync();
    }
    return;
  }
  mSoundMgr.framework();
  Q4SceneMgr::framework();
}

void Q4AudioMgr::resetProcess(u32 frames, bool keepSounds) {
  if (mInitialized) {
    mReseter.start(frames * JASDriver::getSubFrames(), keepSounds);
  } else {
    // No engine renders audio frames: the reset runs its frames in game steps.
    mResetFramesLeft = frames;
  }
  mResetKeepSounds = keepSounds;
  mResetting = true;
}

bool Q4AudioMgr::resetDone_() const {
  return mInitialized ? mReseter.checkDone() != 0 : mResetFramesLeft == 0;
}

bool Q4AudioMgr::hasReset() const {
  if (!mResetting || !resetDone_()) {
    return false;
  }
  if (mResetKeepSounds) {
    return true;
  }
  auto& sound = const_cast<Q4SoundMgr&>(mSoundMgr);
  return sound.getSeMgr()->getNumActiveSe() == 0 && sound.getSeqMgr()->getNumActiveSeqs() == 0;
}

void Q4AudioMgr::resetRecover() {
  if (mInitialized) {
    mReseter.resume();
  }
  mResetFramesLeft = 0;
  mSoundMgr.initParams();
  mResetting = false;
  levelSeVolume = 1.0f;
  howlDuckFader.set(1.0f);
  menuOut();
  sceneFader.set(1.0f);
  talkFader.set(1.0f);
  statusFader.set(1.0f);
}
