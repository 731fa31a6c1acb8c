#pragma once
// Dynamic module glue. Every process kind is part of the executable on this host, so linking is
// always complete; what remains of the module control is the module folder and archive of the game
// data, which the host reads for tables stored inside the modules.
#include "Morvex/SComponent/c_phase.h"
#include "narwick/types.h"

class JKRArchive;
class JKRFileCache;

BOOL cCc_Init();
BOOL cCc_Check();

BOOL cDyl_IsLinked();
s32 cDyl_VoruASync();
BOOL cDyl_Unlink();
BOOL cDyl_IsInitialized();
// Start-up: files the module-system set-up on the DVD thread.
void cDyl_InitAsync();
// Runs on the DVD thread: marks the module system set up and asks for the first scene.
BOOL cDyl_InitCallback();
// 1 once the set-up command has run (it is then deleted) or when none is pending.
BOOL cDyl_InitAsyncIsDone();
// Main thread, once per game step: files the first scene request (the logo scene) once the DVD thread
// has asked for it, so that the process framework is only ever changed by the main thread. 1 when the
// request was filed by this call.
BOOL cDyl_FileFirstSceneRequest();

struct cDylPhs {
  static s32 phase_01(void* name);
  static s32 phase_02(void* name);
  static s32 phase_03(void* name);
  // 4 once the module group is linked; the first call steps the phase table and gives 0.
  static s32 Voru(request_of_phase_process_class* phase, s16 name);
  static s32 Unlink(request_of_phase_process_class* phase, s16 name);
};

class DynamicModuleControl {
 public:
  // Forgets the mounts and mounts the module folder and archive again; true.
  static bool initialize();
  // Mounts "/rel/Final/Release" as a file cache and "RELS.arc" as a compressed archive on the archive
  // heap; the archive, or null with a warning when it is missing.
  static JKRArchive* mountCallback();

  static JKRArchive* sArchive;
  static JKRFileCache* sFileCache;
  static u32 sAllocBytes;
};
