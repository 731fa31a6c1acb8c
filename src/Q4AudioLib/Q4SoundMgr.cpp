#include "Q4AudioLib/Q4SoundMgr.h"

#include "JAudio2/JASCalc.h"
#include "JAudio2/JASCriticalSection.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASTrack.h"
#include "JAudio2/JAUSectionHeap.h"
#include "JAudio2/JAUSeqDataBlockMgr.h"
#include <initializer_list>
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4SoundInfo.h"
#include "Q4AudioLib/Q4SpeechMgr2.h"
#include "vesk/mods/svc/audio_res.hpp"

namespace q4_sound_mgr {

// The darkness filter: on, system sounds left alone, and the cutoff row it uses.
constexpr bool kDarkSeFilterOn = true;
constexpr bool kSystemSeUseDarkSeSetting = false;
constexpr int kDarkSeLowPassFilterSetting = 40;

constexpr u32 kDuckingSwBit = 0x08;

}  // namespace q4_sound_mgr

const s16 Q4SoundMgr::cResetFilterTable[8] = {0x7FFF, 0, 0, 0, 0, 0, 0, 0};

Q4SoundMgr::Q4SoundMgr(bool setInstance)
    : JASGlobalInstance<Q4SoundMgr>(setInstance), mSeMgr(true), mSeqMgr(true), mStreamMgr(true) {}

Q4SoundMgr::~Q4SoundMgr() = default;

bool Q4SoundMgr::startSound(JAISoundID id, JAISoundHandle* handle, const Vec* pos) {
  namespace bst = vesk::mods::svc::audio_res::bst;
  const JAISoundInfo* info = JAISoundInfo::getInstance();
  const u32 type = info != nullptr ? info->getSoundType(id) : id.get() >> 24;
  switch (type) {
    case 0: {
      const JAISoundEffectReplacementSlot slot = bst::get_override_for_se(id.get());
      const auto* q4Info = dynamic_cast<const Q4SoundInfo*>(info);
      if (q4Info != nullptr && (q4Info->getSwBit(id, JAISoundReplacementSlot(slot)) & q4_sound_mgr::kDuckingSwBit) != 0) {
        if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
          music->sceneFader.move(0.3f, 3);
        }
        mDuckingID = id;
      }
      return mSeMgr.startSound(id, handle, pos, slot);
    }
    case 1: {
      if (id.get() == 0x0100006A) {
        if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
          music->bgmStart(0x01000048, 0, 0);
          music->talkFader.set(1.0f);
          music->statusFader.set(1.0f);
          music->changeBgmStatus(0);
        }
        return mSeMgr.startSound(0x0000000B, handle, pos, nullptr);
      }
      if (JAUSectionHeap* heap = JAUSectionHeap::getInstance()) {
        JAUDynamicSeqDataBlocks& blocks = heap->getSectionHeapData().mSeqDataBlocks;
        if (blocks.mLoadedBlocks.getBlock(id) == nullptr) {
          heap->releaseIdleDynamicSeqDataBlock();
          heap->loadDynamicSeq(id, true);
        }
      }
      return mSeqMgr.startSound(id, handle, pos);
    }
    case 2: {
      const JAIStreamReplacementSlot slot = bst::get_override_for_stream(id.get());
      if (id.get() == 0x02000001 || id.get() == 0x0200004D) {
        mStreamMgr.stop(180);
        return mSeMgr.startSound(0x0000000B, handle, pos, nullptr);
      }
      if (id.get() == 0x02000005) {
        if (JAISeCategoryMgr* category = mSeMgr.getCategory(9)) {
          category->pause(false);
          category->getParams().moveVolume(1.0f, 45);
        }
      }
      return mStreamMgr.startSound(id, handle, pos, slot);
    }
    default:
      return false;
  }
}

void Q4SoundMgr::calc() {
  mSeMgr.calc();
  if (!mDuckingID.isAnonymous() && !isPlayingSoundID(mDuckingID)) {
    const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
    Q4SeqMgr* music = Q4SeqMgr::getInstance();
    if (scene != nullptr && scene->sceneExist != 0 && music != nullptr) {
      music->sceneFader.move(1.0f, 3);
    }
    mDuckingID = JAISoundID();
  }
  mSeqMgr.calc();
  mStreamMgr.calc();
}

