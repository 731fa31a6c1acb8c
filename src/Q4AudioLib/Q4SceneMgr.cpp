#include "Q4AudioLib/Q4SceneMgr.h"

#include "Q4AudioLib/Q4SeqMgr.h"
#include "Q4AudioLib/Q4StatusMgr.h"

void Q4SceneMgr::setSceneExist(bool exist) {
  sceneExist = exist ? 1 : 0;
  if (exist) {
    sceneReady = 1;
  }
}

void Q4SceneMgr::sceneBgmStart() {
  sceneReady = 1;
  setSceneExist(true);
  Q4StatusMgr* status = Q4StatusMgr::getInstance();
  if (status != nullptr) {
    status->menuOpen = 0;
  }
  Q4SeqMgr* music = Q4SeqMgr::getInstance();
  if (music == nullptr) {
    return;
  }
  if (bgmChanged == 0 && music->checkBgmIDPlaying(sceneBgmId)) {
    return;
  }
  const JAISoundID id(sceneBgmId);
  const bool saveRequest = status != nullptr && status->getDemoStatus() == Q4StatusMgr::DEMO_SAVE_REQUEST;
  if (!id.isAnonymous() && !saveRequest) {
    if (id.getSection() == 2) {
      if (!music->bgmStreamCheckReady()) {
        music->bgmStreamPrepare(sceneBgmId);
      }
      music->bgmStreamPlay();
    } else if (id.getSection() == 1) {
      const u32 sub = music->getSubBgmID();
      const int keep = (sub == 0x01000008 || sub == 0x01000064 || sub == 0x0100000F) ? 1 : 0;
      music->bgmStart(sceneBgmId, 0, keep);
      music->talkFader.set(1.0f);
      music->statusFader.set(1.0f);
    }
  }
  music->sceneFader.set(1.0f);
  bgmChanged = 0;
}
