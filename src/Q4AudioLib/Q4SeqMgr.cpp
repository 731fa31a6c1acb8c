#include "Q4AudioLib/Q4SeqMgr.h"

#include <initializer_list>

#include "JAudio2/JAISeqMgr.h"
#include "JAudio2/JASTrack.h"
#include "Q4AudioLib/Q4CreatureVoru.h"
#include "Q4AudioLib/Q4Param.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4SoundMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"

namespace q4_seq_mgr {

constexpr u32 kInvalidId = 0xFFFFFFFF;
constexpr u32 kFieldDayBgm = 0x01000000;
constexpr u32 kFieldNightBgm = 0x01000001;
constexpr u32 kTitleBgm = 0x01000013;

bool one_of(u32 id, std::initializer_list<u32> ids) {
  for (u32 other : ids) {
    if (id == other) {
      return true;
    }
  }
  return false;
}

bool between(u32 value, u32 low, u32 high) { return value >= low && value <= high; }

// Fade-in of a secondary music, duck time of the main music (-1: none) and what comes before the start.
enum class SubStartAction { kNone, kFanfare, kForceStart, kStopSubBattleOff, kBattleOff, kStopSubAndStream, kStopStream,
                            kStreamDuckUp, kSceneFaderUp, kStopMain };
struct SubStartRule {
  u32 fadeIn;
  s32 duck;
  SubStartAction action;
};

SubStartRule sub_start_rule(u32 id) {
  using Q4Param::BGM_CROSS_FADEIN_TIME;
  using Q4Param::BGM_CROSS_FADEOUT_TIME;
  const s32 crossOut = static_cast<s32>(BGM_CROSS_FADEOUT_TIME);
  if (one_of(id, {0x0100000A, 0x0100000B, 0x01000012, 0x01000014, 0x0100001C, 0x01000066, 0x01000068, 0x01000069,
                  0x01000072, 0x01000073, 0x01000075, 0x01000076, 0x0100007C, 0x0100007D, 0x010000A0, 0x010000A4}) ||
      between(id, 0x01000043, 0x01000046) || between(id, 0x01000052, 0x01000055) ||
      between(id, 0x0100007F, 0x01000083)) {
    return {0, -1, SubStartAction::kFanfare};
  }
  if (one_of(id, {0x01000007, 0x01000033, 0x0100008E, 0x01000096, 0x01000097})) {
    return {0, -1, SubStartAction::kNone};
  }
  if (one_of(id, {0x01000021, 0x01000028})) {
    return {0, 20, SubStartAction::kNone};
  }
  if (one_of(id, {0x01000047, 0x0100005D})) {
    return {BGM_CROSS_FADEIN_TIME, crossOut, SubStartAction::kForceStart};
  }
  if (one_of(id, {0x01000063, 0x01000084})) {
    return {0, crossOut, SubStartAction::kNone};
  }
  if (one_of(id, {0x0100006D, 0x0100009E})) {
    return {0, 1, SubStartAction::kStopSubBattleOff};
  }
  if (one_of(id, {0x01000049, 0x0100004B, 0x0100006E, 0x010000A5})) {
    return {0, 1, SubStartAction::kBattleOff};
  }
  if (one_of(id, {0x01000098, 0x01000099})) {
    return {0, 1, SubStartAction::kStopSubAndStream};
  }
  if (one_of(id, {0x01000008, 0x01000039, 0x0100006C, 0x01000085})) {
    return {0, 1, SubStartAction::kStopStream};
  }
  if (one_of(id, {0x01000004, 0x010000A8})) {
    return {0, 1, SubStartAction::kStreamDuckUp};
  }
  if (id == 0x01000006) {
    return {0, 1, SubStartAction::kSceneFaderUp};
  }
  if (one_of(id, {0x0100000C, 0x01000011, 0x01000017, 0x0100001D, 0x01000022, 0x01000024, 0x01000027, 0x01000029,
                  0x0100002A, 0x0100002B, 0x0100002E, 0x01000032, 0x01000056, 0x01000061, 0x0100006F, 0x01000078,
                  0x01000089, 0x0100008A, 0x0100008D, 0x01000091, 0x01000092, 0x01000093, 0x0100009C, 0x0100009D})) {
    return {0, 1, SubStartAction::kNone};
  }
  if (id == 0x010000A3) {
    return {0, 120, SubStartAction::kStopMain};
  }
  return {BGM_CROSS_FADEIN_TIME, crossOut, SubStartAction::kNone};
}

bool player_rides() { return Q4CreatureVoru::mVoruPtr != nullptr && Q4CreatureVoru::mVoruPtr->isRiding(); }

bool scene_exists() {
  Q4SceneMgr* scene = Q4SceneMgr::getInstance();
  return scene != nullptr && scene->sceneExist != 0;
}

u8 status_hour() {
  Q4StatusMgr* status = Q4StatusMgr::getInstance();
  return status != nullptr ? status->hour : 12;
}

bool status_day_time() {
  Q4StatusMgr* status = Q4StatusMgr::getInstance();
  return status == nullptr || status->checkDayTime();
}

u8 status_demo() {
  Q4StatusMgr* status = Q4StatusMgr::getInstance();
  return status != nullptr ? status->getDemoStatus() : 0;
}

u8 status_menu() {
  Q4StatusMgr* status = Q4StatusMgr::getInstance();
  return status != nullptr ? status->menuOpen : 0;
}

void status_demo_name(const char* name) {
  if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
    status->setDemoName(name);
  }
}

