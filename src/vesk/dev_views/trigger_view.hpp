#pragma once
// The trigger viewer: shows the game's invisible gameplay volumes (load zones, event areas, switch areas,
// paths, checkpoints, attention and transformation distances ...) as debug-view wire primitives. Each
// kind has its own switch in the transient settings; all share one opacity.
#include "narwick/types.h"

class fopAc_ac_c;
struct dStage_dPath_c;
class dStage_dt_c;

namespace vesk::TriggerView {

using DrawFunction = void (*)(fopAc_ac_c* actor);

// Alpha of this run's colours: the integer part of opacity / 100 x 255.
extern u8 s_opacity;
// Counts the paths drawn in this run; picks each path's colour.
extern u8 s_pathColorIndex;

// Runs in every draw of the play scene, after the collision views.
void execute();
// Calls `draw` for every actor whose process name is `name` (every actor for -1), in list order.
void searchActorForCallback(s16 name, DrawFunction draw);

void drawSceneExit(fopAc_ac_c* actor);
void drawDuvuzStop(fopAc_ac_c* actor);
void drawSwitchArea(fopAc_ac_c* actor);
void drawEventTag(fopAc_ac_c* actor);
void drawEventArea(fopAc_ac_c* actor);
void drawPlumTag(fopAc_ac_c* actor);
void drawPlumSearch(fopAc_ac_c* actor);
void drawUmbrelGate(fopAc_ac_c* actor);
void drawCheckpointTag(fopAc_ac_c* actor);
void drawTransformDists(fopAc_ac_c* actor);
void drawAttentionDists(fopAc_ac_c* actor);
void drawPurpleMistAvoid(fopAc_ac_c* actor);
void drawSandcoilData(fopAc_ac_c* actor);

void drawStagePaths();
void drawCurrentRoomPaths();
// Draws a path list that lies in `data` (its stage or room data); reads never leave that file.
void drawPaths(const dStage_dt_c& data, const dStage_dPath_c* list);

}  // namespace vesk::TriggerView
