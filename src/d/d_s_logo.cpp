#include "d/d_s_logo.h"

#include <cstdio>
#include <new>

#include "JFramework/JFWDisplay.h"
#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramArchive.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTFader.h"
#include "JUtility/JUTGamePad.h"
#include "JUtility/TColor.h"
#include "Q4AudioLib/Q4AudioMgr.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "c/c_dylink.h"
#include "d/d_com_inf_game.h"
#include "d/d_drawlist.h"
#include "d/d_item_data.h"
#include "d/d_kankyo.h"
#include "d/d_map_path_dmap.h"
#include "d/d_tresure.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_scene_mng.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_MemCard.h"
#include "m_Do/m_Do_Reset.h"
#include "m_Do/m_Do_audio.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_main_state.h"
#include "narwick/dvd.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"
#include "vesk/globals.hpp"
#include "vesk/mods/svc/save.hpp"
#include "vesk/modes/gamemode.hpp"
#include "zuzuvavi/log.hpp"

JKRArchive* g_avhdMain2DPlimmArchive = nullptr;
JKRArchive* g_avhdMsgRes0PlimmArchive = nullptr;
JKRArchive* g_avhdMsgRes1PlimmArchive = nullptr;
JKRArchive* g_avhdMsgRes2PlimmArchive = nullptr;
JKRArchive* g_avhdMsgRes3PlimmArchive = nullptr;
JKRArchive* g_avhdMsgComPlimmArchive = nullptr;
JKRArchive* g_avhdRingPlimmArchive = nullptr;
JKRArchive* g_avhdFishPlimmArchive = nullptr;
JKRArchive* g_avhdCollectPlimmArchive = nullptr;
JKRArchive* g_avhdButtonPlimmArchive = nullptr;

namespace d_s_logo {

const zuzuvavi::Log logoLog("dScnLogo");

enum HeapKind : u8 { kNoHeap, kJ2dHeap, kArchiveHeap };
enum Edition : u8 { kAny, kHdOnly };

// A boot archive: its path (the HD edition's own where given), mount kind and heap.
struct MountRow {
  const char* path;
  const char* hdPath;
  u8 kind;
  HeapKind heap;
  Edition edition;
};

constexpr MountRow kMounts[dScnLogo_c::kMountNum] = {
    {"/res/FieldMap/Field0.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Object/AlAnm.arc", nullptr, 2, kNoHeap, kAny},
    {"/res/Layout/fmapres.arc", "/res/LayoutPlimm/fmapresR.arc", 2, kJ2dHeap, kAny},
    {"/res/Layout/dmapres.arc", "/res/LayoutPlimm/dmapresR.arc", 2, kJ2dHeap, kAny},
    {"/res/Layout/clctres.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/itemicon.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/ringres.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/playerName.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/itmInfRes.arc", "/res/LayoutPlimm/itmInfResR.arc", 2, kJ2dHeap, kAny},
    {"/res/Layout/button.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/CardIcon/cardicon.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/%s/bmgres.arc", nullptr, 1, kNoHeap, kAny},
    {"/res/Layout/msgcom.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/msgres00.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/msgres01.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/msgres02.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/msgres03.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/msgres04F.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/msgres05.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/msgres06.arc", nullptr, 2, kJ2dHeap, kAny},
    {"/res/Layout/main2D.arc", nullptr, 1, kNoHeap, kAny},
    {nullptr, "/res/LayoutPlimm/main2DR.arc", 1, kNoHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/ringresR.arc", 2, kArchiveHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/fishresR.arc", 2, kArchiveHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/clctresR.arc", 2, kArchiveHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/buttonR.arc", 2, kArchiveHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/msgres00R.arc", 2, kJ2dHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/msgres01R.arc", 2, kJ2dHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/msgres02R.arc", 2, kJ2dHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/msgres03R.arc", 2, kJ2dHeap, kHdOnly},
    {nullptr, "/res/LayoutPlimm/msgcomR.arc", 2, kJ2dHeap, kHdOnly},
    {"/res/%s/fontres.arc", nullptr, 1, kNoHeap, kAny},
    {"/res/%s/rubyres.arc", nullptr, 1, kNoHeap, kAny},
};

constexpr s16 kPreLoadNames[dScnLogo_c::kDylNum] = {
    fpcNm_BG_e,        fpcNm_DEMO00_e, fpcNm_NBOMB_e,   fpcNm_SPINNER_e,   fpcNm_Obj_LifeContainer_e,
    fpcNm_CROD_e,      fpcNm_DISAPPEAR_e, fpcNm_Tag_Attp_e, fpcNm_MG_ROD_e, fpcNm_BOOMERANG_e,
    fpcNm_ARROW_e,     fpcNm_SUSPEND_e, fpcNm_DUVUZ_e,  fpcNm_Obj_Yousei_e,
};

const char* const kPalLogoArchives[] = {"/res/Layout/LogoPalUk.arc", "/res/Layout/LogoPalGm.arc",
                                        "/res/Layout/LogoPalFr.arc", "/res/Layout/LogoPalSp.arc",
                                        "/res/Layout/LogoPalIt.arc"};

constexpr u32 kCardBufferSize = mDoMemCd_Ctrl_c::kSaveFileSize;
constexpr u8 kSaveHandled = 255;

bool resetInProgress() {
  const mDoRstData* reset = mDoRst::getResetData();
  return reset != nullptr && reset->mResetRequest != 0;
}

JKRHeap* heapOf(HeapKind kind) {
  switch (kind) {
    case kJ2dHeap:
      return mDoExt_getJ2dHeap();
    case kArchiveHeap:
      return mDoExt_getArchiveHeap();
    default:
      return nullptr;
  }
}

JKRArchive* archiveOf(const mDoDvdThd_mountXArchive_c* command) {
  return command != nullptr ? command->getArchive() : nullptr;
}

template <class T>
void freeCommand(T*& command) {
  jkrDelete(command);
  command = nullptr;
}

u32 aramFree() {
  JKRAramHeap* heap = JKRAram::getAramHeap();
  return heap != nullptr ? heap->getFreeSize() : 0;
}

cPhs__Handler kCreatePhases[] = {dScnLogo_c::phase_0, dScnLogo_c::phase_1, dScnLogo_c::phase_2, nullptr};

}  // namespace d_s_logo

