#include "d/d_kankyo.h"

#include <algorithm>
#include <cstring>

#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "JKernel/JKRSolidHeap.h"
#include "J3DGraphBase/J3DTevs.h"
#include "Morvex/SComponent/c_counter.h"
#include "Morvex/SComponent/c_lib.h"
#include "Morvex/SComponent/c_math.h"
#include "Q4AudioLib/Q4EnvSeMgr.h"
#include "Q4AudioLib/Q4SeMgr.h"
#include "d/actor/d_a_player.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_kankyo_data.h"
#include "d/d_kankyo_wether.h"
#include "d/d_stage.h"
#include "f_op/f_op_kankyo.h"
#include "f_op/f_op_kankyo_mng.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_graphic.h"
#include "m_Do/m_Do_mtx.h"
#include "narwick/gx.h"
#include "vesk/game_clock/game_clock.hpp"

void dKy_tevstr_init(dKy_tevstr_c* tevstr, s8 room, u8 envrIdx) {
  tevstr->mRoomNo = room;
  tevstr->mEnvrIdxOverride = envrIdx;
}

void dKy_depth_dist_set(void*) {}

void dKy_camera_water_in_status_set(bool in) { g_env_light.camera_water_in = in ? 1 : 0; }
bool dKy_camera_water_in_status_check() { return g_env_light.camera_water_in != 0; }

void dKy_GxFog_set() { GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0}); }

void dKy_Global_amb_set(dKy_tevstr_c*) {}

namespace d_kankyo {

constexpr f32 kFarDistance = 999999.9f;
constexpr f32 kPondHaze = 0.11f;
constexpr int kEnvrRecordSize = 65;
constexpr int kEnvrBloomByte = 64;
constexpr int kPlightRecordSize = 28;

// The camera eye, or the origin without a camera.
cXyz cameraEye() {
  if (dCamera_c* body = dCam_getBody()) {
    return body->Eye();
  }
  return cXyz(0.0f, 0.0f, 0.0f);
}

bool stageIs(const char* name) {
  const char* stage = dComIfGp_getStartStageName();
  return stage != nullptr && std::strcmp(stage, name) == 0;
}

int stayRoom() { return dStage_roomControl_c::getStayNo(); }

// The stage's type: 0 outdoors, 3 a boss stage; 0 without stage information.
int stageType() {
  const stage_stag_info_class* info = dComIfGp_getStageStagInfo();
  return info != nullptr ? dStage_stagInfo_GetStType(info) : 0;
}

void zeroColor(s16* color) { color[0] = color[1] = color[2] = 0; }

void setAddColor(s16* out, s16 r, s16 g, s16 b, f32 ratio) {
  out[0] = static_cast<s16>(r * ratio);
  out[1] = static_cast<s16>(g * ratio);
  out[2] = static_cast<s16>(b * ratio);
}

// The screen bloom's resources.
void createBloom() { mDoGph_gInf_c::m_bloom.create(); }

// A model still in its file form (the resource control keeps files it has no loader for) is no model.
bool isFileImage(const void* res) { return std::memcmp(res, "J3D2", 4) == 0; }

// The underwater filter's model and its texture animation, in the current heap.
void createUndwaterModel(dScnKy_env_light_c& env, void* res) {
  if (isFileImage(res)) {
    return;
  }
  J3DModelData* data = static_cast<J3DModelData*>(res);
  env.undwater_ef_model = mDoExt_J3DModel__create(data, 0x80000, 0x11020202);
  if (env.undwater_ef_model == nullptr) {
    return;
  }
  void* anm = dComIfG_getObjectRes("Always", 60);
  if (anm == nullptr || isFileImage(anm)) {
    return;
  }
  mDoExt_btkAnm* btk = new (JKR_HEAP_TOKEN) mDoExt_btkAnm();
  if (btk != nullptr &&
      btk->init(&data->getMaterialTable(), static_cast<J3DAnmTextureSRTKey*>(anm), 1, 2, 1.0f, 0, -1) != 0) {
    env.undwater_ef_btk = btk;
  }
}

void drawUndwaterModel(dScnKy_env_light_c& env) {
  J3DModel* model = env.undwater_ef_model;
  if (model == nullptr) {
    return;
  }
  model->setBaseScale(cXyz(0.00524f, 0.00524f, 0.00524f));
  mDoMtx_stack_c::transS(0.0f, 0.0f, 0.0f);
  model->setBaseTRMtx(mDoMtx_stack_c::get());
  mDoExt_btkAnm* btk = env.undwater_ef_btk;
  if (btk == nullptr) {
    return;
  }
  const f32 frame = (1.0f - env.undwater_ratio) * 35.0f + 2.0f;
  btk->setFrame(frame);
  btk->entry(&model->getModelData()->getMaterialTable(), frame);
  // Interpolated frames show the frame of their step.
  if (vesk::game_clock::is_sim_frame()) {
    btk->play();
  }
  dComIfGd_setXluList2DScreen();
  mDoExt_modelUpdateDL(model);
  dComIfGd_setList();
}

// The old camera positions of the underwater filter.
cXyz S_old_cameye;
cXyz S_old_camctr;

}  // namespace d_kankyo