// The value the sequence wrote to a port of its root track; 0 without a sound.
u16 root_port(const JAISoundHandle& handle, u32 port) {
  if (!handle.isSoundAttached()) {
    return 0;
  }
  JASTrack* track = handle->getTrack();
  return track != nullptr ? track->readPort(port) : 0;
}

}  // namespace q4_seq_mgr

Q4SeqMgr::Q4SeqMgr() { resetBattleBgmParams(); }

u32 Q4SeqMgr::getHandleId(const JAISoundHandle& handle) {
  return handle.isSoundAttached() ? handle->getID().get() : q4_seq_mgr::kInvalidId;
}

bool Q4SeqMgr::startOn(u32 id, JAISoundHandle* handle) {
  Q4SoundMgr* sound = Q4SoundMgr::getInstance();
  return sound != nullptr && sound->startSound(JAISoundID(id), handle, nullptr);
}

void Q4SeqMgr::stopAt(JAISoundHandle& handle, u32 fadeFrames) {
  if (handle.isSoundAttached()) {
    handle->stop(fadeFrames);
  }
}

void Q4SeqMgr::stopAndRelease(JAISoundHandle& handle, u32 fadeFrames) {
  stopAt(handle, fadeFrames);
  handle.releaseSound();
}

void Q4SeqMgr::bgmStart(u32 id, u32 fadeInFrames, int keepSub) {
  using namespace q4_seq_mgr;
  switch (id) {
    case kInvalidId:
      return;
    case 0x0100000D:
      subDuckFader.set(1.0f);
      keepSub = 1;
      break;
    case kTitleBgm: {
      if (getMainBgmID() == kTitleBgm) {
        return;
      }
      if (Q4SceneMgr* scene = Q4SceneMgr::getInstance()) {
        scene->sceneReady = 0;
        scene->setSceneExist(false);
      }
      setBattleBgmOff(true);
      if (JAISeqMgr* sequences = JAISeqMgr::getInstance()) {
        sequences->stop(0);
      }
      stopAt(mainBgmHandle, 0);
      stopAt(subBgmHandle, 0);
      stopAt(fanfareHandle, 0);
      stopAt(streamBgmHandle, 0);
      startOn(kTitleBgm, &mainBgmHandle);
      mainStatus = 255;
      return;
    }
    case 0x0100005A: {
      const Q4CreatureVoru* player = Q4CreatureVoru::mVoruPtr;
      if (player != nullptr && player->getPosition() != nullptr && player->getPosition()->y > -10000.0f) {
        id = 0x01000065;
      }
      break;
    }
    case 0x01000086:
    case 0x01000087:
    case 0x01000088:
    case 0x01000095:
      if (id == 0x01000086) {
        sceneFader.set(1.0f);
      }
      stopAt(streamBgmHandle, 0);
      streamDuckFader.set(1.0f);
      break;
    case 0x0200005D:
      sceneFader.move(1.0f, 33);
      bgmStreamPrepare(0x0200005D);
      bgmStreamPlay();
      return;
    default:
      break;
  }

  if (status_demo() == Q4StatusMgr::DEMO_STREAM) {
    stopAt(mainBgmHandle, 0);
    if (keepSub == 0) {
      stopAt(subBgmHandle, 0);
      subDuckFader.set(1.0f);
    }
  } else {
    bgmStop(0, keepSub);
  }

  if (id == kFieldDayBgm || id == kFieldNightBgm) {
    fieldBgmStart();
  } else {
    startOn(id, &mainBgmHandle);
    mainStatus = 255;
  }

  if (fadeInFrames > 0 && keepSub == 0) {
    subDuckFader.set(0.0f);
    subDuckFader.move(1.0f, fadeInFrames);
  }
  if (one_of(id, {0x01000004, 0x01000005, 0x01000087, 0x0100004D})) {
    changeBgmStatus(0);
  }
  if ((flags & FLAG_TIME_PROC_VOL_MOD) != 0 && !status_day_time()) {
    dayTimeFader.set(0.0f);
  } else {
    dayTimeFader.set(1.0f);
  }
}

