#include "d/d_demo.h"

#include <cstdio>

#include "JStudio/stb.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_class.h"
#include "m_Do/m_Do_graphic.h"
#include "narwick/os.h"

namespace d_demo {
namespace {
jmessage_tControl l_mesgControl;
cXyz l_translation;
JStudio::TFactory* l_factory = nullptr;
}  // namespace
}  // namespace d_demo

JStudio::TControl dDemo_c::m_control;
jmessage_tControl* dDemo_c::m_mesgControl = &d_demo::l_mesgControl;
const u8* dDemo_c::m_data = nullptr;
u32 dDemo_c::m_size = 0;
s32 dDemo_c::m_frame = 0;
u32 dDemo_c::m_frameNoMsg = 0;
cXyz* dDemo_c::m_translation = nullptr;
f32 dDemo_c::m_rotationY = 0.0f;
s32 dDemo_c::m_mode = dDemo_c::MODE_NONE;
u32 dDemo_c::m_status = 0;
u16 dDemo_c::m_branchType = 0;
s16 dDemo_c::m_branchId = -1;
const u8* dDemo_c::m_branchData = nullptr;
u32 dDemo_c::m_branchSize = 0;
s32 dDemo_c::sJaiSkip = -1;
bool dDemo_c::m_created = false;

void dDemo_c::create() {
  m_control.setSecondPerFrame(static_cast<f32>(1.0f / 30.0f));
  if (d_demo::l_factory == nullptr) {
    d_demo::l_factory = new JStudio::TFactory();
  }
  m_control.setFactory(d_demo::l_factory);
  m_data = nullptr;
  m_size = 0;
  m_mode = MODE_NONE;
  m_created = true;
  reset();
}

void dDemo_c::remove() {
  end();
  m_control.setFactory(nullptr);
  delete d_demo::l_factory;
  d_demo::l_factory = nullptr;
  m_created = false;
}

void dDemo_c::reset() {
  m_frame = 0;
  m_frameNoMsg = 0;
  m_status = 0;
  m_branchData = nullptr;
  m_branchSize = 0;
}

int dDemo_c::start(const u8* data, u32 size, const cXyz* origin, f32 angle) {
  m_control.reset();
  JStudio::TParse parse(&m_control);
  const void* cursor = data;
  if (data == nullptr || !parse.parse_next(&cursor, size, 0)) {
    OSReport("デモデータ読み込みエラー！！\n");
    return 0;
  }
  if (m_mode == MODE_NONE) {
    m_control.setSuspend(0);
  }
  m_control.forward(0);
  if (origin != nullptr) {
    d_demo::l_translation = *origin;
    m_translation = &d_demo::l_translation;
    m_rotationY = angle;
    m_control.transform_enable(true);
    const JStudio::math::TVec3 at = {origin->x, origin->y, origin->z};
    m_control.transformOnSet_setOrigin_TxyzRy(at, angle);
    m_control.transformOnGet_setOrigin_TxyzRy(at, angle);
  } else {
    m_translation = nullptr;
  }
  m_mode = MODE_RUN;
  reset();
  m_data = nullptr;
  m_size = 0;
  m_branchData = data;
  m_branchSize = size;
  return 1;
}

int dDemo_c::update() {
  if (m_data == nullptr) {
    if (m_branchData == nullptr) {
      return 0;
    }
    m_data = m_branchData;
    m_size = m_branchSize;
    m_branchData = nullptr;
    m_branchSize = 0;
    return 1;
  }
  if (m_status & 1) {
    return 1;
  }
  if (m_control.forward(1)) {
    ++m_frame;
    if (m_control.getSuspend() <= 0) {
      ++m_frameNoMsg;
    }
  } else {
    m_mode = MODE_END;
  }
  if (m_branchData != nullptr) {
    branch();
  }
  return 1;
}

void dDemo_c::end() {
  m_control.destroyObject_all();
  m_control.fvb_referControl().destroyObject_all();
  m_control.ctb_referControl().destroyObject_all();
  m_data = nullptr;
  m_size = 0;
  m_mode = MODE_NONE;
  sJaiSkip = -1;
}

void dDemo_c::branch() {
  const u8* next = m_branchData;
  const u32 size = m_branchSize;
  m_branchData = nullptr;
  m_branchSize = 0;
  m_control.destroyObject_all();
  start(next, size, m_translation, m_rotationY);
}