dScnKy_env_light_c g_env_light;
Q4EnvSeMgr g_mEnvSeMgr;

dScnKy_env_light_c::dScnKy_env_light_c() : dScnKy_env_light_data() {
  maple_light[0].mInfo = j3dDefaultLightInfo;
  maple_light[1].mInfo = j3dDefaultLightInfo;
  next_time = -1.0f;
  dKy_clear_game_init();
}

dScnKy_env_light_c::~dScnKy_env_light_c() = default;

void dKy_clear_game_init() {
  dScnKy_env_light_c& env = g_env_light;
  dKy_actor_addcol_set(0, 0, 0, 0.0f);
  env.sun_pos.set(1.0f, 0.0f, 0.0f);
  env.moon_pos.set(-1.0f, 0.0f, 0.0f);
  env.next_time = -1.0f;
  env.saved_time = -1.0f;
  env.dark_time = 120.0f;
  env.dark_week = 0;
  env.season = 0;
  env.keep_weather = 0;
  env.time_stop = 0;
  env.demo_flag = 0;
}

// The shadow realm, as the play state reports it.
bool dKy_darkworld_check() { return dComIfGp_world_dark_get() == 1; }

bool dKy_Outdoor_check() {
  const stage_stag_info_class* info = dComIfGp_getStageStagInfo();
  return info == nullptr || dStage_stagInfo_GetStType(info) == 0;
}

f32 dKy_get_parcent(f32 max, f32 min, f32 value) {
  if (max == min) {
    return 1.0f;
  }
  return std::min(1.0f, 1.0f - (max - value) / (max - min));
}

s32 dKy_rain_check() { return g_env_light.rain_count; }

void dKy_shadow_mode_set(u8 mask) { g_env_light.shadow_mode |= mask; }
void dKy_shadow_mode_reset(u8 mask) { g_env_light.shadow_mode &= static_cast<u8>(~mask); }
u8 dKy_shadow_mode_check(u8 mask) { return g_env_light.shadow_mode & mask; }

void dKy_Sound_init() {
  SND_INFLUENCE& sound = g_env_light.sound_influence;
  sound.pos.set(d_kankyo::kFarDistance, d_kankyo::kFarDistance, d_kankyo::kFarDistance);
  sound.priority = 0;
  sound.timer = 0;
  sound.id = 0xFFFFFFFF;
}

void dKy_Sound_set(cXyz pos, s32 priority, u32 id, s32 timer) {
  SND_INFLUENCE& sound = g_env_light.sound_influence;
  const cXyz eye = d_kankyo::cameraEye();
  const f32 newDist = (pos - eye).abs();
  const f32 oldDist = (sound.pos - eye).abs();
  if (!(oldDist > newDist)) {
    return;
  }
  // Within 1500 units the nearer sound wins; farther out only a more important one.
  if (oldDist < 1500.0f || priority > sound.priority) {
    sound.pos = pos;
    sound.priority = priority;
    sound.id = id;
    sound.timer = timer;
  }
}

SND_INFLUENCE* dKy_Sound_get() { return &g_env_light.sound_influence; }

