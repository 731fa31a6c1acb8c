#include "d/actor/d_a_vodoz.h"

#include <new>

#include "JKernel/JKRExpHeap.h"
#include "d/d_com_inf_game.h"
#include "d/d_save.h"
#include "f_op/f_op_actor.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "zuzuvavi/log.hpp"

namespace d_a_vodoz {

const zuzuvavi::Log Log("daVodoz");

// The selected clothes that load the body archive of the light armour.
constexpr u8 kClothesWaterTunic = 49;
constexpr u8 kClothesMagicArmor = 48;
constexpr u8 kClothesHero = 46;
constexpr u8 kClothesHeroAlt = 47;

// An archive that can no longer load stops the program: the player cannot go on without it.
void stopOnFailedLoad(const char* name) {
  Log.error("the player's archive \"{}\" failed to load", name != nullptr ? name : "(none)");
  OSPanic(__FILE__, __LINE__, "The player's archive %s could not be loaded", name != nullptr ? name : "(none)");
}

}  // namespace d_a_vodoz

void daVodoz_c::setLastSceneMode(u32* mode) const {
  if (checkWolf()) {
    *mode |= 0x800000;
  }
}

void daVodoz_c::setArcName(BOOL wolf) {
  if (wolf) {
    mArcName = "Wmdl";
    return;
  }
  u8 clothes = dComIfGs_getSelectEquipClothes();
  if (clothes == d_a_vodoz::kClothesHero && dComIfGs_isEventBit(dSv_event_flag_c::saveBitLabels[47])) {
    clothes = d_a_vodoz::kClothesHeroAlt;
  }
  if (clothes == d_a_vodoz::kClothesHero) {
    mArcName = "Bmdl";
  } else if (clothes == d_a_vodoz::kClothesWaterTunic) {
    mArcName = "Zmdl";
  } else if (clothes == d_a_vodoz::kClothesMagicArmor) {
    mArcName = "Mmdl";
  } else {
    mArcName = "Kmdl";
  }
}

void daVodoz_c::setShieldArcName() {
  const u8 shield = dComIfGs_getSelectEquipShield();
  if (shield == 42 || shield == 255) {
    mShieldArcName = "CWShd";
  } else if (shield == 43) {
    mShieldArcName = "SWShd";
  } else {
    mShieldArcName = "HyShd";
  }
}

void daVodoz_c::setOriginalHeap(JKRExpHeap** heap, u32 size) {
  if (*heap != nullptr) {
    return;
  }
  const u32 rounded = (size + 15) & ~15u;
  *heap = JKRExpHeap::create(rounded * 20 + 160, mDoExt_getGameHeap(), false);
}

void daVodoz_c::setClothesChange(int rebuildOnly) {
  if (checkWolf()) {
    return;
  }
  mClothesChangeWaitTimer = 4;
  if (rebuildOnly) {
    mNoResetFlg2 |= 0x200000;
  }
}

int daVodoz_c::loadModelDVD() {
  if (mClothesChangeWaitTimer == 0) {
    return 1;
  }
  const u8 was = mClothesChangeWaitTimer--;
  const bool rebuildOnly = (mNoResetFlg2 & (0x200000 | 0x80000)) != 0;
  // During the transformation actions the archive of the form being entered is loaded.
  const bool transforming = mProcID == 333 || mProcID == 334;
  if (was == 3) {
    if (!rebuildOnly) {
      if (mArcName != nullptr && !dComIfG_resDelete(&mArcPhase, mArcName)) {
        dComIfG_deleteObjectResMain(mArcName);
      }
      mArcPhase = {};
      if (mArcHeap != nullptr) {
        mArcHeap->freeAll();
      }
      setArcName(transforming ? !checkWolf() : checkWolf());
    }
  } else if (was == 2) {
    if (rebuildOnly) {
      mClothesChangeWaitTimer = 0;
      mNoResetFlg2 &= ~0x200000u;
      return 0;
    }
    const int result = dComIfG_resLoad(&mArcPhase, mArcName, mArcHeap);
    if (result == cPhs_RES_FAIL) {
      d_a_vodoz::stopOnFailedLoad(mArcName);
    }
    if (result == cPhs_RES_DONE) {
      mClothesChangeWaitTimer = 0;
      return 1;
    }
    mClothesChangeWaitTimer = 2;
  }
  return 0;
}

int daVodoz_c::loadShieldModelDVD() {
  if (mShieldChangeWaitTimer == 0) {
    return 1;
  }
  const u8 was = mShieldChangeWaitTimer--;
  if (was == 3) {
    if (mShieldArcName != nullptr && !dComIfG_resDelete(&mShieldArcPhase, mShieldArcName)) {
      dComIfG_deleteObjectResMain(mShieldArcName);
    }
    mShieldArcPhase = {};
    if (mShieldArcHeap != nullptr) {
      mShieldArcHeap->freeAll();
    }
    setShieldArcName();
  } else if (was == 2) {
    const int result = dComIfG_resLoad(&mShieldArcPhase, mShieldArcName, mShieldArcHeap);
    if (result == cPhs_RES_FAIL) {
      d_a_vodoz::stopOnFailedLoad(mShieldArcName);
    }
    mShieldChangeWaitTimer = result == cPhs_RES_DONE ? 0 : 2;
  }
  return 0;
}

int daVodoz_c::getStartEventNo(s16 startPoint, u32 exitKind, int startMode, int paramEvent) {
  if (startPoint == -2 || startPoint == -3) {
    return -1;
  }
  if (startPoint == -4) {
    return 213;
  }
  if (exitKind == 9) {
    return 211;
  }
  switch (startMode) {
    case 6:
      return 205;
    case 7:
      return 206;
    case 8:
      return paramEvent == 255 ? 212 : paramEvent;
    case 10:
      return paramEvent == 255 ? 207 : paramEvent;
    case 11:
      return paramEvent == 255 ? 208 : paramEvent;
    case 12:
      return 201;
    default:
      break;
  }
  if (exitKind == 11) {
    return 255;
  }
  if (exitKind == 12) {
    return 209;
  }
  return paramEvent;
}

int daVodoz_c::create() {
  // Stands in until the body, its heaps and its models are built: the player is not made.
  d_a_vodoz::Log.warn("the player actor cannot be created yet");
  return cPhs_RES_FAIL;
}

int daVodoz_Create(void* actor) { return static_cast<daVodoz_c*>(actor)->create(); }

int daVodoz_Delete(void* actor) {
  auto* player = static_cast<daVodoz_c*>(actor);
  // Never constructed: nothing of the player's own to release.
  if ((player->condition & 0x8) == 0) {
    return 1;
  }
  if (player->getClothesChangeWaitTimer() != 0) {
    player->loadModelDVD();
    return 0;
  }
  if (player->getShieldChangeWaitTimer() != 0) {
    player->loadShieldModelDVD();
    return 0;
  }
  player->~daVodoz_c();
  return 1;
}

// Stand in until the frame step and the drawing are built.
int daVodoz_Execute(void*) { return 1; }
int daVodoz_Draw(void*) { return 1; }

namespace d_a_vodoz {

actor_method_class methods = {
    {{daVodoz_Create, daVodoz_Delete, daVodoz_Execute, nullptr}, daVodoz_Draw}, nullptr, nullptr};

}  // namespace d_a_vodoz

actor_process_profile_definition g_profile_VODOZ = {
    {-3, 5, 0xFFFD, fpcNm_VODOZ_e, &g_fpcLf_Method, sizeof(daVodoz_c), 0, 0, &g_fopAc_Method},
    91,
    &d_a_vodoz::methods,
    0x60400,
    1,
    0,
};
