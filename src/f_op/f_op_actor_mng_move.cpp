// Actor movement, angles and distances between actors, the player's roll bump, the room enemy search
// and the background probes shared by every actor.
#include <cmath>

#include "JMath/JMATrigonometric.h"
#include "JMath/JMath.h"
#include "Morvex/SComponent/c_bg_s.h"
#include "Morvex/SComponent/c_lib.h"
#include "Morvex/SComponent/c_m3d_g_pla.h"
#include "Morvex/SComponent/c_math.h"
#include "d/actor/d_a_player.h"
#include "d/actor/d_a_tag_stream.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_bg_s.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo.h"
#include "d/d_path.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_node.h"
#include "m_Do/m_Do_mtx.h"

dBgS_ObjLinChk fopAcM_lc_c::mLineCheck;
dBgS_ObjGndChk fopAcM_gc_c::mGndCheck;
f32 fopAcM_gc_c::mGroundY;
dBgS_ObjRoofChk fopAcM_rc_c::mRoofCheck;
f32 fopAcM_rc_c::mRoofY;
dBgS_WtrChk fopAcM_wt_c::mWaterCheck;
f32 fopAcM_wt_c::mWaterY;

bool fopAcM_addAngleY(fopAc_ac_c* actor, s16 target, s16 step) {
  return cLib_chaseAngleS(&actor->current.angle.y, target, step);
}

void fopAcM_calcSpeed(fopAc_ac_c* actor) {
  const s16 yaw = actor->current.angle.y;
  actor->speed.x = actor->speed_f * JMath::sincosTable_.sinShort(yaw);
  actor->speed.z = actor->speed_f * JMath::sincosTable_.cosShort(yaw);
  actor->speed.y += actor->gravity;
  if (actor->speed.y < actor->max_fall_speed) {
    actor->speed.y = actor->max_fall_speed;
  }
}

void fopAcM_posMove(fopAc_ac_c* actor, const cXyz* extra) {
  actor->current.pos = actor->current.pos + actor->speed;
  if (extra != nullptr) {
    actor->current.pos = actor->current.pos + *extra;
  }
}

void fopAcM_posMoveF(fopAc_ac_c* actor, const cXyz* extra) {
  fopAcM_calcSpeed(actor);
  fopAcM_posMove(actor, extra);
}

s16 fopAcM_searchActorAngleY(const fopAc_ac_c* from, const fopAc_ac_c* to) {
  return cLib_targetAngleY(&from->current.pos, &to->current.pos);
}

s16 fopAcM_searchActorAngleX(const fopAc_ac_c* from, const fopAc_ac_c* to) {
  const cXyz d = to->current.pos - from->current.pos;
  const f32 h = JMAFastSqrt(d.x * d.x + d.z * d.z);
  return cM_atan2s(d.y, h);
}

s32 fopAcM_seenActorAngleY(const fopAc_ac_c* from, const fopAc_ac_c* to) {
  const s16 diff = static_cast<s16>(fopAcM_searchActorAngleY(from, to) - from->shape_angle.y);
  return diff < 0 ? -static_cast<s32>(diff) : diff;
}

f32 fopAcM_searchActorDistance(const fopAc_ac_c* from, const fopAc_ac_c* to) {
  return std::sqrt(fopAcM_searchActorDistance2(from, to));
}