void dKy_SordFlush_set(cXyz pos, s32 kind) {
  dScnKy_env_light_c& env = g_env_light;
  if (dKy_darkworld_check()) {
    return;
  }
  if (env.thunder_state <= 9 && env.thunder_flash > 0.0f) {
    return;
  }
  if (env.sordflush_state == 2) {
    env.sordflush_state = 4;
  } else if (env.sordflush_state == 0) {
    env.sordflush_state = 1;
    env.sordflush_kind = kind;
    env.sordflush_light.pos = pos;
  }
}

void dKy_itudemo_se() {
  const s32 id = g_env_light.itudemo_se;
  if (id == 0) {
    return;
  }
  if (Q4SeMgr* se = Q4SeMgr::getInstance()) {
    se->seStart(JAISoundID(static_cast<u32>(id)), nullptr, 0, 0, 1.0f, 1.0f, -1.0f, -1.0f, 0);
  }
}

void dKy_FiveSenses_fullthrottle_dark() {}

// Add colours.
void dKy_actor_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio) {
  d_kankyo::setAddColor(g_env_light.actor_addcol_amb, r, g, b, ratio);
}
void dKy_bg_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio) {
  d_kankyo::setAddColor(g_env_light.bg_addcol_amb[0], r, g, b, ratio);
}
void dKy_bg1_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio) {
  d_kankyo::setAddColor(g_env_light.bg_addcol_amb[1], r, g, b, ratio);
}
void dKy_bg2_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio) {
  d_kankyo::setAddColor(g_env_light.bg_addcol_amb[2], r, g, b, ratio);
}
void dKy_bg3_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio) {
  d_kankyo::setAddColor(g_env_light.bg_addcol_amb[3], r, g, b, ratio);
}
void dKy_addcol_fog_set(s16 r, s16 g, s16 b, f32 ratio) { d_kankyo::setAddColor(g_env_light.addcol_fog, r, g, b, ratio); }
void dKy_actor_addcol_set(s16 r, s16 g, s16 b, f32 ratio) {
  dKy_actor_addcol_amb_set(r, g, b, ratio);
  dKy_bg_addcol_amb_set(r, g, b, ratio);
  dKy_bg1_addcol_amb_set(r, g, b, ratio);
  dKy_bg2_addcol_amb_set(r, g, b, ratio);
  dKy_bg3_addcol_amb_set(r, g, b, ratio);
}
void dKy_vrbox_addcol_sky0_set(s16 r, s16 g, s16 b, f32 ratio) {
  d_kankyo::setAddColor(g_env_light.vrbox_addcol_sky0, r, g, b, ratio);
}
void dKy_vrbox_addcol_kasumi_set(s16 r, s16 g, s16 b, f32 ratio) {
  d_kankyo::setAddColor(g_env_light.vrbox_addcol_kasumi, r, g, b, ratio);
}
void dKy_vrbox_addcol_set(s16 r, s16 g, s16 b, f32 ratio) {
  dKy_vrbox_addcol_sky0_set(r, g, b, ratio);
  dKy_vrbox_addcol_kasumi_set(r, g, b, ratio);
}
void dKy_fog_startendz_set(f32 start, f32 end, f32 ratio) {
  g_env_light.fog_startz = start;
  g_env_light.fog_endz = end;
  g_env_light.fog_startend_ratio = ratio;
}

// Room, point and special lights: their neutral forms.
void dKy_setLight_init() {}
void dKy_setLight_nowroom(s8) {}
void dKy_setLight() {}
void dKy_setLight_again() {}
void dKy_plight_set(LIGHT_INFLUENCE*) {}
void dKy_light_size_get(const char*) {}
void dKy_BossLight_set(cXyz*, GXColorS10*, f32, u8) {}
void dKy_umbrel_camelight_set() {}

// Time of day, palettes and the lighting record: their neutral forms.
void dScnKy_env_light_c::setDaytime() {}
void dScnKy_env_light_c::setSunpos() {}
f32 dScnKy_env_light_c::getDaytime() { return day_time; }
f32 dScnKy_env_light_c::getDarkDaytime() { return dark_time; }
void dScnKy_env_light_c::SetBaseLight() {}
void dScnKy_env_light_c::setLight_palno_get(u8*, u8*, u8*, u8*, u8*, u8*, f32*, f32*, int*, f32*, u8*) {}
void dScnKy_env_light_c::setLight() {}
void dScnKy_env_light_c::CalcTevColor() {}
void dScnKy_env_light_c::Sndpos() {}
void dScnKy_env_light_c::Eflight_flush_proc() {}

