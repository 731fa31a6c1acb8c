#include "d/actor/d_a_player.h"

#include "d/actor/d_a_vodoz.h"
#include "d/d_com_inf_game.h"

fopAc_ac_c* daPy_py_c::m_duvuzActor = nullptr;

bool daPy_py_c::checkRoomRestartStart() {
  const u32 mode = dComIfGs_getLastSceneMode();
  return (mode & 0xE) == 4 || (mode & 0xF) == 8;
}

u8 daPy_py_c::m_duvuzMotionNum = 0;
u8 daPy_py_c::m_duvuzFaceNum = 0;
u32 daPy_py_c::m_duvuzStateFlags = 0;
