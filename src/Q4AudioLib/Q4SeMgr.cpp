#include "Q4AudioLib/Q4SeMgr.h"

#include "JAudio2/JAISeMgr.h"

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

f32 Q4SeMgr::getDefaultVolume(int category) {
  static constexpr u8 kDefaults[10] = {120, 127, 120, 120, 120, 120, 120, 120, 120, 120};
  return category >= 0 && category < 10 ? static_cast<f32>(kDefaults[category]) / 127.0f : 1.0f;
}

void Q4SeMgr::seMoveVolumeAll(f32 factor, u32 frames) {
  JAISeMgr* mgr = JAISeMgr::getInstance();
  if (mgr == nullptr) {
    return;
  }
  for (int category = 1; category <= 9; ++category) {
    mgr->getCategory(category)->getParams().moveVolume(getDefaultVolume(category) * factor, frames);
  }
}