void dScnKy_env_light_c::plight_init() {
  stage_plight[0].power = 99999.9f;
  std::fill(std::begin(plight_list), std::end(plight_list), nullptr);
  std::fill(std::begin(every_plight_list), std::end(every_plight_list), nullptr);
  std::fill(std::begin(eflight_list), std::end(eflight_list), nullptr);
  player_plight_id = -1;
  player_eflight_id = -1;
}

void dScnKy_env_light_c::plight_set() {
  stage_plight_info_class* info = dComIfGp_getStagePlightInfo();
  if (info == nullptr) {
    return;
  }
  stage_plight_info = info;
  const int num = std::min(dComIfGp_getStagePlightNumInfo(), dKy_STAGE_PLIGHT_MAX);
  stage_plight_num = std::max(num, 0);
  for (int i = 0; i < num; ++i) {
    const u8* record = info[i].mData;
    LIGHT_INFLUENCE& light = stage_plight[i];
    light.pos.set(dStage_be::f32At(record), dStage_be::f32At(record + 4), dStage_be::f32At(record + 8));
    light.power = dStage_be::f32At(record + 12) * 200.0f;
    light.color.r = record[24];
    light.color.g = record[25];
    light.color.b = record[26];
    light.yuragi = record[27];
    dKy_plight_set(&light);
  }
}

void dScnKy_env_light_c::darkmist_init() { std::fill(std::begin(darkmist_list), std::end(darkmist_list), nullptr); }

void dScnKy_env_light_c::bgparts_activelight_init() { bgparts_light[0].index = 0; }

void dScnKy_env_light_c::dungeonlight_init() {
  for (BOSS_LIGHT_INFLUENCE& light : boss_light) {
    light.pos.set(0.0f, -99999.0f, 0.0f);
    light.color = {0, 0, 0, 255};
    light.power = 0.001f;
    light.refbright = 0.99f;
    light.cutoff = 90.0f;
    light.angle_x = -90.0f;
    light.angle_y = 0.0f;
    light.spot_fn = 0;
    light.dist_fn = 2;
    light.on = 0;
  }
  for (int i = 0; i < dKy_BOSS_LIGHT_USED; ++i) {
    boss_light_req[i] = boss_light[i];
  }
  for (DUNGEON_LIGHT_INFLUENCE& light : dungeon_light) {
    light.pos.set(0.0f, -99999.0f, 0.0f);
    light.color = {0, 0, 0, 255};
    light.power = 1.0f;
    light.refbright = 0.99f;
    light.cutoff = 90.0f;
    light.angle_x = -90.0f;
    light.angle_y = 0.0f;
    light.spot_fn = 0;
    light.dist_fn = 2;
    light.on = 0;
    light.pos2.set(0.0f, -99999.0f, 0.0f);
    light.flags = 0;
    light.kind = 0;
    light.scale = 100.0f;
    light.work = 0.0f;
  }
}

void dScnKy_env_light_c::undwater_init() {
  void* modelData = dComIfG_getObjectRes("Always", 29);
  undwater_ef_heap = mDoExt_createSolidHeapFromGameToCurrent(3072, 32);
  if (undwater_ef_heap == nullptr) {
    return;
  }
  undwater_ef_heap->setName("g_env_light.undwater_ef_heap");
  // A missing resource makes no model: the filter is then not drawn.
  if (modelData != nullptr) {
    d_kankyo::createUndwaterModel(*this, modelData);
  }
  mDoExt_restoreCurrentHeap();
  mDoExt_adjustSolidHeap(undwater_ef_heap);
}

