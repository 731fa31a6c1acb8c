#pragma once
// The sign at the end of a page of message text: a bobbing arrow while more text follows, a dot when
// the message ends. Owned by the windows that show it.
#include "narwick/types.h"

class CPaneMgr;
class J2DAnmColor;
class J2DAnmTransform;
class J2DScreen;
class JKRArchive;

// Whether the arrow takes the later console's layout; probed once and kept for the run.
bool hdArrowPlimm();
// The archive the arrow loads from: the HD message archive 0 while the probe holds, else message
// archive 0.
JKRArchive* hdArrowArc();

class dMsgScrnArrow_c {
 public:
  dMsgScrnArrow_c();
  virtual ~dMsgScrnArrow_c();
  dMsgScrnArrow_c(const dMsgScrnArrow_c&) = delete;
  dMsgScrnArrow_c& operator=(const dMsgScrnArrow_c&) = delete;

  void setPos(f32 x, f32 y);
  void arwAnimeInit();
  void arwAnimeMove();
  void dotAnimeInit();
  void dotAnimeMove();
  void draw();

  J2DScreen* mScreen = nullptr;
  J2DAnmTransform* mBobAnm = nullptr;
  J2DAnmColor* mColorAnm = nullptr;
  CPaneMgr* mRootPane = nullptr;
  CPaneMgr* mNextPane = nullptr;
  CPaneMgr* mEndPane = nullptr;
  f32 mBobFrame = 0.0f;
  f32 mColorFrame = 0.0f;
};

namespace d_msg_scrn_arrow::internal {
// Forgets the probe's answer (tests).
void reset_probe();
}  // namespace d_msg_scrn_arrow::internal