template <typename Action>
void Q4SoundMgr::forDarkWindow_(Action action) {
  const int first = q4_sound_mgr::kSystemSeUseDarkSeSetting ? 0 : 1;
  for (int c = first; c <= 8; ++c) {
    JAISeCategoryMgr* category = mSeMgr.getCategory(c);
    const int maxActive = category->getMaxActiveSe();
    int walked = 0;
    for (JSUVoru<JAISe>* voru = category->getSeList().getFirst(); voru != nullptr; voru = voru->getNext()) {
      JAISe* se = voru->getObject();
      if (se->getPriorityEff() == 0xFFFFFFFFu || (maxActive > 0 && walked >= maxActive)) {
        break;
      }
      ++walked;
      action(se);
    }
  }
}

void Q4SoundMgr::mixOut() {
  const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
  if (q4_sound_mgr::kDarkSeFilterOn && scene != nullptr && scene->inDarkness != 0) {
    const s16* row = JASCalc::CUTOFF_TO_IIR_TABLE[q4_sound_mgr::kDarkSeLowPassFilterSetting];
    forDarkWindow_([this, row](JAISe* se) { setIIR(se, row); });
  }
  mSeMgr.mixOut();
  mSeqMgr.mixOut();
  mStreamMgr.mixOut();
}

void Q4SoundMgr::framework() {
  calc();
  mixOut();
}

void Q4SoundMgr::pauseAllGameSound(bool pause) {
  mGameSoundPaused = pause;
  for (int c = 0; c <= 9; ++c) {
    mSeMgr.getCategory(c)->pause(pause);
  }
  auto setPause = [pause](JAISoundActivity& activity) {
    activity.mFlags = static_cast<u8>(pause ? (activity.mFlags | JAISoundActivity::PAUSE)
                                            : (activity.mFlags & ~JAISoundActivity::PAUSE));
  };
  setPause(mSeqMgr.getActivity());
  setPause(mStreamMgr.getActivity());
  const f32 volume = pause ? 0.0f : 1.0f;
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->seMoveVolumeAll(volume, 10);
  }
  mSeqMgr.getParams().moveVolume(volume, 10);
  mStreamMgr.getParams().moveVolume(volume, 10);
}

void Q4SoundMgr::stopSoundID(JAISoundID id) {
  mSeMgr.stopSoundID(id);
  mSeqMgr.stopSoundID(id);
  mStreamMgr.stopSoundID(id);
}

void Q4SoundMgr::stop() {
  mSeMgr.stop();
  mSeqMgr.stop();
  mStreamMgr.stop();
}

void Q4SoundMgr::stopSync() {
  stop();
  while (mSeMgr.getNumActiveSe() != 0 || mSeqMgr.getNumActiveSeqs() != 0) {
    calc();
    if (mSeMgr.getNumActiveSe() == 0 && mSeqMgr.getNumActiveSeqs() == 0) {
      break;
    }
    mixOut();
    JASDriver::waitSubFrame();
  }
}

void Q4SoundMgr::initParams() {
  mSeMgr.initParams();
  mSeqMgr.getParams().init();
  mStreamMgr.getParams().init();
}

bool Q4SoundMgr::isPlayingSoundID(JAISoundID id) {
  if (id.isAnonymous() || id.get() >> 24 != 0) {
    return false;
  }
  JAISeCategoryMgr* category = mSeMgr.getCategory(id.getGroup());
  if (category == nullptr) {
    return false;
  }
  for (JSUVoru<JAISe>* voru = category->getSeList().getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->getID() == id) {
      return true;
    }
  }
  return false;
}

void Q4SoundMgr::multiVolumeSoundID(JAISoundID id, f32 factor) {
  if (id.isAnonymous() || id.get() >> 24 != 0) {
    return;
  }
  JAISeCategoryMgr* category = mSeMgr.getCategory(id.getGroup());
  if (category == nullptr) {
    return;
  }
  for (JSUVoru<JAISe>* voru = category->getSeList().getFirst(); voru != nullptr; voru = voru->getNext()) {
    if (voru->getObject()->getID() == id) {
      voru->getObject()->getAuxiliary().mParams.mVolume *= factor;
    }
  }
}

