#include "Q4AudioLib/Q4StatusMgr.h"

#include <cstring>

#include "JAudio2/JAISeMgr.h"
#include "Q4AudioLib/Q4Calc.h"
#include "Q4AudioLib/Q4CreatureVoru.h"
#include "Q4AudioLib/Q4FxLineMgr.h"
#include "Q4AudioLib/Q4Param.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "Q4AudioLib/Q4SeqMgr.h"
#include "d/d_com_inf_game.h"
#include "d/d_s_play.h"

namespace q4_status_mgr {

bool starts_with(const char* name, const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; }

bool is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

// The scene openings that switch the battle music off until they end.
struct BattleOffOpening {
  u32 scene;
  const char* name;
};
constexpr BattleOffOpening kBattleOffOpenings[] = {
    {4, "L0_rampart01"}, {40, "R22-opening"}, {43, "R01-start"}, {46, "LV3R00OP"}, {49, "R00_start"},
};

}  // namespace q4_status_mgr

Q4StatusMgr::Q4StatusMgr() = default;

void Q4StatusMgr::processTime() { storedTime = static_cast<u16>(hour * 256 + minute); }

bool Q4StatusMgr::checkDayTime() const { return hour >= 6 && hour <= 18; }

void Q4StatusMgr::processHeartGaugeSound() {
  if (dComIfGp_event_runCheck() != 0 || heartGaugeCountdown == 0) {
    return;
  }
  if (dScnPly_c::pauseTimer == 0) {
    --heartGaugeCountdown;
  }
  Q4CreatureVoru* player = Q4CreatureVoru::mVoruPtr;
  if (player == nullptr || player->getVoruHp() == 0) {
    return;
  }
  if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
    if (music->fanfareHandle.isSoundAttached() || music->fanfareTimer != 0) {
      return;
    }
  }
  const u8 hp = player->getVoruHp();
  u32 id;
  if (hp <= 2) {
    id = 0x00000036;
  } else if (hp <= 4) {
    id = 0x00000035;
  } else if (hp <= 6) {
    id = 0x00000034;
  } else {
    return;
  }
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->seStartLevel(id, nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }
}

void Q4StatusMgr::talkIn() {
  if (isMovieDemo()) {
    return;
  }
  if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
    music->talkInBgm();
  }
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->talkInSe();
  }
}

void Q4StatusMgr::talkOut() {
  if (isMovieDemo()) {
    return;
  }
  if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
    music->talkOutBgm();
  }
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->talkOutSe();
  }
}

void Q4StatusMgr::menuIn() {
  if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
    music->menuInBgm();
  }
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->menuInSe();
  }
  menuOpen = 1;
}

void Q4StatusMgr::menuOut() {
  if (Q4SeqMgr* music = Q4SeqMgr::getInstance()) {
    music->menuOutBgm();
  }
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->talkOutSe();
  }
  menuOpen = 0;
}

bool Q4StatusMgr::isMovieDemo() const {
  return demoStatus == DEMO_MOVIE || demoStatus == DEMO_FORCED || demoStatus == DEMO_STREAM;
}

