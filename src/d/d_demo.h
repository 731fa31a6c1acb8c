#pragma once
// The cut-scene system: one sequence controller stepped once per game step, its factory and the stage
// objects the sequence drives. The controller's suspend count holds a cut-scene while a message is up; the
// text control is shared with the message process.
#include "JStudio/jstudio-control.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/types.h"

class jmessage_tControl;

class dDemo_c {
 public:
  enum { MODE_NONE = 0, MODE_RUN = 1, MODE_END = 2 };

  static void create();
  static void remove();
  // Starts a sequence file of that size at the origin (null: none) turned by the angle; 1 started, 0 when the
  // file does not parse.
  static int start(const u8* data, u32 size, const cXyz* origin, f32 angle);
  static int update();
  static void end();
  static void branch();
  static void reset();
  static void setBranchType(u16 type) {
    m_branchType = type;
    m_branchId = -1;
  }
  static void setBranchId(u16 type, s16 id) {
    if (type == m_branchType) {
      m_branchId = id;
    }
  }
  static void setBranchData(const u8* data, u32 size) {
    m_branchData = data;
    m_branchSize = size;
  }
  static s32 getMode() { return m_mode; }
  static s32 getFrame() { return m_frame; }
  static u32 getFrameNoMsg() { return m_frameNoMsg; }
  static const cXyz* getOrigin() { return m_translation; }
  static f32 getRotationY() { return m_rotationY; }
  // A movie holds the cut-scene while status bit 0 is set.
  static void onStatus(u32 bits) { m_status |= bits; }
  static void offStatus(u32 bits) { m_status &= ~bits; }

  static JStudio::TControl m_control;
  static jmessage_tControl* m_mesgControl;
  static const u8* m_data;
  static u32 m_size;
  static s32 m_frame;
  static u32 m_frameNoMsg;
  static cXyz* m_translation;
  static f32 m_rotationY;
  static s32 m_mode;
  static u32 m_status;
  static u16 m_branchType;
  static s16 m_branchId;
  static const u8* m_branchData;
  static u32 m_branchSize;
  static s32 sJaiSkip;
  static bool m_created;
};