void dScnKy_env_light_c::envcolor_init() {
  const stage_palette_info_class* palette = dComIfGp_getStagePaletteInfo();
  const stage_pselect_info_class* pselect = dComIfGp_getStagePselectInfo();
  const stage_envr_info_class* envr = dComIfGp_getStageEnvrInfo();
  const stage_vrboxcol_info_class* vrbox = dComIfGp_getStageVrboxcolInfo();
  if (palette == nullptr) {
    palette = static_cast<const stage_palette_info_class*>(dKyd_dmpalet_getp());
  }
  if (pselect == nullptr) {
    pselect = static_cast<const stage_pselect_info_class*>(dKyd_dmpselect_getp());
  }
  if (envr == nullptr) {
    envr = static_cast<const stage_envr_info_class*>(dKyd_dmenvr_getp());
  }
  if (vrbox == nullptr) {
    vrbox = static_cast<const stage_vrboxcol_info_class*>(dKyd_dmvrbox_getp());
  }

  dKy_actor_addcol_set(0, 0, 0, 0.0f);
  dKy_fog_startendz_set(0.0f, 0.0f, 0.0f);
  dKy_vrbox_addcol_set(0, 0, 0, 0.0f);
  dKy_addcol_fog_set(0, 0, 0, 0.0f);

  init_timer = 1;
  schbit = 0;
  schbit_work[0] = schbit_work[1] = 0;
  schbit_timer = 0;
  fog_adj_on = 1;
  xfog_tbl_no = 0;
  fog_adj_center = 320;
  dKyd_xfog_table_set(0);

  allcol_ratio_now = actcol_ratio_now = bg_col_ratio_now = fog_col_ratio_now = 1.0f;
  vrboxsoracol_ratio_now = vrboxkumocol_ratio_now = 1.0f;
  allcol_ratio = actcol_ratio = bg_col_ratio = fog_col_ratio = 1.0f;
  vrboxsoracol_ratio = vrboxkumocol_ratio = 1.0f;

  itemgetcol_state = 0;
  thunder_state = 0;
  shadow_work = 0;
  shadow_mode = 0;
  camera_water_in = 0;
  shadow_density = 0.0f;
  shadow_density_light = 0.0f;
  undwater_ratio = 0.0f;
  pale_ratio45 = 1.0f;
  global_light_dir.set(0.0f, -1.0f, -1.0f);

  pond_haze = d_kankyo::stageIs("R_SP127") ? d_kankyo::kPondHaze : 0.0f;
  light_size_work = 0;
  light_size = 1;
  kytag_flag = 0;
  dKy_light_size_get(dComIfGp_getStartStageName());

  bloom_override = 255;
  grass_work = 1.0f;
  screen_work = -255.0f;
  near_dist = near_dist_prev = d_kankyo::kFarDistance;
  bloom_override_ratio = 0.0f;
  wolf_eye_height = 200.0f;

  schejule_tbl = d_kankyo::stageType() == 3 ? dKyd_schejule_boss_getp() : dKyd_schejule_getp();

  envr_now = envr_next = static_cast<u8>(d_kankyo::stayRoom());
  colpat_ratio = 1.0f;
  colpat_weather = 0;
  wether_work = 0;

  if (d_kankyo::stageIs("F_SP127") || d_kankyo::stageIs("R_SP127")) {
    if (keep_weather > 6) {
      colpat_weather = 2;
    } else if (keep_weather >= 1) {
      colpat_weather = 1;
    }
  } else if (d_kankyo::stageIs("D_MN07A")) {
    if (keep_weather == 2) {
      colpat_weather = 2;
    } else if (keep_weather == 1) {
      colpat_weather = 1;
    }
  } else {
    keep_weather = 0;
  }

  std::fill(std::begin(rain_set_work), std::end(rain_set_work), 0);
  colpat_weather_work = 0;
  kytag_time = dComIfGs_getTime() + 15.0f * cM_rndF(static_cast<f32>(static_cast<u32>(g_Counter.total) % 32));
  if (kytag_time >= 360.0f) {
    kytag_time -= 360.0f;
  }
  kytag_s16 = 0;
  kytag_tag_work = 0;
  kytag_work = 0.0f;

  colpat_now = colpat_next = colpat_weather;
  colpat_req_now = colpat_req_next = 255;
  colpat_ratio_req = -1.0f;
  custom_col_prev = custom_col_timer = 0;

  pale_tbl = palette;
  pselect_tbl = pselect;
  envr_tbl = envr;
  vrbox_tbl = vrbox;
  plight_init();
  plight_set();
  darkmist_init();
  bgparts_activelight_init();

  vrbox_col_scale[0] = vrbox_col_scale[1] = vrbox_col_scale[2] = 1.0f;
  undwater_ef_model = nullptr;
  undwater_ef_heap = nullptr;
  undwater_ef_btk = nullptr;
  undwater_init();

  dComIfGs_PolyDamageOff_Set(0);
  light_room = static_cast<u8>(d_kankyo::stayRoom());
  time_stop_work = 0;
  time_stop_once = 0;
  murky_room = -1;
  murky_work = -1;
  murky_ratio = 1.0f;

  const stage_stag_info_class* info = dComIfGp_getStageStagInfo();
  if (info != nullptr && static_cast<s8>(info->mData[14]) >= 0) {
    dComIfGs_setTime(static_cast<s8>(info->mData[14]) * 15.0f);
  }

  time_speed = 0.012f;
  itudemo_se = 0;
  itudemo_work[0] = itudemo_work[1] = 0;
}

