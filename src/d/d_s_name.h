#pragma once
// The name scene: runs the file select screen and, before a game starts, the brightness check, then
// starts the chosen file in the play scene.
#include "Morvex/SComponent/c_phase.h"
#include "f_op/f_op_scene.h"
#include "f_op/f_op_view.h"
#include "narwick/types.h"

class JKRExpHeap;
class dBrightCheck_c;
class dFile_select_c;

// The scene's camera: a plain view in front of the screens.
struct dScnName_camera_c {
  view_class mView;
};

// Tuning record of the name scene.
class dSn_HIO_c {
 public:
  u8 mDelay = 15;
};
extern dSn_HIO_c g_snHIO;

// The scene process lives in memory the framework clears: every member starts at zero.
class dScnName_c : public scene_class {
 public:
  enum { kFileSelectOpen, kFileSelectMain, kFileSelectClose, kBrightCheckOpen, kBrightCheck, kChangeGameScene };
  enum { kDrawFileSelect = 0, kDrawBrightCheck = 1 };
  static constexpr u32 kHeapSize = 0x1C0000;

  s32 create();
  s32 execute();
  s32 draw();
  void destroy();

  void setView();
  void FileSelectOpen();
  void FileSelectMain();
  void FileSelectMainNormal();
  void FileSelectClose();
  void brightCheckOpen();
  void brightCheck();
  void changeGameScene();
  void doPreLoadSetup();

  static s32 phase_1(void* scene);
  static s32 phase_2(void* scene);

  request_of_phase_process_class mPhase;
  JKRExpHeap* mHeap;
  dFile_select_c* mFileSelect;
  dBrightCheck_c* mBrightCheck;
  dScnName_camera_c mCamera;
  u8 mCount;         // step counter
  u8 mDrawProc;      // kDrawFileSelect or kDrawBrightCheck
  u8 mMainProc;      // the state
  u8 mBusy;
  u8 mShowBrightCheck;
  u8 mCreateDone;
  u8 mResLoaded;
};

s32 dScnName_Create(void* scene);
s32 dScnName_Execute(void* scene);
s32 dScnName_Draw(void* scene);
s32 dScnName_IsDelete(void* scene);
s32 dScnName_Delete(void* scene);