void Q4SoundMgr::setIIR(JAISound* sound, const s16* coefficients) {
  JASTrack* track = sound != nullptr ? sound->getTrack() : nullptr;
  if (track == nullptr) {
    return;
  }
  JASCriticalSection section;
  for (u32 i = 0; i < 4; ++i) {
    JASTrack* child = track->getChild(i);
    if (child == nullptr || child->getStatus() != JASTrack::STATUS_RUN) {
      continue;
    }
    child->setIIR(coefficients);
    for (u32 j = 0; j < 4; ++j) {
      JASTrack* grandChild = child->getChild(j);
      if (grandChild != nullptr && grandChild->getStatus() == JASTrack::STATUS_RUN) {
        grandChild->setIIR(coefficients);
      }
    }
  }
}

void Q4SoundMgr::setFilterOff(JAISound* sound) {
  JASTrack* track = sound != nullptr ? sound->getTrack() : nullptr;
  if (track == nullptr) {
    return;
  }
  JASCriticalSection section;
  auto reset = [](JASTrack* t) {
    t->setIIR(cResetFilterTable);
    t->setFIR(cResetFilterTable);
  };
  for (u32 i = 0; i < 4; ++i) {
    JASTrack* child = track->getChild(i);
    if (child == nullptr || child->getStatus() != JASTrack::STATUS_RUN) {
      continue;
    }
    reset(child);
    for (u32 j = 0; j < 4; ++j) {
      JASTrack* grandChild = child->getChild(j);
      if (grandChild != nullptr && grandChild->getStatus() == JASTrack::STATUS_RUN) {
        reset(grandChild);
      }
    }
  }
}

void Q4SoundMgr::resetFilterAll() {
  forDarkWindow_([this](JAISe* se) { setFilterOff(se); });
}

namespace q4_sound_mgr {

// Port 14 of the first (or every) effect of a category with one of the ids.
void writePort14(JAISeMgr& mgr, int category, std::initializer_list<u32> ids, u16 value, bool all) {
  JAISeCategoryMgr* cat = mgr.getCategory(category);
  for (JSUVoru<JAISe>* voru = cat->getSeList().getFirst(); voru != nullptr; voru = voru->getNext()) {
    JAISe* se = voru->getObject();
    bool match = false;
    for (u32 id : ids) {
      match = match || se->getID().get() == id;
    }
    if (!match) {
      continue;
    }
    JASCriticalSection section;
    se->getTrack()->writePort(14, value);
    if (!all) {
      return;
    }
  }
}

}  // namespace q4_sound_mgr

u16 Q4SoundMgr::seqCallback(JASTrack*, u16 code) {
  Q4SoundMgr* self = getInstance();
  Q4SeqMgr* music = Q4SeqMgr::getInstance();
  using q4_sound_mgr::writePort14;
  switch (code) {
    case 0x1000:
      if (self != nullptr) {
        self->mSeqMgr.calc();
        self->mSeqMgr.mixOut();
      }
      break;
    case 0x1003:
      if (Q4SpeechMgr2* speech = Q4SpeechMgr2::getInstance()) {
        speech->speakOneWord(true);
      }
      break;
    case 0x1006:
      if (self != nullptr) {
        writePort14(self->mSeMgr, 5, {0x000500EA, 0x000500EB, 0x000500F7, 0x000500F8, 0x000500F9, 0x000500FA}, 1, true);
      }
      break;
    case 0x1007:
    case 0x1008:
      if (music != nullptr) {
        music->changeBgmStatus(code == 0x1007 ? 7 : 8);
      }
      break;
    case 0x1009:
    case 0x100A:
    case 0x100B:
    case 0x100C:
    case 0x100D:
    case 0x100E:
    case 0x100F:
    case 0x1010:
    case 0x1011:
    case 0x1012:
    case 0x1013:
      if (self != nullptr) {
        const u32 id = code <= 0x100A   ? 0x0006000C
                       : code <= 0x100C ? 0x0006000D
                       : code <= 0x100F ? 0x0006000E
                       : code <= 0x1011 ? 0x0006000F
                                        : 0x00060011;
        writePort14(self->mSeMgr, 6, {id}, code, false);
      }
      break;
    case 0x1015:
      if (self != nullptr) {
        writePort14(self->mSeMgr, 5, {0x000500F9, 0x000500FA}, 1, true);
      }
      break;
    default:
      break;
  }
  return 0;
}
