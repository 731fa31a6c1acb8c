#pragma once
// The plain scene-change fade: covers the screen through the screen fader, waits to be told to uncover,
// lets the new scene start and uncovers it.
#include "f_op/f_op_overlap.h"
#include "narwick/types.h"

struct overlap_process_profile_definition;

struct overlap1_class : overlap_task_class {
  void (*mProc)(overlap1_class*);
  s32 mInCounter;   // steps of uncovering left
  s32 mOutCounter;  // steps of covering left
  s32 mSpeed;
  u8 mStarted;  // the current procedure's first step has run
};

void dOvlpFd_FadeIn(overlap1_class* fade);
void dOvlpFd_Wait(overlap1_class* fade);
void dOvlpFd_FadeOut(overlap1_class* fade);
void dOvlpFd_startFadeIn(int steps);

extern leafdraw_method_class l_dOvlpFd_Method;
extern overlap_process_profile_definition g_profile_OVERLAP0;
extern overlap_process_profile_definition g_profile_OVERLAP1;
extern overlap_process_profile_definition g_profile_OVERLAP6;
extern overlap_process_profile_definition g_profile_OVERLAP7;
extern overlap_process_profile_definition g_profile_OVERLAP8;
extern overlap_process_profile_definition g_profile_OVERLAP9;
extern overlap_process_profile_definition g_profile_OVERLAP10;
extern overlap_process_profile_definition g_profile_OVERLAP11;