void Q4SeqMgr::bgmStop(u32 fadeFrames, int keepSub) {
  stopAt(mainBgmHandle, fadeFrames);
  stopAt(streamBgmHandle, fadeFrames);
  if (keepSub == 0) {
    stopAt(subBgmHandle, fadeFrames);
    subDuckFader.set(1.0f);
  }
}

void Q4SeqMgr::bgmStreamPrepare(u32 id) {
  using Q4Param::BGM_CROSS_FADEOUT_TIME;
  if (streamBgmHandle.isSoundAttached()) {
    bgmStreamStop(0);
  }
  startOn(id, &streamBgmHandle);
  if (streamBgmHandle.isSoundAttached()) {
    streamBgmHandle->getStatus().lockWhenPrepared();
  }
  switch (id) {
    case 0x0200000F:
      break;
    case 0x02000010:
      sceneFader.set(1.0f);
      break;
    case 0x02000014:
      if (Q4SceneMgr* scene = Q4SceneMgr::getInstance()) {
        scene->setSceneExist(true);
      }
      break;
    case 0x02000023:
      stopAt(mainBgmHandle, BGM_CROSS_FADEOUT_TIME);
      break;
    case 0x02000038:
      stopAt(mainBgmHandle, 0);
      streamDuckFader.set(0.0f);
      break;
    case 0x02000003:
    case 0x02000047:
    case 0x0200005F:
      streamDuckFader.set(0.0f);
      break;
    case 0x0200007C:
      streamDuckFader.move(0.0f, 45);
      break;
    case 0x0200003F:
    case 0x0200005C:
      q4_seq_mgr::status_demo_name("force_start");
      streamDuckFader.move(0.0f, BGM_CROSS_FADEOUT_TIME);
      break;
    default:
      streamDuckFader.move(0.0f, BGM_CROSS_FADEOUT_TIME);
      break;
  }
}

void Q4SeqMgr::bgmStreamPlay() {
  if (streamBgmHandle.isSoundAttached()) {
    streamBgmHandle->getStatus().unlockIfLocked();
  }
  const u32 streamId = getStreamBgmID();
  if (streamId == q4_seq_mgr::kInvalidId) {
    stopAt(mainBgmHandle, 30);
  }
  // The first console's discs play this piece as a sequence.
  if (streamId == 0x02000000 && !vesk::avhd_active() && vesk::version::isVcn()) {
    stopAt(streamBgmHandle, 0);
    bgmStart(0x010000A9, 0, 0);
  }
}

void Q4SeqMgr::bgmStreamStop(u32 fadeFrames) {
  if (streamBgmHandle.isSoundAttached()) {
    const u32 id = getStreamBgmID();
    if (id == 0x0200005C || id == 0x0200003F) {
      q4_seq_mgr::status_demo_name("force_end");
    }
    stopAt(streamBgmHandle, fadeFrames);
  }
  streamBgmHandle.releaseSound();
}

bool Q4SeqMgr::bgmStreamCheckReady() {
  return streamBgmHandle.isSoundAttached() && streamBgmHandle->getState() > JAISoundStatus_::STATE_FAILED;
}