s32 dScnLogo_c::getPalLanguage() {
  const u8 language = OSGetLanguage();
  return language > 5 ? 0 : language;
}

const char* dScnLogo_c::mountPath(int mount, char* buffer, u32 size) {
  const d_s_logo::MountRow& row = d_s_logo::kMounts[mount];
  const bool hd = vesk::avhd_active();
  if (row.edition == d_s_logo::kHdOnly && !hd) {
    return nullptr;
  }
  if (mount == kMsgRes4 && vesk::language::is_japanese()) {
    return "/res/Layout/msgres04.arc";
  }
  if (hd && row.hdPath != nullptr) {
    return row.hdPath;
  }
  if (mount == kMsgDt || mount == kFont || mount == kRuby) {
    const char* folder = mount == kMsgDt ? vesk::language::msg_folder() : vesk::language::font_folder();
    // The folder paths are cut to 31 characters.
    std::snprintf(buffer, size < 32 ? size : 32, row.path, folder);
    return buffer;
  }
  return row.path;
}

s32 dScnLogo_c::phase_0(void* object) {
  dScnLogo_c* scene = static_cast<dScnLogo_c*>(object);
  if (JUTFader* fader = mDoGph_gInf_c::mFader) {
    fader->setColor(JUtility::TColor(0, 0, 0, 255));
  }
  dComIfGp_particle_create();
  JKRExpHeap* game = mDoExt_getGameHeap();
  scene->mHeapBlock = game != nullptr ? game->alloc(kLogoHeapSize, -16) : nullptr;
  if (scene->mHeapBlock != nullptr) {
    scene->mLogoHeap = JKRExpHeap::create(scene->mHeapBlock, kLogoHeapSize, game, false);
    if (scene->mLogoHeap != nullptr) {
      scene->mLogoHeap->setName("Logo");
      scene->mLogo01Heap = JKRExpHeap::create(kLogo01HeapSize, scene->mLogoHeap, false);
      if (scene->mLogo01Heap != nullptr) {
        scene->mLogo01Heap->setName("Logo01");
      }
    }
  }
  if (vesk::version::isRegionPal()) {
    const s32 language = getPalLanguage();
    const char* path = d_s_logo::kPalLogoArchives[language >= 1 && language <= 4 ? language : 0];
    scene->mPalLogoCommand = mDoDvdThd_mountXArchive_c::create(path, 0, JKRArchive::MOUNT_MEM, scene->mLogoHeap);
  }
  return cPhs_RES_NEXT;
}