void Q4StatusMgr::setDemoName(const char* name) {
  using namespace q4_status_mgr;
  Q4SeqMgr* music = Q4SeqMgr::getInstance();
  Q4SceneMgr* scene = Q4SceneMgr::getInstance();

  if (demoStatus == DEMO_SAVE_REQUEST) {
    demoStatus = DEMO_NONE;
    if (scene != nullptr && scene->sceneReady == 1) {
      scene->sceneBgmStart();
    }
  }

  if (name == nullptr) {
    if (music != nullptr) {
      switch (demoStatus) {
        case DEMO_BATTLE_OFF:
          music->setBattleBgmOff(false);
          break;
        case DEMO_STATUS_FADE:
          music->talkFader.set(1.0f);
          music->statusFader.move(1.0f, Q4Param::BGM_CROSS_FADEIN_TIME);
          break;
        case DEMO_SUB_BGM:
          music->subBgmStop();
          break;
        case DEMO_STREAM:
          music->bgmStreamStop(60);
          break;
        default:
          break;
      }
    }
    if (demoStatus != DEMO_FORCED) {
      demoStatus = DEMO_NONE;
    }
    return;
  }

  if (demoStatus == DEMO_FORCED) {
    if (is(name, "force_end")) {
      demoStatus = DEMO_NONE;
    }
    return;
  }

  if (is(name, "SAVEREQ") || is(name, "SAVEGID")) {
    demoStatus = DEMO_SAVE_REQUEST;
  } else if (is(name, "demo36_01") || is(name, "demo36_02")) {
    demoStatus = DEMO_STATUS_FADE;
    if (music != nullptr) {
      music->statusFader.move(0.0f, 30);
    }
  } else if (is(name, "demo37_01")) {
    demoStatus = DEMO_ATMOSPHERE_OFF;
    if (JAISeMgr* effects = JAISeMgr::getInstance()) {
      effects->getCategory(9)->getParams().moveVolume(0.0f, 0);
    }
  } else if (starts_with(name, "demo31")) {
    demoStatus = DEMO_SE_OFF;
    if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
      se->seMoveVolumeAll(0.0f, 0);
    }
  } else if (starts_with(name, "demo")) {
    demoStatus = DEMO_MOVIE;
  } else if (is(name, "force_start")) {
    demoStatus = DEMO_FORCED;
  } else if (is(name, "force_end")) {
    demoStatus = DEMO_NONE;
  } else if (is(name, "KAGO_HIKARI")) {
    demoStatus = DEMO_KAGO_HIKARI;
  } else if (is(name, "KAGO_YAMI")) {
    demoStatus = DEMO_KAGO_YAMI;
  } else if (is(name, "VIZIDUZU")) {
    demoStatus = DEMO_VIZIDUZU;
  } else {
    const u32 sceneNumber = scene != nullptr ? scene->sceneNumber : 0xFFFFFFFF;
    for (const BattleOffOpening& opening : kBattleOffOpenings) {
      if (sceneNumber == opening.scene && is(name, opening.name)) {
        if (music != nullptr) {
          music->setBattleBgmOff(true);
        }
        demoStatus = DEMO_BATTLE_OFF;
        return;
      }
    }
    if (sceneNumber == 5 && is(name, "B_W_START")) {
      demoStatus = DEMO_STREAM;
      if (music != nullptr) {
        music->bgmStreamPrepare(0x0200005F);
        music->bgmStreamPlay();
      }
    } else if (sceneNumber == 14 && is(name, "R00_start")) {
      demoStatus = DEMO_SUB_BGM;
      if (music != nullptr) {
        music->subBgmStart(0x01000056);
      }
    } else if (demoStatus == DEMO_NONE) {
      demoStatus = DEMO_NORMAL;
    }
  }
}

void Q4StatusMgr::setCameraPolygonPos(const Vec* pos) {
  if (pos != nullptr) {
    cameraGroundPos = *pos;
  }
}

void Q4StatusMgr::setCameraInWaterDepth(f32 depth) {
  Q4FxLineMgr* lines = Q4FxLineMgr::getInstance();
  if (depth == 0.0f) {
    underWaterRatio = 0.0f;
    if (lines != nullptr) {
      lines->setUnderWaterFx(false);
    }
  } else if (Q4CreatureVoru::mVoruPtr != nullptr && Q4CreatureVoru::mVoruPtr->isUnderwater()) {
    underWaterRatio = depth >= 2000.0f ? 1.0f : Q4Calc::getParamByExp(depth, 0.0f, 2000.0f, 0.2f, 0.0f, 1.0f, Q4Calc::CURVE_SIGN_0);
    if (lines != nullptr) {
      lines->setUnderWaterFx(true);
    }
  }
  cameraInWaterDepth = depth;
}
