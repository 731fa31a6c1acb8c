#pragma once
// The boot scene: loads every archive and table the whole game keeps resident, pre-links the common
// actor profiles, and hands over to the opening, a loaded save or a requested stage.
#include "Morvex/SComponent/c_phase.h"
#include "f_op/f_op_scene.h"
#include "narwick/types.h"

class JKRArchive;
class JKRExpHeap;
class mDoDvdThd_mountXArchive_c;
class mDoDvdThd_toMainRam_c;

// The HD edition's archives of the later console's layouts: set by the boot scene when the HD content
// holds them, null otherwise.
extern JKRArchive* g_avhdMain2DPlimmArchive;
extern JKRArchive* g_avhdMsgRes0PlimmArchive;
extern JKRArchive* g_avhdMsgRes1PlimmArchive;
extern JKRArchive* g_avhdMsgRes2PlimmArchive;
extern JKRArchive* g_avhdMsgRes3PlimmArchive;
extern JKRArchive* g_avhdMsgComPlimmArchive;
extern JKRArchive* g_avhdRingPlimmArchive;
extern JKRArchive* g_avhdFishPlimmArchive;
extern JKRArchive* g_avhdCollectPlimmArchive;
extern JKRArchive* g_avhdButtonPlimmArchive;

// The scene process lives in memory the framework clears: every member starts at zero.
class dScnLogo_c : public scene_class {
 public:
  // Draw states: 0-13 are the console logo screens, never entered on this host.
  enum { kDvdWait = 14, kNextScene = 15 };
  // The resident archives the boot mounts, in the order it mounts them.
  enum Mount {
    kFieldMap,
    kAnm,
    kFmapRes,
    kDmapRes,
    kCollectRes,
    kItemIcon,
    kRingRes,
    kPlayerName,
    kItemInfRes,
    kButton,
    kCardIcon,
    kMsgDt,
    kMsgCom,
    kMsgRes0,
    kMsgRes1,
    kMsgRes2,
    kMsgRes3,
    kMsgRes4,
    kMsgRes5,
    kMsgRes6,
    kMain2D,
    kHdMain2D,
    kHdRing,
    kHdFish,
    kHdCollect,
    kHdButton,
    kHdMsgRes0,
    kHdMsgRes1,
    kHdMsgRes2,
    kHdMsgRes3,
    kHdMsgCom,
    kFont,
    kRuby,
    kMountNum
  };
  static constexpr int kDylNum = 14;
  static constexpr u32 kLogoHeapSize = 0x340000;
  static constexpr u32 kLogo01HeapSize = 0x130000;

  s32 create();
  s32 draw();
  // The hand-over: runs when the scene is deleted.
  void destroy();

  static s32 getPalLanguage();
  // The mount path of a boot archive for this disc and edition (null: not mounted here).
  static const char* mountPath(int mount, char* buffer, u32 size);

  void dvdDataLoad();
  void dvdWaitDraw();
  void nextSceneChange();
  bool preLoad_dyl_create();
  bool preLoad_dyl();
  void preLoad_dyl_remove();

  static s32 phase_0(void* scene);
  static s32 phase_1(void* scene);
  static s32 phase_2(void* scene);

  request_of_phase_process_class mPhase;
  void* mHeapBlock;
  JKRExpHeap* mLogoHeap;
  JKRExpHeap* mLogo01Heap;
  u8 mExecCommand;  // the draw state
  u16 mTimer;
  u8 mCreateLogged;
  u8 mCreateDone;
  u8 mDvdWaitLogged;
  u8 mCardReadStarted;
  u32 mDrawCount;
  mDoDvdThd_mountXArchive_c* mMount[kMountNum];
  mDoDvdThd_toMainRam_c* mParticleCommand;
  mDoDvdThd_toMainRam_c* mItemTableCommand;
  mDoDvdThd_toMainRam_c* mEnemyItemCommand;
  request_of_phase_process_class* mDylPhases;
  mDoDvdThd_mountXArchive_c* mPalLogoCommand;
  // The card image the save request is read into while the read runs.
  u8* mCardBuffer;
};

s32 dScnLogo_Create(void* scene);
s32 dScnLogo_Execute(void* scene);
s32 dScnLogo_Draw(void* scene);
s32 dScnLogo_IsDelete(void* scene);
s32 dScnLogo_Delete(void* scene);