namespace d_kankyo {

// Whether the start room's environment record asks for the screen bloom. A room outside the chunk (or
// negative) has no record.
bool bloomRequested() {
  const stage_envr_info_class* envr = dComIfGp_getStageEnvrInfo();
  const int room = static_cast<s8>(g_dComIfG_gameInfo.play.mStartStage.getRoomNo());
  if (envr == nullptr || static_cast<u8>(room) == 255) {
    return false;
  }
  if (room < 0 || room >= dComIfGp_getStageEnvrNumInfo()) {
    return false;
  }
  return envr[room].mData[kEnvrBloomByte] != 0;
}

void loadPolygonTables(dScnKy_env_light_c& env) {
  env.pol_efftbl = dComIfG_getStageRes("pol_efftbl.dat");
  env.pol_effcol = dComIfG_getStageRes("pol_effcol.dat");
  env.pol_efftbl2 = dComIfG_getStageRes("pol_efftbl2.dat");
  env.pol_effcol2 = dComIfG_getStageRes("pol_effcol2.dat");
  env.pol_sound = dComIfG_getStageRes("pol_sound.dat");
  env.pol_arg = dComIfG_getStageRes("pol_arg.dat");
  env.colordata_tbl = dComIfG_getStageRes("colordata_tbl.dat");
}

}  // namespace d_kankyo

int dKy_Create(void*) {
  dScnKy_env_light_c& env = g_env_light;
  if (d_kankyo::bloomRequested()) {
    d_kankyo::createBloom();
  }
  env.envcolor_init();
  env.plight_near_pos.set(0.0f, 0.0f, 0.0f);
  env.senses_dark_state = 0;
  env.senses_dark_on = 0;
  env.senses_dark_ratio = 0.0f;
  dKy_setLight_init();
  dKy_Sound_init();
  dKyw_wind_set();
  env.dungeonlight_init();
  dKy_setLight_nowroom(static_cast<s8>(d_kankyo::stayRoom()));
  d_kankyo::loadPolygonTables(env);

  const bool timeSet = env.next_time != -1.0f;
  if (timeSet) {
    dComIfGs_setTime(env.next_time);
  }
  if (dKy_darkworld_check()) {
    if (env.saved_time == -1.0f) {
      env.saved_time = dComIfGs_getTime();
    }
  } else if (env.saved_time != -1.0f) {
    if (!timeSet) {
      dComIfGs_setTime(env.saved_time);
    }
    env.saved_time = -1.0f;
  }
  env.next_time = -1.0f;
  return 4;
}

int dKy_Delete(void*) {
  g_env_light.plight_init();
  g_mEnvSeMgr.resetScene();
  if (g_env_light.undwater_ef_heap != nullptr) {
    mDoExt_destroySolidHeap(g_env_light.undwater_ef_heap);
  }
  return 1;
}

int dKy_Execute(void*) {
  g_env_light.exeKankyo();
  dKyw_wind_set();
  dKy_umbrel_camelight_set();
  return 1;
}

int dKy_IsDelete(void*) { return 1; }

int dKy_Draw(void*) {
  g_env_light.drawKankyo();
  return 1;
}