void Q4SeqMgr::subBgmStart(u32 id) {
  using namespace q4_seq_mgr;
  if (id == kInvalidId) {
    return;
  }
  const SubStartRule rule = sub_start_rule(id);
  switch (rule.action) {
    case SubStartAction::kFanfare:
      if (getSubBgmID() == 0x0100006D) {
        subBgmStop();
      }
      pendingFanfareId = id;
      return;
    case SubStartAction::kForceStart:
      status_demo_name("force_start");
      break;
    case SubStartAction::kStopSubBattleOff:
      stopAt(subBgmHandle, 0);
      setBattleBgmOff(true);
      break;
    case SubStartAction::kBattleOff:
      setBattleBgmOff(true);
      break;
    case SubStartAction::kStopSubAndStream:
      stopAt(subBgmHandle, 0);
      stopAt(streamBgmHandle, 0);
      streamDuckFader.set(1.0f);
      break;
    case SubStartAction::kStopStream:
      stopAt(streamBgmHandle, 0);
      streamDuckFader.set(1.0f);
      break;
    case SubStartAction::kStreamDuckUp:
      streamDuckFader.set(1.0f);
      break;
    case SubStartAction::kSceneFaderUp:
      sceneFader.set(1.0f);
      break;
    case SubStartAction::kStopMain:
      bgmStop(0, 0);
      break;
    case SubStartAction::kNone:
      break;
  }

  if (subBgmHandle.isSoundAttached()) {
    if (getSubBgmID() == id) {
      if (id != 0x01000024 && id != 0x01000006) {
        subStopDelay = -1;
        return;
      }
      stopAndRelease(subBgmHandle, 0);
    } else {
      subBgmStop();
      subBgmStopInner();
    }
  }

  startOn(id, &subBgmHandle);
  subStatus = 255;

  switch (id) {
    case 0x01000004:
    case 0x01000096:
      changeSubBgmStatus(0);
      break;
    case 0x01000039:
    case 0x0100006C:
      bgmStreamStop(0);
      streamDuckFader.set(1.0f);
      changeSubBgmStatus(1);
      break;
    case 0x010000A8:
      streamDuckFader.set(1.0f);
      changeSubBgmStatus(1);
      break;
    case 0x01000029:
      changeSubBgmStatus(1);
      break;
    default:
      break;
  }

  if (rule.fadeIn > 0) {
    subVolumeFader.set(0.0f);
    subVolumeFader.move(1.0f, rule.fadeIn);
  } else {
    subVolumeFader.set(1.0f);
  }
  if (rule.duck >= 0) {
    subDuckFader.move(0.0f, static_cast<u32>(rule.duck));
  }
  subStopDelay = -1;
}

void Q4SeqMgr::subBgmStop() {
  using namespace q4_seq_mgr;
  const u32 id = getSubBgmID();
  if (id == kInvalidId) {
    subStopDelay = 15;
  } else if (one_of(id, {0x0100000A, 0x0100000B, 0x01000012, 0x01000014, 0x0100001C, 0x01000098, 0x01000099,
                         0x0100009C, 0x0100009D, 0x010000A0, 0x010000A4}) ||
             between(id, 0x01000043, 0x01000046) || between(id, 0x01000081, 0x01000083)) {
    // These end by themselves.
  } else if (one_of(id, {0x01000047, 0x0100005D})) {
    status_demo_name("force_end");
    subStopDelay = 0;
  } else if (id == 0x01000049) {
    setBattleBgmOff(false);
    stopAt(subBgmHandle, 23);
    subStopDelay = 55;
  } else if (id == 0x01000056) {
    bgmStart(0x01000057, 0, 0);
    subStopDelay = 0;
  } else if (one_of(id, {0x0100000C, 0x0100001D, 0x01000021, 0x01000022, 0x01000027, 0x01000028, 0x0100002A, 0x0100002B,
                         0x01000032, 0x01000033, 0x01000039, 0x01000040, 0x0100004B, 0x01000063, 0x01000064, 0x0100006E,
                         0x01000084, 0x01000089, 0x0100008A, 0x0100008D, 0x0100008E, 0x01000092, 0x01000093, 0x01000097,
                         0x010000A5})) {
    subStopDelay = 0;
  } else if (one_of(id, {0x01000061, 0x0100006F, 0x01000085})) {
    stopAt(subBgmHandle, 45);
    subStopDelay = 420;
  } else if (id == 0x0100006C) {
    stopAt(subBgmHandle, 45);
    subStopDelay = 510;
  } else if (id == 0x010000A8) {
    stopAt(subBgmHandle, 45);
    subStopDelay = 360;
  } else if (one_of(id, {0x0100006D, 0x0100009E})) {
    setBattleBgmOff(false);
    subStopDelay = 15;
  } else {
    subStopDelay = 15;
  }
}