s32 dScnLogo_c::phase_1(void* object) {
  dScnLogo_c* scene = static_cast<dScnLogo_c*>(object);
  if (!cDyl_InitAsyncIsDone() || mDoAud_yelAudio_c::mInitFlag == 0) {
    return cPhs_RES_WAIT;
  }
  if (Q4SceneMgr* sound = JASGlobalInstance<Q4SceneMgr>::getInstance(); sound != nullptr && sound->checkFirstWaves() != 0) {
    return cPhs_RES_WAIT;
  }
  if (vesk::version::isRegionPal() &&
      (!mDoDvdThd::SyncWidthSound.load() || (scene->mPalLogoCommand != nullptr && !scene->mPalLogoCommand->sync()))) {
    return cPhs_RES_WAIT;
  }
  const char* logo = vesk::version::regionSelect("LogoUs", "LogoPal", "Logo");
  dComIfG_setObjectRes(logo, 0, scene->mLogoHeap);
  if (mDoRstData* reset = mDoRst::getResetData()) {
    reset->mLogoShown = 1;
  }
  if (JKRExpHeap* archive = mDoExt_getArchiveHeap()) {
    archive->dump_sort();
  }
  return cPhs_RES_NEXT;
}

s32 dScnLogo_c::phase_2(void*) { return dComIfG_syncAllObjectRes() == 0 ? cPhs_RES_DONE : cPhs_RES_WAIT; }

s32 dScnLogo_c::create() {
  if (mCreateDone != 0) {
    return cPhs_RES_DONE;
  }
  if (mCreateLogged == 0) {
    mCreateLogged = 1;
    d_s_logo::logoLog.debug("dScnLogo_c::create START");
  }
  const s32 resLoad = dComLbG_PhaseHandler(&mPhase, d_s_logo::kCreatePhases, this);
  d_s_logo::logoLog.debug("dScnLogo_c::create resLoad={} (need {} for complete)", resLoad, cPhs_RES_DONE);
  if (resLoad != cPhs_RES_DONE) {
    return resLoad;
  }
  d_s_logo::logoLog.debug("dScnLogo_c::create resLoad COMPLETE, continuing init...");
  // The logo pictures belong to the console logo screens (draw states 0-13), which this boot never shows.
  dvdDataLoad();
  if (Q4SceneMgr* sound = JASGlobalInstance<Q4SceneMgr>::getInstance()) {
    sound->loadStaticWaves();
  }
  if (JFWDisplay* display = JFWDisplay::getManager()) {
    display->setTickRate(675000);
    display->waitBlanking(2);
    if (JUTFader* fader = display->getFader()) {
      fader->startFadeIn(30);
    }
  }
  mExecCommand = kDvdWait;
  mTimer = 0;
  if (mDoRstData* reset = mDoRst::getResetData()) {
    reset->mWarningShown = 1;
    JUTGamePad::C3ButtonReset::sResetOccurred = false;
    JUTGamePad::C3ButtonReset::sCallback = mDoRst_resetCallBack;
    JUTGamePad::C3ButtonReset::sCallbackArg = nullptr;
    reset->mResetRequest = 0;
    reset->mResetAux = 0;
  }
  mCreateDone = 1;
  return cPhs_RES_DONE;
}

void dScnLogo_c::dvdDataLoad() {
  JKRExpHeap* game = mDoExt_getGameHeap();
  dComIfG_setObjectRes("Always", 0, game);
  dComIfG_setObjectRes("Vodoz", 0, game);
  char path[32];
  for (int mount = 0; mount < kMountNum; ++mount) {
    if (mount == kFont) {
      dItem_avhdInitStampData();
    }
    const char* name = mountPath(mount, path, sizeof(path));
    if (name == nullptr) {
      continue;
    }
    const d_s_logo::MountRow& row = d_s_logo::kMounts[mount];
    mMount[mount] = mDoDvdThd_mountXArchive_c::create(name, 0, static_cast<JKRArchive::EMountMode>(row.kind),
                                                      d_s_logo::heapOf(row.heap));
  }
  const char* particle = vesk::avhd_active() || vesk::version::isPlimm() ? "/res/Particle/common-r.jpc"
                                                                           : "/res/Particle/common.jpc";
  mParticleCommand = mDoDvdThd_toMainRam_c::create(particle, 0, nullptr);
  mItemTableCommand = mDoDvdThd_toMainRam_c::create("/res/ItemTable/item_table.bin", 0, nullptr);
  mEnemyItemCommand = mDoDvdThd_toMainRam_c::create("/res/ItemTable/enemy_table.bin", 0, nullptr);
  preLoad_dyl_create();
  preLoad_dyl();
}