void dScnKy_env_light_c::exeKankyo() {
  for (int i = 0; i < dKy_BOSS_LIGHT_USED; ++i) {
    boss_light[i].on = 0;
    BOSS_LIGHT_INFLUENCE& request = boss_light_req[i];
    if (request.on != 0) {
      request.on = 0;
      dKy_BossLight_set(&request.pos, &request.color, request.power, 0);
    }
  }

  custom_col_prev = custom_col_timer;
  if (!dComIfGp_event_runCheck() && custom_col_timer != 0) {
    custom_col_timer = static_cast<u8>(custom_col_timer >= 3 ? 0 : custom_col_timer + 1);
  }
  if (custom_col_prev != 0) {
    if (colpat_req_now != 255) {
      colpat_now = colpat_req_now;
    }
    if (colpat_req_next != 255) {
      colpat_next = colpat_req_next;
    }
    if (colpat_ratio_req >= 0.0f) {
      colpat_ratio = colpat_ratio_req;
    }
    // The requests stay while the custom colours run, so they are applied again every step.
    if (custom_col_timer == 0) {
      colpat_req_now = colpat_req_next = 255;
      colpat_ratio_req = -1.0f;
    }
  } else if (colpat_now == colpat_next) {
    if (colpat_req_now != 255) {
      colpat_now = colpat_req_now;
      colpat_req_now = 255;
    }
    if (colpat_req_next != 255) {
      colpat_next = colpat_req_next;
      colpat_weather = colpat_req_next;
      colpat_req_next = 255;
    }
    if (colpat_ratio_req >= 0.0f) {
      colpat_ratio = colpat_ratio_req;
      colpat_ratio_req = -1.0f;
    }
  }

  cLib_addCalc(&allcol_ratio_now, allcol_ratio, 0.5f, 0.25f, 0.01f);
  cLib_addCalc(&actcol_ratio_now, actcol_ratio, 0.5f, 0.25f, 0.01f);
  cLib_addCalc(&bg_col_ratio_now, bg_col_ratio, 0.5f, 0.25f, 0.01f);
  cLib_addCalc(&fog_col_ratio_now, fog_col_ratio, 0.5f, 0.25f, 0.01f);
  cLib_addCalc(&vrboxsoracol_ratio_now, vrboxsoracol_ratio, 0.5f, 0.25f, 0.01f);
  cLib_addCalc(&vrboxkumocol_ratio_now, vrboxkumocol_ratio, 0.5f, 0.25f, 0.01f);
  allcol_ratio = actcol_ratio = bg_col_ratio = fog_col_ratio = 1.0f;
  vrboxsoracol_ratio = vrboxkumocol_ratio = 1.0f;

  near_dist_prev = near_dist;
  near_dist = d_kankyo::kFarDistance;
  std::fill(std::begin(every_plight_list), std::end(every_plight_list), nullptr);
  kytag_flag = 0;

  setDaytime();
  dKyw_wether_proc();
  CalcTevColor();
  Sndpos();
  Eflight_flush_proc();

  if (const daPy_py_c* player = static_cast<const daPy_py_c*>(dComIfGp_getPlayer(0))) {
    if (const cXyz* lamp = player->getKandelaarFlamePos()) {
      player_lamp_pos = *lamp;
      dKy_shadow_mode_set(2);
    } else if (dKy_shadow_mode_check(2)) {
      dKy_shadow_mode_reset(2);
    }
  }

  if (d_kankyo::stageIs("R_SP127")) {
    const dCamera_c* body = dCam_getBody();
    const bool fishing = body != nullptr && (body->mMode == 4 || body->mMode == 7) && dComIfGp_event_runCheck();
    cLib_addCalc(&pond_haze, fishing ? 0.0f : d_kankyo::kPondHaze, 0.5f, 0.1f, 0.00001f);
  }
}

void dScnKy_env_light_c::drawKankyo() {
  setSunpos();
  SetBaseLight();
  setLight();
  dKy_setLight_nowroom(static_cast<s8>(envr_now));
}

void dKy_undwater_filter_draw() {
  dScnKy_env_light_c& env = g_env_light;
  if (env.camera_water_in == 0) {
    return;
  }
  cXyz eye(0.0f, 0.0f, 0.0f);
  cXyz center(0.0f, 0.0f, 0.0f);
  if (dCamera_c* body = dCam_getBody()) {
    eye = body->Eye();
    center = body->Center();
  }
  const cXyz* now[2] = {&eye, &center};
  cXyz* old[2] = {&d_kankyo::S_old_cameye, &d_kankyo::S_old_camctr};
  for (int i = 0; i < 2; ++i) {
    const f32 moved = (*now[i] - *old[i]).abs();
    const f32 target = 1.0f - std::min(moved, 100.0f) / 100.0f;
    if (env.undwater_ratio > target) {
      cLib_addCalc(&env.undwater_ratio, target, 0.5f, 0.05f, 0.0001f);
    }
    *old[i] = *now[i];
  }
  d_kankyo::drawUndwaterModel(env);
}