void Q4SeqMgr::subBgmStopInner() {
  using namespace q4_seq_mgr;
  if (subStopDelay == -1) {
    return;
  }
  if (subBgmHandle.isSoundAttached()) {
    const u32 id = getSubBgmID();
    u32 fade = Q4Param::BGM_CROSS_FADEOUT_TIME;
    if (one_of(id, {0x0100001D, 0x01000021, 0x01000027, 0x01000028, 0x0100002B, 0x01000039, 0x01000063})) {
      fade = 10;
    } else if (id == 0x01000047) {
      fade = 50;
    } else if (id == 0x0100004B) {
      setBattleBgmOff(false);
      fade = 90;
    } else if (id == 0x0100006E || id == 0x010000A5) {
      setBattleBgmOff(false);
      fade = 33;
    }
    stopAndRelease(subBgmHandle, fade);
    subDuckFader.move(1.0f, Q4Param::BGM_CROSS_FADEOUT_TIME);
  }
  subStopDelay = -1;
}

bool Q4SeqMgr::checkBgmIDPlaying(u32 id) {
  return getMainBgmID() == id || getSubBgmID() == id || getStreamBgmID() == id;
}

void Q4SeqMgr::changeBgmStatus(s32 status) { mainStatus = static_cast<u8>(status); }

void Q4SeqMgr::changeSubBgmStatus(s32 status) { subStatus = static_cast<u8>(status); }

void Q4SeqMgr::talkInBgm() {
  const u32 stream = getStreamBgmID();
  if (stream == 0x02000038 || stream == 0x0200007C || getMainBgmID() == 0x01000079) {
    return;
  }
  talkFader.move(Q4Param::VOL_BGM_TALKING, 2);
}

void Q4SeqMgr::talkOutBgm() { talkFader.move(Q4Param::VOL_BGM_DEFAULT, 2); }

void Q4SeqMgr::menuInBgm() { talkFader.move(Q4Param::VOL_BGM_PAUSING, 2); }

void Q4SeqMgr::menuOutBgm() { talkFader.move(Q4Param::VOL_BGM_DEFAULT, 2); }

void Q4SeqMgr::fieldBgmStart() {
  using namespace q4_seq_mgr;
  if (!scene_exists() || (flags & FLAG_FIELD_BGM_ENABLED) == 0) {
    return;
  }
  if (status_day_time()) {
    startOn(kFieldDayBgm, &mainBgmHandle);
    changeBgmStatus(0);
    fieldSection = 0;
    setFlag(FLAG_RIDING, player_rides());
    ridingMuteTime = 0;
    fieldRidingMute();
  } else {
    startOn(kFieldNightBgm, &mainBgmHandle);
    mainStatus = 0;
  }
}