f32 fopAcM_searchActorDistance2(const fopAc_ac_c* from, const fopAc_ac_c* to) {
  const cXyz d = to->current.pos - from->current.pos;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

f32 fopAcM_searchActorDistanceXZ(const fopAc_ac_c* from, const fopAc_ac_c* to) {
  return std::sqrt(fopAcM_searchActorDistanceXZ2(from, to));
}

f32 fopAcM_searchActorDistanceXZ2(const fopAc_ac_c* from, const fopAc_ac_c* to) {
  const f32 dx = to->current.pos.x - from->current.pos.x;
  const f32 dz = to->current.pos.z - from->current.pos.z;
  return dx * dx + dz * dz;
}

bool fopAcM_plAngleCheck(const fopAc_ac_c* actor, s16 range) {
  const fopAc_ac_c* player = dComIfGp_getPlayer(0);
  const s16 diff = static_cast<s16>(actor->shape_angle.y - player->shape_angle.y);
  return diff > range || diff < -range;
}

void fpoAcM_relativePos(const fopAc_ac_c* actor, const cXyz* point, cXyz* out) {
  const cXyz d = *point - actor->current.pos;
  const s16 angle = static_cast<s16>(-actor->shape_angle.y);
  const f32 s = JMath::sincosTable_.sinShort(angle);
  const f32 c = JMath::sincosTable_.cosShort(angle);
  out->set(d.z * s + d.x * c, d.y, d.z * c - d.x * s);
}

s32 fopAcM_rollPlayerCrash(const fopAc_ac_c* actor, f32 distance, u32 flags, f32 maxHeight, f32 minHeight,
                           int value, f32 cosineLimit) {
  daPy_py_c* player = static_cast<daPy_py_c*>(dComIfGp_getPlayer(0));
  if (player == nullptr || player != static_cast<daPy_py_c*>(dComIfGp_getDiveVizode())) {
    return 0;
  }
  f32 reach = distance + 40.0f;
  if (player->checkWolf()) {
    reach += 55.0f;
  }
  const f32 dy = player->current.pos.y - actor->current.pos.y;
  if (!(minHeight < dy && dy < maxHeight)) {
    return 0;
  }
  if (!player->checkFrontRoll() && !player->checkWolfDash()) {
    return 0;
  }
  if (!(fopAcM_searchActorDistanceXZ2(actor, player) < reach * reach)) {
    return 0;
  }
  const s16 facing = static_cast<s16>(player->current.angle.y - fopAcM_searchActorAngleY(actor, player));
  if (!(cosineLimit > JMath::sincosTable_.cosShort(facing))) {
    return 0;
  }
  player->onFrollCrashFlg(static_cast<u8>(flags), value);
  return 1;
}

void* enemySearchJugge(void* process, void* data) {
  (void)data;
  if (process != nullptr && fopAc_IsActor(process) && static_cast<fopAc_ac_c*>(process)->group == fopAc_ENEMY_e) {
    return process;
  }
  return nullptr;
}

fopAc_ac_c* fopAcM_myRoomSearchEnemy(s8 room) {
  const daPy_py_c* player = static_cast<const daPy_py_c*>(dComIfGp_getPlayer(0));
  if (player != nullptr) {
    const u32 grabbed = player->getGrabActorID();
    fopAc_ac_c* held = nullptr;
    if (grabbed != 0xFFFFFFFF && fopAcM_SearchByID(grabbed, &held) && held != nullptr &&
        held->group == fopAc_ENEMY_e) {
      return held;
    }
  }
  if (room < 0 || room >= dStage_roomControl_c::ROOM_MAX) {
    return nullptr;
  }
  u32 layer = 0xFFFFFFFF;
  base_process_class* scene = fpcEx_SearchByID(dStage_roomControl_c::mStatus[static_cast<int>(room)].mProcID);
  if (scene != nullptr && fpcNd_IsNode(scene)) {
    layer = reinterpret_cast<process_node_class*>(scene)->layer.layer_id;
  }
  return static_cast<fopAc_ac_c*>(fpcM_JudgeInLayer(layer, enemySearchJugge, nullptr));
}

void dummyStatusCheck(int room, u8 flag) { (void)(dStage_roomControl_c::getStatusFlag(room) & flag); }

u32 fopAcM_otoCheck(const fopAc_ac_c* actor, f32 range) {
  const SND_INFLUENCE* sound = dKy_Sound_get();
  if (sound == nullptr || sound->id == 0xFFFFFFFF || sound->id == actor->id) {
    return 0;
  }
  const cXyz d = sound->pos - actor->current.pos;
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < range) {
    return static_cast<u32>(sound->priority);
  }
  return 0;
}

bool fopAcM_lc_c::lineCheck(const cXyz* start, const cXyz* end, const fopAc_ac_c* actor) {
  mLineCheck.Set(start, end, actor);
  return dComIfG_Bgsp().LineCross(&mLineCheck);
}

bool fopAcM_lc_c::dummyCheck(cM3dGPla* plane) { return dComIfG_Bgsp().GetTriPla(mLineCheck, plane); }