bool dScnLogo_c::preLoad_dyl_create() {
  mDylPhases = new (std::nothrow) request_of_phase_process_class[kDylNum]();
  return mDylPhases != nullptr;
}

bool dScnLogo_c::preLoad_dyl() {
  if (mDylPhases == nullptr) {
    return false;
  }
  bool complete = true;
  for (int i = 0; i < kDylNum; ++i) {
    if (cDylPhs::Voru(&mDylPhases[i], d_s_logo::kPreLoadNames[i]) != cPhs_RES_DONE) {
      complete = false;
    }
  }
  return complete;
}

void dScnLogo_c::preLoad_dyl_remove() {
  delete[] mDylPhases;
  mDylPhases = nullptr;
}

void dScnLogo_c::dvdWaitDraw() {
  if (mDvdWaitLogged == 0) {
    mDvdWaitLogged = 1;
    d_s_logo::logoLog.info("dvdWait: particle={} itemTable={} enemyItem={} entry(common-r.jpc)={} entry(common.jpc)={}",
                           static_cast<const void*>(mParticleCommand), static_cast<const void*>(mItemTableCommand),
                           static_cast<const void*>(mEnemyItemCommand),
                           DVDConvertPathToEntrynum("/res/Particle/common-r.jpc"),
                           DVDConvertPathToEntrynum("/res/Particle/common.jpc"));
  }
  if (dComIfG_syncAllObjectRes() != 0) {
    return;
  }
  for (const mDoDvdThd_mountXArchive_c* command : mMount) {
    if (command != nullptr && !command->sync()) {
      return;
    }
  }
  for (const mDoDvdThd_toMainRam_c* command : {mParticleCommand, mItemTableCommand, mEnemyItemCommand}) {
    if (command != nullptr && !command->sync()) {
      return;
    }
  }
  if (!preLoad_dyl()) {
    return;
  }
  if (mDoRstData* reset = mDoRst::getResetData()) {
    reset->mLogoShown = 0;
    reset->mProgSelectDone = 0;
  }
  mExecCommand = kNextScene;
}

void dScnLogo_c::nextSceneChange() {
  if (d_s_logo::resetInProgress()) {
    return;
  }
  const u8 request = vesk::SaveRequested;
  if (request >= 1 && request <= 3) {
    if (mCardReadStarted == 0) {
      mCardBuffer = new (std::nothrow) u8[d_s_logo::kCardBufferSize];
      if (mCardBuffer == nullptr) {
        return;
      }
      mCardReadStarted = 1;
      g_mDoMemCd_control.load();
    }
    // The card read answers on a later step; nothing else of the scene runs until it has.
    const s32 answer = g_mDoMemCd_control.LoadSync(mCardBuffer, d_s_logo::kCardBufferSize, 0);
    if (answer == mDoMemCd_Ctrl_c::SYNC_RUNNING) {
      return;
    }
    const int slot = request - 1;
    bool loaded = false;
    if (answer == mDoMemCd_Ctrl_c::SYNC_DONE) {
      loaded = dComIfGs_setCardToMemory(reinterpret_cast<char*>(mCardBuffer), slot, d_s_logo::kCardBufferSize) == 0;
    }
    if (!loaded) {
      dComIfGs_init();
    }
    delete[] mCardBuffer;
    mCardBuffer = nullptr;
    dComIfGs_setNoFile(request);
    dComIfGs_setDataNum(static_cast<u8>(slot));
    if (loaded) {
      vesk::mods::svc::save_slot_loaded(static_cast<u32>(slot));
      vesk::gamemode::g_GameModeManager.runSaveLoaded();
    }
    dComIfGs_gameStart();
    fopScnM_ChangeReq(this, fpcNm_PLAY_SCENE_e, 0, 30);
    dKy_clear_game_init();
    dComIfGs_resetDan();
    dComIfGs_setRestartRoomParam(0);
    d_s_logo::logoLog.info("Loaded Save From Slot {}", request);
    vesk::SaveRequested = d_s_logo::kSaveHandled;
  } else if (request != d_s_logo::kSaveHandled && !vesk::StageRequested.active) {
    dComIfG_changeOpeningScene(this, fpcNm_OPENING_SCENE_e);
  }

  vesk::StageRequest& stage = vesk::StageRequested;
  if (stage.active) {
    if (vesk::SaveRequested == 0) {
      dComIfGs_init();
      fopScnM_ChangeReq(this, fpcNm_PLAY_SCENE_e, 0, 30);
      vesk::SaveRequested = d_s_logo::kSaveHandled;
    }
    // A stage name from the command line ends at 7 characters.
    char name[8] = {};
    for (size_t i = 0; i < 7 && i < stage.stage.size() && stage.stage[i] != '\0'; ++i) {
      name[i] = stage.stage[i];
    }
    dComIfGp_setNextStage(name, stage.point, stage.room, stage.layer, 0.0f, 0, 1, 0, 0, 0, 0);
    g_dComIfG_gameInfo.play.mNextStage.dStage_startStage_c::set(name, stage.room, stage.point, stage.layer);
    stage.active = false;
  }
}

