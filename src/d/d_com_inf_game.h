#pragma once
// Accessors over the global game state.
#include "narwick/types.h"

class fopAc_ac_c;
class daVodoz_c;
class dStage_stageDt_c;
struct msg_class;
struct cXyz;
struct csXyz;


fopAc_ac_c* dComIfGp_getPlayer(int index);
void dComIfGp_setPlayer(int index, fopAc_ac_c* player);
// The player actor itself, or null.
daVodoz_c* dComIfGp_getDiveVizode();
// The current stage's data.
dStage_stageDt_c& dComIfGp_getStage();

// The play state's pause flag: set while the game stands still (menus, the pause screen).
u8 dComIfGp_isPauseFlag();
void dComIfGp_onPauseFlag();
void dComIfGp_offPauseFlag();

// The heap-lock / message-mode byte: 0 free; 1, 2, 3 and 5 allow a message; 8 means a button is
// emphasised on the meter.
u8 dComIfGp_isHeapLockFlag();
void dComIfGp_setHeapLockFlag(u8 flag);
void dComIfGp_offHeapLockFlag();

// The message object process of the play scene, or null.
msg_class* dComIfGp_getMsgObjectClass();
void dComIfGp_setMsgObjectClass(msg_class* object);

// The message animation and camera tags of the current message.
u8 dComIfGp_getMesgAnimeTagInfo();
void dComIfGp_setMesgAnimeTagInfo(u8 tag);
void dComIfGp_clearMesgAnimeTagInfo();
u8 dComIfGp_getMesgCameraTagInfo();
void dComIfGp_setMesgCameraTagInfo(u8 tag);
void dComIfGp_clearMesgCameraTagInfo();

// Keeps a particle effect alive for this frame, creating it when the emitter id is 0 or stale; the
// emitter id to pass next frame (0 while no particle system runs).
u32 dComIfGp_particle_set(u32 emitterId, u16 particleId, const cXyz* pos, const void* lighting, const csXyz* angle,
                          const cXyz* scale, u8 alpha);
