#include "Q4AudioLib/Q4SeMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "JAudio2/JAISeMgr.h"
#include "Q4AudioLib/Q4Audience.h"
#include "Q4AudioLib/Q4Calc.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4SoundMgr.h"
#include "Q4AudioLib/Q4SoundStarter.h"
#include "Q4AudioLib/Q4StatusMgr.h"

namespace q4_se_mgr {

struct Throttle {
  u32 id;
  u8 counter;
  u8 reload;
};
constexpr Throttle kThrottles[] = {
    {0x0007008B, 0, 3}, {0x000701CA, 0, 3}, {0x000701D8, 0, 3}, {0x00070128, 0, 4}, {0x0007037A, 0, 4},
    {0x0007008C, 1, 3}, {0x000700B0, 1, 3}, {0x0007012B, 1, 4}, {0x00070379, 1, 4}, {0x0002002C, 2, 2},
    {0x000701C7, 2, 4}, {0x0002002B, 3, 4}, {0x000701CD, 3, 4}, {0x00040021, 4, 2}, {0x000800F6, 5, 2},
    {0x000700AE, 6, 3}, {0x00070320, 6, 3}, {0x0007044D, 7, 1}, {0x0007044C, 8, 1}, {0x0007044E, 8, 1},
    {0x0007044F, 8, 1}, {0x00070450, 8, 1},
};

bool oneOf(u32 id, std::initializer_list<u32> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The port value through a curve (k, s as given).
f32 curve(u32 m, f32 inMin, f32 inMax, f32 k, f32 outMin, f32 outMax, int s) {
  return Q4Calc::getParamByExp(static_cast<f32>(m), inMin, inMax, k, outMin, outMax,
                               static_cast<Q4Calc::CurveSign>(s));
}

u8 demoStatus() {
  const Q4StatusMgr* status = Q4StatusMgr::getInstance();
  return status != nullptr ? status->getDemoStatus() : 0;
}

bool movieDemo() {
  const Q4StatusMgr* status = Q4StatusMgr::getInstance();
  return status != nullptr && status->isMovieDemo();
}

f32 listenerHeight(bool* known) {
  Q4Audience* audience = Q4Audience::getInstance();
  *known = audience != nullptr;
  return audience != nullptr ? audience->getCamera().mPos.y : 0.0f;
}

}  // namespace q4_se_mgr

Q4SeMgr::StartListener Q4SeMgr::sStartListener = nullptr;

// ---------------------------------------------------------------------------------------------------------
// Multi sounds

void Q4MultiSeMgr::resetMultiSePos() {
  mMaxVolume = mMaxLeft = mMaxRight = mMaxFront = mMaxRear = 0.0f;
  mCount = 255;
}

s8 Q4MultiSeMgr::registMultiSePos(const Vec* pos) {
  if (pos == nullptr) {
    return 0;
  }
  if (mCount >= 128) {
    mCount = 0;
  }
  Q4Audience* audience = Q4Audience::getInstance();
  if (audience == nullptr) {
    return static_cast<s8>(mCount);
  }
  Vec rel;
  audience->convertAbsToRel(*pos, &rel, 0);
  const f32 v = audience->calcRelPosVolume(rel, mDistanceScale, 0);
  if (v <= 0.0f) {
    return static_cast<s8>(mCount);
  }
  const f32 p = audience->calcRelPosPan(rel, 0);
  const f32 d = audience->calcRelPosDolby(rel, 0);
  mMaxVolume = std::max(mMaxVolume, v);
  mMaxLeft = std::max(mMaxLeft, (1.0f - p) * v);
  mMaxRight = std::max(mMaxRight, p * v);
  mMaxFront = std::max(mMaxFront, (1.0f - d) * v);
  mMaxRear = std::max(mMaxRear, d * v);
  ++mCount;
  return static_cast<s8>(mCount);
}

f32 Q4MultiSeMgr::getPanPower() const {
  const f32 l = std::min(1.0f, std::max(0.0f, mMaxLeft));
  const f32 r = std::min(1.0f, std::max(0.0f, mMaxRight));
  return l + r > 0.0f ? r / (l + r) : 0.5f;
}

f32 Q4MultiSeMgr::getDolbyPower() const {
  const f32 f = std::min(1.0f, std::max(0.0f, mMaxFront));
  const f32 r = std::min(1.0f, std::max(0.0f, mMaxRear));
  return f + r > 0.0f ? r / (f + r) : 0.5f;
}

// ---------------------------------------------------------------------------------------------------------
// The manager

Q4SeMgr::Q4SeMgr() : mSoundHandles(mHandles, kHandles) { initSe(); }

f32 Q4SeMgr::getDefaultVolume(int category) {
  static constexpr u8 kDefaults[10] = {120, 127, 120, 120, 120, 120, 120, 120, 120, 120};
  return category >= 0 && category < 10 ? static_cast<f32>(kDefaults[category]) / 127.0f : 1.0f;
}

f32 Q4SeMgr::getCrowdHourFactor(int hour) {
  static constexpr f32 kFactors[24] = {0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f,
                                       1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 0.8f, 0.7f, 0.5f, 0.4f, 0.2f};
  return hour >= 0 && hour < 24 ? kFactors[hour] : 1.0f;
}

f32 Q4SeMgr::calcCrowdVolume(int hour, f32 playerX) const {
  f32 a = 1.0f;
  const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
  if (scene != nullptr && scene->roomNumber == 3) {
    a = Q4Calc::linearTransform(std::fabs(playerX), 600.0f, 3500.0f, 1.0f, 0.1f, false);
  }
  a *= getCrowdHourFactor(hour);
  return Q4Calc::getParamByExp(static_cast<f32>(mCrowdSize) * a, 5.0f, 90.0f, 0.2f, 0.0f, 1.0f, Q4Calc::CURVE_SIGN_0);
}

void Q4SeMgr::seMoveVolumeAll(f32 factor, u32 frames) {
  JAISeMgr* mgr = JAISeMgr::getInstance();
  if (mgr == nullptr) {
    return;
  }
  const u8 demo = q4_se_mgr::demoStatus();
  if (demo == Q4StatusMgr::DEMO_SE_OFF) {
    factor = 0.0f;
  }
  const int last = demo == Q4StatusMgr::DEMO_ATMOSPHERE_OFF ? 8 : 9;
  for (int category = 1; category <= last; ++category) {
    mgr->getCategory(category)->getParams().moveVolume(getDefaultVolume(category) * factor, frames);
  }
}

void Q4SeMgr::moveCategoryVolumes_(int family) {
  // Per category: default, talking, pausing (of 127).
  static constexpr u8 kVolumes[10][3] = {{120, 112, 112}, {127, 104, 80}, {120, 96, 72}, {120, 96, 72},
                                         {120, 96, 72},   {120, 120, 72}, {120, 119, 72}, {120, 120, 72},
                                         {120, 96, 72},   {120, 96, 72}};
  const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
  JAISeMgr* mgr = JAISeMgr::getInstance();
  if (scene == nullptr || scene->sceneReady != 1 || mgr == nullptr) {
    return;
  }
  const u8 demo = q4_se_mgr::demoStatus();
  if (demo == Q4StatusMgr::DEMO_SE_OFF) {
    seMoveVolumeAll(0.0f, 0);
  }
  const int last = demo == Q4StatusMgr::DEMO_ATMOSPHERE_OFF ? 8 : 9;
  for (int category = 0; category <= last; ++category) {
    mgr->getCategory(category)->getParams().moveVolume(static_cast<f32>(kVolumes[category][family]) / 127.0f, 2);
  }
}

void Q4SeMgr::talkInSe() { moveCategoryVolumes_(1); }

void Q4SeMgr::talkOutSe() { moveCategoryVolumes_(0); }

void Q4SeMgr::menuInSe() { moveCategoryVolumes_(2); }

void Q4SeMgr::incrCrowdSize() {
  if (mCrowdSize < 100) {
    ++mCrowdSize;
  }
}

void Q4SeMgr::decrCrowdSize() {
  if (mCrowdSize > 0) {
    --mCrowdSize;
  }
}

bool Q4SeMgr::isLevelSe(JAISoundID id) {
  return q4_se_mgr::oneOf(id.get(), {0x00020038, 0x0002003A, 0x00080018, 0x00090003, 0x00090004, 0x00090005,
                                      0x00090006, 0x00090010});
}

bool Q4SeMgr::isSoundCulling(JAISoundID id) {
  const u32 raw = id.get();
  if (const Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
    if (music->fanfareHandle.isSoundAttached() || music->fanfareTimer != 0) {
      return !q4_se_mgr::oneOf(raw, {0x00000021, 0x0000005F, 0x00000060, 0x00000065, 0x00000066, 0x00020084,
                                     0x00050008, 0x00050009, 0x00060000, 0x0006005C, 0x000700CB, 0x000702C6,
                                     0x0008001F, 0x00080020, 0x00080021, 0x00080022, 0x000802AF});
    }
  }
  for (const q4_se_mgr::Throttle& t : q4_se_mgr::kThrottles) {
    if (t.id == raw) {
      if (mCounters[t.counter] != 0) {
        return true;
      }
      mCounters[t.counter] = t.reload;
      return false;
    }
  }
  Q4SoundMgr* sound = Q4SoundMgr::getInstance();
  if (raw == 0x00040023 || raw == 0x0006000A || raw == 0x00060028) {
    const int flag = raw == 0x00040023 ? 0 : (raw == 0x0006000A ? 1 : 2);
    if (mFrameFlags[flag] != 0) {
      return true;
    }
    mFrameFlags[flag] = 1;
    if (sound != nullptr && flag == 1) {
      sound->multiVolumeSoundID(id, 0.5f);
    } else if (sound != nullptr && flag == 2) {
      sound->stopSoundID(id);
      sound->multiVolumeSoundID(id, 0.5f);
    }
    return false;
  }
  if (raw == 0x00060000 || raw == 0x00060001) {
    const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
    return scene == nullptr || scene->sceneExist == 0;
  }
  return false;
}

bool Q4SeMgr::seStart(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan,
                      f32 surround, u8 multi) {
  using q4_se_mgr::curve;
  using q4_se_mgr::oneOf;
  if (sStartListener != nullptr) {
    sStartListener(id, pos, port, reverb, pitch, volume, pan, surround, multi);
  }
  if (id.isAnonymous()) {
    return false;
  }
  u32 raw = id.get();
  if (multi != 1 && oneOf(raw, {0x00080208, 0x0008020B, 0x0008020C, 0x0008020D, 0x0008020E, 0x0008020F, 0x00080213,
                                0x000802A9})) {
    setMultiTriggerSE(id, pos, reverb);
    return false;
  }
  const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
  if (oneOf(raw, {0x00000000, 0x00080083, 0x00080084, 0x00080085})) {
    if (port == 0) {
      return false;
    }
    const u32 v = std::min<u32>(port, 100);
    port = v * v;
    volume = static_cast<f32>(v * v) / 10000.0f;
  } else if (oneOf(raw, {0x00000002, 0x0000003D, 0x0000005C, 0x0000009F, 0x000000BB})) {
    if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
      status->menuOut();
    }
  } else if (oneOf(raw, {0x0000003C, 0x0000005B, 0x000000BA})) {
    if (Q4StatusMgr* status = Q4StatusMgr::getInstance()) {
      status->menuIn();
    }
  } else if (raw == 0x00000021) {
    const Q4StatusMgr* status = Q4StatusMgr::getInstance();
    if (status == nullptr || status->heartGaugeCountdown == 0 || scene == nullptr || scene->sceneExist == 0) {
      return false;
    }
  } else if (raw == 0x0000005E || raw == 0x00000060) {
    if (q4_se_mgr::demoStatus() != 0) {
      return false;
    }
  } else if (raw == 0x0000005F) {
    if (q4_se_mgr::movieDemo()) {
      raw = 0x00000065;
      id = raw;
    }
  } else if (raw == 0x00000062) {
    if (q4_se_mgr::demoStatus() == 1) {
      raw = 0x00000060;
      id = raw;
    } else if (q4_se_mgr::movieDemo()) {
      raw = 0x00000066;
      id = raw;
    }
  } else if (raw == 0x00000023) {
    if (mSoundHandles.getHandleSoundID(0x00000023) != nullptr || mSoundHandles.getHandleSoundID(0x00000024) != nullptr) {
      return false;
    }
  } else if (raw == 0x00000024) {
    seStop(0x00000023, 0);
  } else if (raw == 0x0003003F) {
    port = static_cast<u32>(curve(port, 0, 127, 0.2f, 0, 127, 0));
    volume = curve(port, 0, 127, 0.2f, 0.2f, 1.0f, 0);
    pitch = curve(port, 127, 0, 0.2f, 0.8f, 1.2f, 1);
  } else if (raw == 0x00080010) {
    seStop(0x00080010, 0);
  } else if (oneOf(raw, {0x0008001B, 0x0008001C, 0x0008001D, 0x0008001E})) {
    seStop(0x0008001B, 0);
    seStop(0x0008001C, 0);
  } else if (raw == 0x00080094) {
    const f32 v = std::min(volume, 100.0f);
    if (v <= 0.0f) {
      return false;
    }
    volume = v * v / 10000.0f;
  } else if (oneOf(raw, {0x000800B2, 0x000800B3, 0x000800B4, 0x000800B5, 0x000800C7, 0x0008019B, 0x0008019C})) {
    seStop(0x000800B2, 0);
    seStop(0x000800C7, 0);
    seStop(0x000800B3, 0);
  } else if (raw == 0x000800C4) {
    if (port == 0) {
      return false;
    }
    volume = curve(port, 0, 100, 0.2f, 0, 1.0f, 0);
  } else if (raw == 0x000800E5 || raw == 0x000800E6) {
    if (port < 90) {
      pitch = 1.25f;
      volume = 0.7f;
    }
  } else if (raw == 0x000801B9 || raw == 0x00080215) {
    bool known = false;
    const f32 height = q4_se_mgr::listenerHeight(&known);
    if (pos != nullptr && known && pos->y > height) {
      return false;
    }
  } else if (raw == 0x000801D4) {
    volume = port > 150 ? 1.4f : curve(port, 0, 47, 0.4f, 0.5f, 0.9f, 2);
  } else if (raw == 0x000801D5 || raw == 0x000801D6) {
    volume = curve(port, 0, 41, 0.4f, 0.3f, 1.0f, 2);
  } else if (raw == 0x000801DB) {
    volume = curve(port, 35, 261, 0.4f, 0.05f, 1.0f, 2);
  } else if (raw == 0x0008023E) {
    volume = curve(port, 0, 400, 0.4f, 0.5f, 1.0f, 0);
    pitch = curve(port, 0, 400, 0.4f, 0.8f, 1.1f, 0);
  } else if (oneOf(raw, {0x00080253, 0x00080254, 0x00080255})) {
    const u32 n = std::min<u32>(port, 10);
    port = n;
    seStart(0x0000008C + n, nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  } else if (raw == 0x00080277) {
    if (scene != nullptr && ((scene->sceneNumber == 30 && scene->roomNumber == 7) || scene->sceneNumber == 3)) {
      raw = 0x00080001;
      id = raw;
    }
  } else if (raw == 0x00080283) {
    volume = curve(port, 15, 60, 0.4f, 0, 1.0f, 1);
  }
  if (isLevelSe(id)) {
    return seStartLevel_(id, pos, port, reverb, pitch, volume, pan, surround, multi);
  }
  if (isSoundCulling(id)) {
    return false;
  }
  JAISoundHandle* handle = mSoundHandles.getFreeHandle();
  Q4SoundStarter* starter = Q4SoundStarter::getInstance();
  if (handle == nullptr || starter == nullptr) {
    return false;
  }
  return starter->startSound(id, handle, pos, port, static_cast<f32>(reverb) / 127.0f, pitch, volume, pan, surround,
                             0);
}

bool Q4SeMgr::seStartLevel(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan,
                           f32 surround, u8 multi) {
  if (sStartListener != nullptr) {
    sStartListener(id, pos, port, reverb, pitch, volume, pan, surround, multi);
  }
  return seStartLevel_(id, pos, port, reverb, pitch, volume, pan, surround, multi);
}

bool Q4SeMgr::seStartLevel_(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan,
                            f32 surround, u8 multi) {
  using q4_se_mgr::curve;
  using q4_se_mgr::oneOf;
  if (id.isAnonymous()) {
    return false;
  }
  const u32 raw = id.get();
  const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
  const bool direct = multi == 0;
  if (raw == 0x0002008E) {
    port = port + 1;
  } else if (direct && oneOf(raw, {0x000600D6, 0x00070426, 0x00080210, 0x000802AA, 0x000802C7})) {
    setLevObjSE(id, pos, reverb);
    return false;
  } else if (direct && raw == 0x00080018) {
    if (q4_se_mgr::demoStatus() != 2 && scene != nullptr && scene->sceneReady == 1) {
      setLevObjSE(id, pos, reverb);
    }
    return false;
  } else if (raw == 0x000800BE) {
    volume = curve(port, 25, 127, 0.4f, 0.1f, 1.0f, 0);
    pitch = curve(port, 25, 127, 0.4f, 0.7f, 1.2f, 0);
  } else if (raw == 0x0009002D) {
    volume = curve(port, 25, 127, 0.4f, 0.4f, 1.0f, 0);
    pitch = curve(port, 25, 127, 0.4f, 0.8f, 1.0f, 0);
  } else if (raw == 0x000800BF || raw == 0x00080120) {
    volume = curve(port, 0, 127, 0.4f, 0.1f, 1.0f, 0);
    pitch = curve(port, 0, 127, 0.4f, 0.7f, 1.2f, 0);
  } else if (raw == 0x0008019F || raw == 0x000801C1) {
    const f32 top = raw == 0x0008019F ? 4000.0f : 3500.0f;
    volume = curve(port, 0, top, 0.4f, 0.3f, 1.0f, 0);
    pitch = curve(port, 0, top, 0.4f, 0.7f, 1.2f, 0);
  } else if (raw == 0x000801CC) {
    volume = curve(port, 0, 4500, 0.4f, 0.6f, 1.0f, 0);
    pitch = curve(port, 0, 4500, 0.4f, 0.7f, 1.2f, 0);
  } else if (raw == 0x000801A0 || raw == 0x000801A1) {
    volume = curve(port, 0, 64, 0.4f, 0.3f, 1.0f, 0);
    pitch = curve(port, 0, 64, 0.4f, 0.6f, 1.2f, 0);
  } else if (raw == 0x000801A9) {
    volume = curve(port, 0, 26, 0.4f, 0.6f, 1.0f, 0);
    pitch = curve(port, 0, 26, 0.4f, 0.8f, 1.2f, 0);
  } else if (raw == 0x000801E1) {
    volume = curve(port, 0, 40, 0.4f, 0, 1.0f, 0);
    pitch = curve(port, 0, 40, 0.4f, 0.8f, 1.2f, 0);
  } else if (raw == 0x00080212) {
    volume = curve(port, 0, 120, 0.4f, 0, 1.0f, 0);
    pitch = curve(port, 0, 120, 0.4f, 0.9f, 1.0f, 0);
  } else if (raw == 0x00080214) {
    volume = curve(port, 0, 5, 0.4f, 0.5f, 1.0f, 0);
    pitch = curve(port, 0, 5, 0.4f, 0.7f, 1.0f, 0);
  } else if (raw == 0x0008023F) {
    volume = curve(port, 0, 400, 0.4f, 0.5f, 1.0f, 0);
    pitch = curve(port, 0, 400, 0.4f, 0.8f, 1.1f, 0);
  } else if (oneOf(raw, {0x00080216, 0x00080217, 0x00080218})) {
    volume = curve(port, 0, 100, 0.4f, 0, 1.0f, 0);
  } else if (raw == 0x000802AE) {
    volume = curve(port, 0, 50, 0.4f, 0.5f, 1.0f, 0);
  } else if (raw == 0x0008025F) {
    pitch = curve(port, 0, 127, 2.0f, 0.7f, 1.2f, 1);
  } else if (oneOf(raw, {0x000800CF, 0x00080261, 0x00080262, 0x00080263, 0x0008027E, 0x000802BC})) {
    const u32 n = std::max<u32>(port, 10);
    port = n;
    volume = curve(n, 10, 127, 2.0f, 0, 1.0f, 1);
    pitch = curve(n, 10, 127, 2.0f, 0.7f, 1.2f, 1);
  } else if (raw == 0x00080175) {
    const double m = static_cast<double>(static_cast<s32>(port));
    if (m > 300.0) {
      seStartLevel(0x00080176, nullptr, port, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
    }
    if (m <= 500.0) {
      volume = static_cast<f32>(0.7 + 0.0006 * m);
      pitch = static_cast<f32>(1.0 + 0.0006 * m);
    } else {
      volume = 1.0f;
      pitch = 1.3f;
    }
  } else if (raw == 0x00080176) {
    const double m = static_cast<double>(static_cast<s32>(port));
    if (m <= 500.0) {
      volume = m < 300.0 ? 0.0f : static_cast<f32>((m - 300.0) * 0.005);
    } else {
      volume = 1.0f;
      pitch = static_cast<f32>(1.0 + (m - 500.0) * 0.0015);
    }
  } else if (raw == 0x00080184) {
    pitch = port <= 500 ? 0.8f : (port <= 1500 ? 1.0f : 1.2f);
    modHeightAtCamera(&pos);
  } else if (raw == 0x00080186) {
    const double m = static_cast<double>(static_cast<s32>(port));
    pitch = m <= 700.0 ? static_cast<f32>(0.3 + m / 1000.0) : 1.0f;
    modHeightAtCamera(&pos);
  } else if (oneOf(raw, {0x000801A3, 0x000801A4, 0x00080264})) {
    modHeightAtCamera(&pos);
  } else if (raw == 0x0009003E) {
    // The player's x is only known with a player sound set; without one it counts as 0.
    const Q4StatusMgr* status = Q4StatusMgr::getInstance();
    volume = calcCrowdVolume(status != nullptr ? status->hour : 12, 0.0f);
  }

  for (JAISoundHandle& handle : mHandles) {
    JAISound* sound = handle.getSound();
    if (sound == nullptr || sound->getID() != id ||
        sound->getUserData() != static_cast<u64>(reinterpret_cast<uintptr_t>(pos))) {
      continue;
    }
    if (multi == 1) {
      if (const Q4Audience* audience = Q4Audience::getInstance()) {
        volume = audience->calcOffMicSound(volume);
      }
    }
    if (sound->getLifeTime() == 0) {
      sound->setLifeTime(1);
    }
    if (pos != nullptr && sound->getAudible() != nullptr) {
      sound->getAudible()->mPos = *pos;
    }
    if (port != 0) {
      Q4SoundStarter::setPortData(&handle, 6, static_cast<u16>(port), -1);
    }
    JAISoundParamsMove& move = sound->getAuxiliary();
    if (reverb != 0) move.moveFxMix(static_cast<f32>(reverb) / 127.0f, 0);
    if (pitch != 1.0f) move.movePitch(pitch, 0);
    if (volume != 1.0f) move.moveVolume(volume, 0);
    if (pan != -1.0f) move.movePan(pan, 0);
    if (surround != -1.0f) move.moveDolby(surround, 0);
    return true;
  }

  if (isSoundCulling(id)) {
    return false;
  }
  JAISoundHandle* handle = mSoundHandles.getFreeHandle();
  Q4SoundStarter* starter = Q4SoundStarter::getInstance();
  if (handle == nullptr || starter == nullptr) {
    return false;
  }
  const bool started = starter->startSound(id, handle, pos, port, static_cast<f32>(reverb) / 127.0f, pitch, volume, pan,
                                           surround, 0);
  JAISound* sound = handle->getSound();
  if (sound == nullptr) {
    return started;
  }
  if (raw == 0x00080175) {
    if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
      music->bgmStart(0x0100002F, 0, 0);
    }
  }
  sound->setUserData(static_cast<u64>(reinterpret_cast<uintptr_t>(pos)));
  if (!started) {
    return false;
  }
  sound->setLifeTime(1);
  sound->mStatus.mBehaviour = static_cast<u8>(sound->mStatus.mBehaviour | JAISoundStatus_::BEHAVIOUR_KEEP_ALIVE |
                                              JAISoundStatus_::BEHAVIOUR_LIFETIME);
  return true;
}

void Q4SeMgr::seStop(JAISoundID id, u32 fadeFrames) {
  if (id.isAnonymous()) {
    return;
  }
  for (JAISoundHandle& handle : mHandles) {
    if (JAISound* sound = handle.getSound()) {
      if (sound->getID() == id) {
        sound->stop(fadeFrames);
        handle.releaseSound();
      }
    }
  }
}

void Q4SeMgr::seStopAll(u32 fadeFrames) {
  if (JAISeMgr* mgr = JAISeMgr::getInstance()) {
    for (int category = 0; category <= 9; ++category) {
      mgr->getCategory(category)->stop(fadeFrames);
    }
  }
}

Q4MultiSeObj* Q4SeMgr::findSlot_(Q4MultiSeObj* slots, u8* count, JAISoundID id) {
  for (u8 i = 0; i < *count; ++i) {
    if (slots[i].mSoundID == id.get()) {
      return &slots[i];
    }
  }
  if (*count >= kMultiSlots) {
    return nullptr;
  }
  Q4MultiSeObj* slot = &slots[(*count)++];
  slot->mSoundID = id.get();
  return slot;
}

void Q4SeMgr::setMultiTriggerSE(JAISoundID id, const Vec* pos, s8 reverb) {
  Q4MultiSeObj* slot = findSlot_(mTriggerSlots, &mTriggerCount, id);
  if (slot == nullptr) {
    return;
  }
  Q4Audience* audience = Q4Audience::getInstance();
  const Vec* at = pos != nullptr ? pos : (audience != nullptr ? &audience->getCamera().mPos : nullptr);
  const u32 raw = id.get();
  slot->mDistanceScale = q4_se_mgr::oneOf(raw, {0x00080208, 0x0008020B, 0x0008020C, 0x0008020D, 0x0008020E, 0x00080213})
                             ? 3.0f
                             : (raw == 0x0008020F ? 1.3f : 1.0f);
  slot->registMultiSePos(at);
  slot->mReverb = std::max(slot->mReverb, reverb);
}

void Q4SeMgr::setLevObjSE(JAISoundID id, const Vec* pos, s8 reverb) {
  Q4MultiSeObj* slot = findSlot_(mLevelSlots, &mLevelCount, id);
  if (slot == nullptr) {
    return;
  }
  Q4Audience* audience = Q4Audience::getInstance();
  const Vec* at = pos != nullptr ? pos : (audience != nullptr ? &audience->getCamera().mPos : nullptr);
  const u32 raw = id.get();
  slot->mDistanceScale = raw == 0x00080018 ? 0.7f : (raw == 0x00070426 ? 4.0f : 1.0f);
  slot->registMultiSePos(at);
  slot->mReverb = std::max(slot->mReverb, reverb);
}

void Q4SeMgr::modHeightAtCamera(const Vec** pos) {
  if (pos == nullptr || *pos == nullptr) {
    return;
  }
  int slot = -1;
  for (int i = 0; i < kHeightSlots; ++i) {
    if (mHeightSource[i] == *pos) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    for (int i = 0; i < kHeightSlots; ++i) {
      if (mHeightSource[i] == nullptr) {
        slot = i;
        mHeightSource[i] = *pos;
        break;
      }
    }
  }
  if (slot < 0) {
    return;
  }
  mHeightPos[slot] = **pos;
  bool known = false;
  const f32 height = q4_se_mgr::listenerHeight(&known);
  if (known && mHeightPos[slot].y > height) {
    mHeightPos[slot].y = height;
  }
  *pos = &mHeightPos[slot];
}

void Q4SeMgr::resetModY() {
  for (int i = 0; i < kHeightSlots; ++i) {
    mHeightSource[i] = nullptr;
  }
}

void Q4SeMgr::initSe() {
  for (Q4MultiSeObj& slot : mLevelSlots) slot.reset();
  for (Q4MultiSeObj& slot : mTriggerSlots) slot.reset();
  mLevelCount = 0;
  mTriggerCount = 0;
  resetModY();
}

void Q4SeMgr::processSeFramework() {
  const Q4SceneMgr* scene = Q4SceneMgr::getInstance();
  if (scene != nullptr && scene->sceneExist == 1 && mCrowdSize != 0) {
    seStartLevel(0x0009003E, nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }
  for (u8 i = 0; i < mLevelCount; ++i) {
    const Q4MultiSeObj& slot = mLevelSlots[i];
    seStartLevel(slot.mSoundID, nullptr, 0, slot.mReverb, 1.0f, std::min(1.0f, std::max(0.0f, slot.mMaxVolume)),
                 slot.getPanPower(), slot.getDolbyPower(), 1);
  }
  for (Q4MultiSeObj& slot : mLevelSlots) slot.reset();
  mLevelCount = 0;
  for (u8 i = 0; i < mTriggerCount; ++i) {
    const Q4MultiSeObj& slot = mTriggerSlots[i];
    seStart(slot.mSoundID, nullptr, 0, slot.mReverb, 1.0f, std::min(1.0f, std::max(0.0f, slot.mMaxVolume)),
            slot.getPanPower(), slot.getDolbyPower(), 1);
  }
  for (Q4MultiSeObj& slot : mTriggerSlots) slot.reset();
  mTriggerCount = 0;
  for (u8& flag : mFrameFlags) flag = 0;
  for (u8& counter : mCounters) {
    if (counter != 0) --counter;
  }
}

void Q4SeMgr::messageSePlay(u8 kind, const Vec* pos, s8 reverb) {
  mLastMessageSe.kind = kind;
  mLastMessageSe.positioned = pos != nullptr;
  mLastMessageSe.pos = pos != nullptr ? *pos : Vec{0.0f, 0.0f, 0.0f};
  mLastMessageSe.reverb = reverb;
  ++mLastMessageSe.count;
}