s32 dScnLogo_c::draw() {
  if (mDrawCount < 10) {
    ++mDrawCount;
    d_s_logo::logoLog.debug("dScnLogo_c::draw: mExecCommand={} mTimer={}", mExecCommand, mTimer);
  }
  if (mTimer != 0) {
    --mTimer;
  }
  switch (mExecCommand) {
    case kDvdWait:
      dvdWaitDraw();
      break;
    case kNextScene:
      nextSceneChange();
      break;
    default:
      // The console logo screens: never entered on this host.
      break;
  }
  return 1;
}

void dScnLogo_c::destroy() {
  if (d_s_logo::resetInProgress()) {
    if (mDoAud_yelAudio_c::mInitFlag != 0) {
      g_mDoAud_yelAudio.resetProcess(5, true);
    }
    mDoRst_reset(0, 0x80000000, 0);
  }

  if (mPalLogoCommand != nullptr) {
    if (mPalLogoCommand->sync()) {
      if (JKRArchive* archive = mPalLogoCommand->getArchive()) {
        archive->removeResourceAll();
        archive->unmount();
      }
    }
    d_s_logo::freeCommand(mPalLogoCommand);
  }
  preLoad_dyl_remove();
  dComIfG_deleteObjectResMain(vesk::version::regionSelect("LogoUs", "LogoPal", "Logo"));
  if (mLogo01Heap != nullptr) {
    mLogo01Heap->destroy();
    mLogo01Heap = nullptr;
  }
  if (mLogoHeap != nullptr) {
    mLogoHeap->destroy();
    mLogoHeap = nullptr;
  }
  if (mHeapBlock != nullptr) {
    if (JKRExpHeap* game = mDoExt_getGameHeap()) {
      game->free(mHeapBlock);
    }
    mHeapBlock = nullptr;
  }

  if (mParticleCommand != nullptr) {
    dComIfGp_particle_createCommon(mParticleCommand->getMemAddress());
  }
  using d_s_logo::archiveOf;
  dComIfGp_setFieldMapArchive2(static_cast<JKRAramArchive*>(archiveOf(mMount[kFieldMap])));
  dComIfGp_setAnmArchive(archiveOf(mMount[kAnm]));
  dComIfGp_setFmapResArchive(archiveOf(mMount[kFmapRes]));
  dComIfGp_setDmapResArchive(archiveOf(mMount[kDmapRes]));
  dComIfGp_setCollectResArchive(archiveOf(mMount[kCollectRes]));
  dComIfGp_setItemIconArchive(archiveOf(mMount[kItemIcon]));
  dComIfGp_setRingResArchive(archiveOf(mMount[kRingRes]));
  dComIfGp_setNameResArchive(archiveOf(mMount[kPlayerName]));
  dComIfGp_setDemoMsgArchive(archiveOf(mMount[kItemInfRes]));
  dComIfGp_setMeterButtonArchive(archiveOf(mMount[kButton]));
  dComIfGp_setCardIconResArchive(archiveOf(mMount[kCardIcon]));
  dComIfGp_setMsgDtArchive(0, archiveOf(mMount[kMsgDt]));
  dComIfGp_setMsgCommonArchive(archiveOf(mMount[kMsgCom]));
  for (int i = 0; i <= kMsgRes6 - kMsgRes0; ++i) {
    dComIfGp_setMsgArchive(i, archiveOf(mMount[kMsgRes0 + i]));
  }
  dComIfGp_setMain2DArchive(archiveOf(mMount[kMain2D]));
  dComIfGp_setFontArchive(archiveOf(mMount[kFont]));
  dComIfGp_setRubyArchive(archiveOf(mMount[kRuby]));
  dComIfGp_setAllMapArchive(nullptr);
  dComIfGp_setErrorResArchive(nullptr);
  g_avhdMain2DPlimmArchive = archiveOf(mMount[kHdMain2D]);
  g_avhdRingPlimmArchive = archiveOf(mMount[kHdRing]);
  g_avhdFishPlimmArchive = archiveOf(mMount[kHdFish]);
  g_avhdCollectPlimmArchive = archiveOf(mMount[kHdCollect]);
  g_avhdButtonPlimmArchive = archiveOf(mMount[kHdButton]);
  g_avhdMsgRes0PlimmArchive = archiveOf(mMount[kHdMsgRes0]);
  g_avhdMsgRes1PlimmArchive = archiveOf(mMount[kHdMsgRes1]);
  g_avhdMsgRes2PlimmArchive = archiveOf(mMount[kHdMsgRes2]);
  g_avhdMsgRes3PlimmArchive = archiveOf(mMount[kHdMsgRes3]);
  g_avhdMsgComPlimmArchive = archiveOf(mMount[kHdMsgCom]);
  for (mDoDvdThd_mountXArchive_c*& command : mMount) {
    d_s_logo::freeCommand(command);
  }

  const u32 aramBefore = d_s_logo::aramFree();
  mDoExt_getMesgFont();
  mDoExt_setAraCacheSize(aramBefore - d_s_logo::aramFree());
  if (vesk::version::isRegionJpn() && !vesk::avhd_active()) {
    if (JKRArchive* font = dComIfGp_getFontArchive()) {
      font->unmount();
    }
    dComIfGp_setFontArchive(nullptr);
  }

  if (mItemTableCommand != nullptr) {
    dComIfGp_setItemTable(mItemTableCommand->getMemAddress());
  }
  if (mEnemyItemCommand != nullptr) {
    dEnemyItem_c::setItemData(static_cast<const u8*>(mEnemyItemCommand->getMemAddress()),
                              static_cast<u32>(mEnemyItemCommand->getMemSize()));
  }
  d_s_logo::freeCommand(mParticleCommand);
  d_s_logo::freeCommand(mItemTableCommand);
  d_s_logo::freeCommand(mEnemyItemCommand);

  dDlst_shadowControl_c::setSimpleTex(static_cast<const ResTIMG*>(dComIfG_getObjectRes("Always", 74)));
  dTres_c::createWork();
  dMpath_c::createWork();
}

