#pragma once
// Accessors over the global game state.
class fopAc_ac_c;
class daVodoz_c;
class dStage_stageDt_c;

fopAc_ac_c* dComIfGp_getPlayer(int index);
void dComIfGp_setPlayer(int index, fopAc_ac_c* player);
// The player actor itself, or null.
daVodoz_c* dComIfGp_getDiveVizode();
// The current stage's data.
dStage_stageDt_c& dComIfGp_getStage();