bool fopAcM_gc_c::gndCheck(const cXyz* point) {
  mGndCheck.SetPos(*point);
  mGroundY = dComIfG_Bgsp().GroundCross(&mGndCheck);
  return mGroundY != -1e9f;
}

bool fopAcM_rc_c::roofCheck(const cXyz* point) {
  mRoofCheck.SetPos(*point);
  mRoofY = dComIfG_Bgsp().RoofChk(&mRoofCheck);
  return mRoofY != 1e9f;
}

bool fopAcM_wt_c::waterCheck(const cXyz* point) {
  const cXyz low(point->x, point->y - 500.0f, point->z);
  mWaterCheck.Set(low, point->y + 500.0f);
  if (dComIfG_Bgsp().SplGrpChk(&mWaterCheck)) {
    mWaterY = mWaterCheck.GetHeight();
    return true;
  }
  return false;
}

s32 fopAcM_getWaterY(const cXyz* point, f32* y) {
  if (fopAcM_wt_c::waterCheck(point) && dComIfG_Bgsp().GetPolyAtt0(fopAcM_wt_c::mWaterCheck) != 6) {
    *y = fopAcM_wt_c::getWaterY();
    return 1;
  }
  *y = -1e9f;
  return 0;
}

bool fopAcM_otherBgCheck(const fopAc_ac_c* a, const fopAc_ac_c* b) {
  dBgS_LinChk check;
  const cXyz start(a->current.pos.x, a->eye_pos.y, a->current.pos.z);
  const cXyz end(b->current.pos.x, b->current.pos.y + 100.0f, b->current.pos.z);
  check.Set(&start, &end, a);
  return dComIfG_Bgsp().LineCross(&check);
}

bool fopAcM_wayBgCheck(const fopAc_ac_c* actor, f32 distance, f32 height) {
  const cXyz start(actor->current.pos.x, actor->current.pos.y + height, actor->current.pos.z);
  mDoMtx_YrotS(*calc_mtx, actor->shape_angle.y);
  const cXyz ahead(0.0f, 50.0f, distance);
  cXyz offset;
  MtxPosition(&ahead, &offset);
  const cXyz end = actor->current.pos + offset;
  dBgS_LinChk check;
  check.Set(&start, &end, actor);
  return dComIfG_Bgsp().LineCross(&check);
}

s16 fopAcM_getPolygonAngle(const cM3dGPla* plane, s16 direction) {
  if (plane == nullptr) {
    return 0;
  }
  const cXyz& n = plane->GetNP();
  const s16 yaw = n.atan2sX_Z();
  const f32 h = JMAFastSqrt(n.x * n.x + n.z * n.z);
  return cM_atan2s(JMath::sincosTable_.cosShort(static_cast<s16>(yaw - direction)) * h, n.y);
}

s16 fopAcM_getPolygonAngle(const cBgS_PolyInfo& poly, s16 direction) {
  dBgS& bg = dComIfG_Bgsp();
  cM3dGPla plane;
  if (!bg.ChkPolySafe(poly) || !bg.GetTriPla(poly, &plane)) {
    return 0;
  }
  return fopAcM_getPolygonAngle(&plane, direction);
}

s32 fopAcM_getWaterStream(const cXyz* point, const cBgS_PolyInfo& poly, cXyz* direction, int* power, int tagsOnly) {
  for (const daTagStream_c* tag = daTagStream_c::m_top; tag != nullptr; tag = tag->getNext()) {
    if (tag->checkActive() && (tagsOnly == 0 || tag->checkCanoeOn()) && tag->checkArea(point)) {
      *direction = tag->speed;
      *power = tag->getPower();
      return 1;
    }
  }
  if (tagsOnly != 0) {
    return 0;
  }
  if (!dComIfG_Bgsp().ChkPolySafe(poly)) {
    direction->set(0.0f, 0.0f, 0.0f);
    *power = 0;
    return 0;
  }
  if (dPath_GetPolyRoomPathVec(poly, direction, power)) {
    direction->normalizeZP();
    return 1;
  }
  return 0;
}

s32 fopAcM_riverStream(cXyz*, s16*, f32*, f32) { return 0; }
