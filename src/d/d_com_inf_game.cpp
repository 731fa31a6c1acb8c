#include "d/d_com_inf_game.h"

#include "d/actor/d_a_vodoz.h"
#include "d/d_stage.h"

namespace {

fopAc_ac_c* l_players[3] = {};
dStage_stageDt_c l_stageData;
u8 l_pauseFlag = 0;
u8 l_heapLockFlag = 0;
msg_class* l_msgObject = nullptr;
u8 l_mesgAnimeTagInfo = 0;
u8 l_mesgCameraTagInfo = 0;

}  // namespace

fopAc_ac_c* dComIfGp_getPlayer(int index) { return index >= 0 && index < 3 ? l_players[index] : nullptr; }

void dComIfGp_setPlayer(int index, fopAc_ac_c* player) {
  if (index >= 0 && index < 3) {
    l_players[index] = player;
  }
}

daVodoz_c* dComIfGp_getDiveVizode() { return static_cast<daVodoz_c*>(l_players[0]); }

dStage_stageDt_c& dComIfGp_getStage() { return l_stageData; }

u8 dComIfGp_isPauseFlag() { return l_pauseFlag; }
void dComIfGp_onPauseFlag() { l_pauseFlag = 1; }
void dComIfGp_offPauseFlag() { l_pauseFlag = 0; }

u8 dComIfGp_isHeapLockFlag() { return l_heapLockFlag; }
void dComIfGp_setHeapLockFlag(u8 flag) { l_heapLockFlag = flag; }
void dComIfGp_offHeapLockFlag() { l_heapLockFlag = 0; }

msg_class* dComIfGp_getMsgObjectClass() { return l_msgObject; }
void dComIfGp_setMsgObjectClass(msg_class* object) { l_msgObject = object; }

u8 dComIfGp_getMesgAnimeTagInfo() { return l_mesgAnimeTagInfo; }
void dComIfGp_setMesgAnimeTagInfo(u8 tag) { l_mesgAnimeTagInfo = tag; }
void dComIfGp_clearMesgAnimeTagInfo() { l_mesgAnimeTagInfo = 0; }
u8 dComIfGp_getMesgCameraTagInfo() { return l_mesgCameraTagInfo; }
void dComIfGp_setMesgCameraTagInfo(u8 tag) { l_mesgCameraTagInfo = tag; }
void dComIfGp_clearMesgCameraTagInfo() { l_mesgCameraTagInfo = 0; }

u32 dComIfGp_particle_set(u32, u16, const cXyz*, const void*, const csXyz*, const cXyz*, u8) { return 0; }
