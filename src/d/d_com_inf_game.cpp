#include "d/d_com_inf_game.h"

#include "d/actor/d_a_vodoz.h"
#include "d/d_stage.h"

namespace {

fopAc_ac_c* l_players[3] = {};
dStage_stageDt_c l_stageData;

}  // namespace

fopAc_ac_c* dComIfGp_getPlayer(int index) { return index >= 0 && index < 3 ? l_players[index] : nullptr; }

void dComIfGp_setPlayer(int index, fopAc_ac_c* player) {
  if (index >= 0 && index < 3) {
    l_players[index] = player;
  }
}

daVodoz_c* dComIfGp_getDiveVizode() { return static_cast<daVodoz_c*>(l_players[0]); }

dStage_stageDt_c& dComIfGp_getStage() { return l_stageData; }