void Q4SeqMgr::fieldBgmFramework() {
  using namespace q4_seq_mgr;
  Q4SceneMgr* scene = Q4SceneMgr::getInstance();
  if (scene == nullptr || scene->sceneExist == 0 || scene->inDarkness != 0 ||
      (scene->sceneNumber != 30 && scene->sceneNumber != 31) || (flags & FLAG_FIELD_BGM_ENABLED) == 0) {
    return;
  }
  if (ridingMuteTime > 0) {
    --ridingMuteTime;
  }
  const u8 hour = status_hour();
  const u8 menu = status_menu();
  const u32 mainId = getMainBgmID();

  if (mainId == kInvalidId) {
    if (battleSeqState != 0 || menu != 0) {
      return;
    }
    if (hour >= 6 && hour <= 18) {
      startOn(kFieldDayBgm, &mainBgmHandle);
      changeBgmStatus(hour < 8 ? 8 : 9);
      fieldSection = hour < 8 ? 23 : 24;
      setFlag(FLAG_RIDING, player_rides());
      ridingMuteTime = 0;
      fieldRidingMute();
    } else if (hour >= 20 || hour <= 4) {
      startOn(kFieldNightBgm, &mainBgmHandle);
    }
    return;
  }

  if (mainId == kFieldNightBgm) {
    if (menu == 0 && hour >= 5 && hour <= 19) {
      stopAndRelease(mainBgmHandle, 60);
    }
    return;
  }

  if (mainId != kFieldDayBgm) {
    return;
  }
  fieldSection = static_cast<u8>(root_port(mainBgmHandle, 10));
  s32 status = -1;
  const u8 v = fieldSection;
  const bool calm = between(v, 7, 15) || between(v, 17, 20);
  if (menu != 0) {
    status = 13;
  } else {
    if (v != 16) {
      const bool rides = player_rides();
      if (rides != ((flags & FLAG_RIDING) != 0)) {
        setFlag(FLAG_RIDING, rides);
        ridingMuteTime = 50;
        fieldRidingMute();
      }
    }
    if (between(v, 21, 24) || v == 0) {
      return;
    }
    if (status_demo() == Q4StatusMgr::DEMO_VIZIDUZU) {
      status = calm ? 2 : 13;
    } else if (battleDistState <= 2) {
      if (battleDistState != 2 && !between(v, 7, 15)) {
        status = v == 4 ? 5 : v == 3 ? 6 : v == 2 ? 7 : 4;
      }
    } else if (status_day_time()) {
      const u8 stillness = Q4CreatureVoru::mVoruPtr != nullptr ? Q4CreatureVoru::mVoruPtr->getStillness() : 0;
      if (stillness > 149) {
        status = (v == 2 || v == 3) ? 13 : 12;
      } else if (calm) {
        status = 2;
      } else if (v == 3) {
        // No enemy registry yet: nobody is alerted.
        if ((flags & FLAG_RIDING) != 0) {
          status = 3;
        }
      } else {
        status = 13;
      }
    } else {
      if (between(v, 7, 15) && hour >= 20) {
        stopAndRelease(mainBgmHandle, 60);
      } else if (between(v, 17, 20)) {
        status = 11;
      } else if (v != 2 && v != 3) {
        status = 10;
      }
    }
  }
  if (status >= 0) {
    changeBgmStatus(status);
  }
}

void Q4SeqMgr::processBgmFramework() {
  using Q4Param::BGM_CROSS_FADEIN_TIME;
  fanfareFramework();
  battleBgmFramework();
  fieldBgmFramework();

  if (getStreamBgmID() == q4_seq_mgr::kInvalidId && streamDuckFader.goal() != 1.0f) {
    streamDuckFader.move(1.0f, BGM_CROSS_FADEIN_TIME);
  }

  if (subStopDelay == -1) {
    if (!subBgmHandle.isSoundAttached() && subDuckFader.goal() != 1.0f) {
      subDuckFader.move(1.0f, BGM_CROSS_FADEIN_TIME);
    }
  } else if (subStopDelay > 0) {
    --subStopDelay;
  } else {
    subBgmStopInner();
    subStopDelay = -1;
  }

  if ((flags & FLAG_TIME_PROC_VOL_MOD) != 0) {
    if (q4_seq_mgr::status_day_time()) {
      if (dayTimeFader.goal() != 1.0f) {
        dayTimeFader.move(1.0f, 600);
      }
    } else if (dayTimeFader.goal() != 0.0f) {
      dayTimeFader.move(0.0f, 600);
    }
  }

  for (Q4MusicFader* fader : {&subDuckFader, &subVolumeFader, &talkFader, &statusFader, &fanfareDuckFader,
                              &streamDuckFader, &sceneFader, &heightFader, &howlDuckFader, &dayTimeFader}) {
    fader->tick();
  }
  applyVolumes();
  howlDuckFader.move(1.0f, 30);
}

void Q4SeqMgr::applyVolumes() {
  const f32 common =
      sceneFader.value * talkFader.value * fanfareDuckFader.value * howlDuckFader.value * levelSeVolume;
  if (mainBgmHandle.isSoundAttached()) {
    const f32 volume = getMainBgmID() == q4_seq_mgr::kTitleBgm
                           ? 1.0f
                           : dayTimeFader.value * heightFader.value * streamDuckFader.value * statusFader.value *
                                 subDuckFader.value * common;
    mainBgmHandle->getAuxiliary().moveVolume(volume, 0);
  }
  if (subBgmHandle.isSoundAttached()) {
    subBgmHandle->getAuxiliary().moveVolume(subVolumeFader.value * common * streamDuckFader.value, 0);
  }
  if (streamBgmHandle.isSoundAttached()) {
    streamBgmHandle->getAuxiliary().moveVolume(common * subDuckFader.value * statusFader.value, 0);
  }
}
