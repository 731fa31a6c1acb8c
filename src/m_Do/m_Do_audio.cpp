#include "m_Do/m_Do_audio.h"

#include <cstring>

#include "JAudio2/JAUInitializer.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "narwick/os.h"
#include "vesk/audio/VeskAudioSystem.hpp"
#include "vesk/content/hd_content.hpp"
#include "vesk/settings/settings.hpp"

mDoAud_yelAudio_c g_mDoAud_yelAudio;
JKRSolidHeap* g_mDoAud_audioHeap = nullptr;
u8 mDoAud_yelAudio_c::mInitFlag = 0;
u8 mDoAud_yelAudio_c::mResetFlag = 0;
u8 mDoAud_yelAudio_c::mBgmSet = 0;

namespace m_Do_audio {

mDoDvdThd_toMainRam_c* sSoundBankCommand = nullptr;
mDoDvdThd_mountXArchive_c* sSeqArchiveCommand = nullptr;

// Auxiliary memory of the sound system: 10 MiB, 11 MiB with HD content.
constexpr u32 kAuxMemorySize = 0xA00000;
constexpr u32 kAuxMemorySizeHd = 0xB00000;

u32 output_mode() {
  switch (vesk::getSettings().audio.outputMode.getValue()) {
    case vesk::AudioOutputMode::Mono:
      return 0;
    case vesk::AudioOutputMode::Surround51:
      return 2;
    default:
      return 1;
  }
}

}  // namespace m_Do_audio

void mDoAud_Create() {
  using namespace m_Do_audio;
  if (sSoundBankCommand == nullptr) {
    sSoundBankCommand = mDoDvdThd_toMainRam_c::create("/Audiores/Q4Sound.baa", 2, nullptr);
    if (sSoundBankCommand == nullptr) {
      return;
    }
  }
  if (sSeqArchiveCommand == nullptr) {
    sSeqArchiveCommand =
        mDoDvdThd_mountXArchive_c::create("/Audiores/Seqs/Q4SoundSeqs.arc", 1, JKRArchive::MOUNT_DVD, nullptr);
    if (sSeqArchiveCommand == nullptr) {
      return;
    }
  }
  if (!sSoundBankCommand->sync() || !sSeqArchiveCommand->sync()) {
    return;
  }
  void* soundBank = sSoundBankCommand->getMemAddress();
  if (g_mDoAud_audioHeap != nullptr) {
    if (JAU_JASInitializer::sHostOutputStart == nullptr) {
      JAU_JASInitializer::sHostOutputStart = &vesk::audio::Initialize;
    }
    const s32 bankSize = sSoundBankCommand->getMemSize();
    g_mDoAud_yelAudio.init(g_mDoAud_audioHeap, vesk::avhd_active() ? kAuxMemorySizeHd : kAuxMemorySize, soundBank,
                           bankSize > 0 ? static_cast<u32>(bankSize) : 0, sSeqArchiveCommand->getArchive());
    g_mDoAud_audioHeap->adjustSize();
  } else {
    OSReport_Error("ヒープ確保失敗につきオーディオ初期化できません\n");
  }
  if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
    status->setEventBit(dComIfGs_getPEventBit());
  }
  g_mDoAud_yelAudio.reset();
  Q4AudioMgr::setOutputMode(output_mode());
  if (soundBank != nullptr) {
    JKRHeap::free(soundBank, nullptr);
  }
  jkrDelete(sSoundBankCommand);
  jkrDelete(sSeqArchiveCommand);
  sSoundBankCommand = nullptr;
  sSeqArchiveCommand = nullptr;
  mDoAud_yelAudio_c::mInitFlag = 1;
  mDoDvdThd::SyncWidthSound = true;
}

void mDoAud_Execute() {
  if (mDoAud_yelAudio_c::mInitFlag != 0) {
    g_mDoAud_yelAudio.gframeProcess();
    return;
  }
  const mDoRstData* reset = mDoRst::getResetData();
  if (reset->mShutdownRequest == 0 && reset->mDiscMissing == 0) {
    mDoAud_Create();
  }
}

namespace m_do_audio_scene {
char sSceneName[8] = {};
s32 sSceneLayer = -1;
}  // namespace m_do_audio_scene

bool mDoAud_load1stDynamicWave() { return true; }

void mDoAud_setSceneName(const char* stage, s32 room, s32 layer) {
  std::memset(m_do_audio_scene::sSceneName, 0, sizeof(m_do_audio_scene::sSceneName));
  if (stage != nullptr) {
    std::memcpy(m_do_audio_scene::sSceneName, stage, strnlen(stage, 7));
  }
  m_do_audio_scene::sSceneLayer = layer;
  g_mDoAud_yelAudio.roomNumber = static_cast<u8>(room);
}

const char* mDoAud_getSceneName() { return m_do_audio_scene::sSceneName; }

void mDoAud_resetProcess() {
  if (mDoAud_yelAudio_c::mResetFlag == 0) {
    g_mDoAud_yelAudio.resetProcess(30, false);
    mDoAud_yelAudio_c::mResetFlag = 1;
  }
}

bool mDoAud_resetRecover() {
  if (mDoAud_yelAudio_c::mResetFlag == 0) {
    return true;
  }
  if (!g_mDoAud_yelAudio.hasReset()) {
    return false;
  }
  g_mDoAud_yelAudio.resetRecover();
  mDoAud_yelAudio_c::mResetFlag = 0;
  return true;
}

void mDoAud_setFadeOutStart(u8) {}
void mDoAud_setFadeInStart(u8) {}