void dKy_set_nexttime(f32 time) { g_env_light.next_time = time; }
f32 dKy_get_nexttime() { return g_env_light.next_time; }

int dKy_getdaytime_hour() {
  // The game clock runs 360 units a day, 15 to the hour.
  const int hour = static_cast<int>(dComIfGs_getTime() / 15.0f);
  return hour < 0 ? 0 : hour % 24;
}

bool dKy_daynight_check() {
  const int hour = dKy_getdaytime_hour();
  return hour < 6 || hour > 18;
}

s32 dKy_F_SP121Check(const char* stage, s32 room, u8* areaOut, s32 entry) {
  if (areaOut != nullptr) {
    *areaOut = 6;
  }
  s32 result = 0;
  if (std::strcmp(stage, "F_SP121") == 0) {
    if (room == 0 || room == 2 || room == 3 || room == 4 || room == 5 || room == 7) {
      result = 1;
      if (areaOut != nullptr) {
        *areaOut = 1;
      }
    } else if (room >= 9 && room <= 14) {
      result = 1;
      if (areaOut != nullptr) {
        *areaOut = 2;
      }
    } else {
      result = -1;
    }
  } else if (std::strcmp(stage, "F_SP108") == 0 && room == 1) {
    result = g_dComIfG_gameInfo.play.mStartStage.getLayer() == 13 ? -1 : 0;
  }
  if (entry >= 0 && entry < dKydata_darkworld_NUM && dKyd_darkworld_tbl_getp()[entry].mDarkLv == 0 &&
      !dComIfGs_isEventBit(0x4510)) {
    result = -1;
  }
  return result;
}

u8 dKy_darkworld_stage_check(const char* stage, s32 room) {
  const dKydata_darkworldInfo_c* table = dKyd_darkworld_tbl_getp();
  for (int i = 0; i < dKydata_darkworld_NUM; ++i) {
    if (std::strcmp(stage, table[i].mName) != 0) {
      continue;
    }
    if (table[i].mDarkLv == 8) {
      return 1;
    }
    u8 area = 0;
    const s32 rule = dKy_F_SP121Check(stage, room, &area, i);
    if (rule < 0) {
      continue;
    }
    return dComIfGs_isDarkClearLV(rule == 0 ? table[i].mDarkLv : area) ? 0 : 1;
  }
  return 0;
}

s32 dKy_darkworld_spot_check(const char* stage, s32 room) {
  const dKydata_darkworldInfo_c* table = dKyd_darkworld_tbl_getp();
  for (int i = 0; i < dKydata_darkworld_NUM; ++i) {
    if (std::strcmp(stage, table[i].mName) == 0 && dKy_F_SP121Check(stage, room, nullptr, i) >= 0) {
      return 1;
    }
  }
  return 0;
}

namespace d_kankyo {

leafdraw_method_class l_dKy_Method = {{dKy_Create, dKy_Delete, dKy_Execute, dKy_IsDelete}, dKy_Draw};

}  // namespace d_kankyo

kankyo_process_profile_definition g_profile_KANKYO = {
    {-3, 2, 0xFFFD, fpcNm_KANKYO_e, &g_fpcLf_Method, sizeof(kankyo_class), 0, 0, &g_fopKy_Method},
    2,
    &d_kankyo::l_dKy_Method,
};

void dKankyo_create() {
  fopKyM_fastCreate(fpcNm_KANKYO_e, 0, nullptr, nullptr, nullptr);
  fopKyM_fastCreate(fpcNm_KYEFF_e, 0, nullptr, nullptr, nullptr);
  fopKyM_fastCreate(fpcNm_KYEFF2_e, 0, nullptr, nullptr, nullptr);
  fopKyM_fastCreate(fpcNm_ENVSE_e, 0, nullptr, nullptr, nullptr);
}