s32 dScnLogo_Create(void* scene) {
  d_s_logo::logoLog.debug("[DIAG] dScnLogo_Create: entry i_this={}", scene);
  return static_cast<dScnLogo_c*>(scene)->create();
}

s32 dScnLogo_Execute(void* scene) {
  if (d_s_logo::resetInProgress()) {
    fopScnM_ChangeReq(static_cast<scene_class*>(scene), fpcNm_LOGO_SCENE_e, 0, 5);
  }
  return 1;
}

s32 dScnLogo_Draw(void* scene) { return static_cast<dScnLogo_c*>(scene)->draw(); }

s32 dScnLogo_IsDelete(void*) { return 1; }

s32 dScnLogo_Delete(void* scene) {
  static_cast<dScnLogo_c*>(scene)->destroy();
  return 1;
}

namespace d_s_logo {
nodedraw_method_class methods = {{dScnLogo_Create, dScnLogo_Delete, dScnLogo_Execute, dScnLogo_IsDelete},
                                 dScnLogo_Draw};
}  // namespace d_s_logo

scene_process_profile_definition g_profile_LOGO_SCENE = {
    {0, 1, 0xFFFD, fpcNm_LOGO_SCENE_e, &g_fpcNd_Method, sizeof(dScnLogo_c), 0, 0, &g_fopScn_Method},
    &d_s_logo::methods,
};
