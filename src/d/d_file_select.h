#pragma once
// The file select screen. Its layouts and modes are not part of the program yet: the screen makes the
// choice its script names (by default, a new game in the first file) and the owning scene goes on from it.
#include "narwick/types.h"

class JKRArchive;

// What the screen chooses and when.
struct dFile_select_script_c {
  u8 mSteps = 1;         // game steps before the choice
  u8 mFile = 0;          // the file chosen (0-2)
  bool mNewGame = true;  // the chosen file is a new game
  bool mBackToTitle = false;  // leave to the title instead (HD edition)
};

class dFile_select_c {
 public:
  explicit dFile_select_c(JKRArchive* archive) : mpArchive(archive) {}
  virtual ~dFile_select_c() {}

  void _create();
  // One game step.
  void _move();
  void _draw() {}

  JKRArchive* mpArchive;
  u8 mFileCursor = 0;
  u8 mSlotInfo[3] = {};
  u8 mFileChosen = 0;
  bool mBackToTitle = false;
  bool mToSystemMenu = false;
  u8 mSteps = 0;

  static dFile_select_script_c sScript;
};
