#include "Q4AudioLib/Q4SeMgr.h"

Q4SeMgr::StartListener Q4SeMgr::sStartListener = nullptr;

bool Q4SeMgr::seStart(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan,
                      f32 surround, u8 multi) {
  if (sStartListener != nullptr) {
    sStartListener(id, pos, port, reverb, pitch, volume, pan, surround, multi);
  }
  return false;
}

bool Q4SeMgr::seStartLevel(JAISoundID id, const Vec* pos, u32 port, s8 reverb, f32 pitch, f32 volume, f32 pan,
                           f32 surround, u8 multi) {
  return seStart(id, pos, port, reverb, pitch, volume, pan, surround, multi);
}
