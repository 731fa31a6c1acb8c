#pragma once
// The environment light: one object for the whole program that keeps the stage's light tables, the time of
// day, the colours of the step, fog, the sun and moon, point and special lights and the weather's state;
// the KANKYO process resets it for each stage and steps and draws it. Also the per-actor lighting record
// and the hooks the actor base calls each step.
#include "J3DGraphBase/J3DMatBlock.h"
#include "Morvex/SComponent/c_xyz.h"
#include "narwick/gx.h"
#include "narwick/types.h"

class J3DModel;
class JKRSolidHeap;
class JPABaseEmitter;
class fopAc_ac_c;
class mDoExt_btkAnm;
struct stage_palette_info_class;
struct stage_pselect_info_class;
struct stage_envr_info_class;
struct stage_vrboxcol_info_class;
struct stage_plight_info_class;
struct dKyd_lightSchejule;
struct DALKMIST_INFLUENCE;

class dKy_tevstr_c {
 public:
  s8 mRoomNo;
  u8 mEnvrIdxOverride;  // 255: the room's own environment
};

void dKy_tevstr_init(dKy_tevstr_c* tevstr, s8 room, u8 envrIdx);
// Fog and ambient colour of an immediate draw. The environment keeps no fog for these yet: fog is off and
// the ambient colour is left alone.
void dKy_GxFog_set();
void dKy_Global_amb_set(dKy_tevstr_c* tevstr);
// Records the actor's distance for the depth-of-field filter.
void dKy_depth_dist_set(void* actor);
// Whether the camera's eye is under water, as the camera last told it.
void dKy_camera_water_in_status_set(bool in);
bool dKy_camera_water_in_status_check();

// A point light: position, colour (0..255 in 16-bit fields), reach, flicker, and its slot + 1 while listed.
struct LIGHT_INFLUENCE {
  cXyz pos;
  GXColorS10 color;
  f32 power;
  f32 yuragi;
  s32 index;
};

// A boss, wolf-eye or camera light.
struct BOSS_LIGHT_INFLUENCE {
  cXyz pos;
  GXColorS10 color;
  f32 power;
  f32 refbright;
  f32 cutoff;
  f32 angle_x;
  f32 angle_y;
  u8 spot_fn;
  u8 dist_fn;
  u8 on;
};

// The stay room's light vectors as the debug display shows them.
struct DUNGEON_LIGHT_INFLUENCE {
  cXyz pos;
  GXColorS10 color;
  f32 power;
  f32 refbright;
  f32 cutoff;
  f32 angle_x;
  f32 angle_y;
  u8 spot_fn;
  u8 dist_fn;
  u8 on;
  cXyz pos2;
  u32 flags;
  u16 kind;
  f32 scale;
  f32 work;
};

// The nearest environment sound of the step.
struct SND_INFLUENCE {
  cXyz pos;
  s32 priority;
  s32 timer;
  u32 id;
};

// The weather's wind influences and point winds.
struct WIND_INFLUENCE {
  cXyz pos;
  cXyz vec;
  f32 radius;
  f32 power;
  u8 on;
};

constexpr int dKy_STAGE_PLIGHT_MAX = 30;
constexpr int dKy_PLIGHT_LIST_MAX = 50;
constexpr int dKy_EFLIGHT_MAX = 5;
constexpr int dKy_BOSS_LIGHT_MAX = 8;
constexpr int dKy_BOSS_LIGHT_USED = 6;

// The environment light's state; every field starts at zero.
struct dScnKy_env_light_data {
  const stage_palette_info_class* pale_tbl;
  const stage_pselect_info_class* pselect_tbl;
  const stage_envr_info_class* envr_tbl;
  const stage_vrboxcol_info_class* vrbox_tbl;
  const dKyd_lightSchejule* schejule_tbl;
  LIGHT_INFLUENCE base_light;
  LIGHT_INFLUENCE stage_plight[dKy_STAGE_PLIGHT_MAX];
  LIGHT_INFLUENCE* plight_list[dKy_PLIGHT_LIST_MAX];
  LIGHT_INFLUENCE* every_plight_list[dKy_PLIGHT_LIST_MAX];
  LIGHT_INFLUENCE* eflight_list[dKy_EFLIGHT_MAX];
  LIGHT_INFLUENCE bgparts_light[2];
  u8 sordflush_state;
  u8 sordflush_frame;
  s32 sordflush_kind;
  LIGHT_INFLUENCE sordflush_light;
  const stage_plight_info_class* stage_plight_info;
  s32 stage_plight_num;
  // Wind block.
  WIND_INFLUENCE wind_influence[30];
  WIND_INFLUENCE* pntwind_list[30];
  SND_INFLUENCE sound_influence;
  u8 light_room;
  DALKMIST_INFLUENCE* darkmist_list[10];
  DUNGEON_LIGHT_INFLUENCE dungeon_light[8];
  BOSS_LIGHT_INFLUENCE boss_light[dKy_BOSS_LIGHT_MAX];
  BOSS_LIGHT_INFLUENCE boss_light_req[dKy_BOSS_LIGHT_USED];
  // Weather block: wind, rain, snow, stars, clouds, the cloud shadow and thunder.
  cXyz wind_vec;
  f32 wind_power;
  u8 teach_wind;  // 255 none, 0 off, else on
  u8 sun_flag;    // 1 while the sun packet exists
  s32 rain_count;
  u8 rain_set_work[8];
  s32 snow_count;
  s32 star_count;
  s32 housi_count;
  s32 moya_count;
  void* cloud_shadow_packet;
  f32 cloud_shadow_scroll[2];
  u8 thunder_state;  // below 10: near thunder
  f32 thunder_flash;
  s32 wether_work;
  J3DModel* undwater_ef_model;
  JKRSolidHeap* undwater_ef_heap;
  u8 senses_dark_state;
  u8 senses_dark_on;
  f32 senses_dark_ratio;
  JPABaseEmitter* senses_dark_emitter[3];
  J3DLightObj maple_light[2];
  // Weather block: odour, mud and dark packets and their counters.
  void* odour_packet;
  void* mud_packet;
  void* dark_packet;
  s32 odour_count;
  mDoExt_btkAnm* undwater_ef_btk;
  fopAc_ac_c* kytag08_actor;
  cXyz global_light_dir;
  cXyz sun_light_pos;
  cXyz plight_near_pos;
  cXyz sun_pos;
  cXyz moon_pos;
  cXyz player_lamp_pos;
  GXFogAdjTable fog_adj_tbl;
  GXColorS10 vrbox_col[6];
  GXColorS10 plight_col;
  s16 plight_add_col[3];
  GXColorS10 actor_amb_col;
  GXColorS10 bg_amb_col[4];
  GXColorS10 light_col[6];
  GXColorS10 fog_col;
  s16 actor_addcol_amb[3];
  s16 bg_addcol_amb[4][3];
  s16 addcol_fog[3];
  s16 vrbox_addcol_sky0[3];
  s16 vrbox_addcol_kasumi[3];
  f32 vrbox_col_scale[3];
  f32 kytag_time;
  s16 kytag_s16;
  s32 kytag_tag_work;
  f32 kytag_work;
  f32 colpat_ratio;
  f32 colpat_ratio_req;
  f32 fog_near;
  f32 fog_far;
  f32 fog_startz;
  f32 fog_endz;
  f32 fog_startend_ratio;
  f32 allcol_ratio_now;
  f32 actcol_ratio_now;
  f32 bg_col_ratio_now;
  f32 fog_col_ratio_now;
  f32 vrboxsoracol_ratio_now;
  f32 vrboxkumocol_ratio_now;
  f32 allcol_ratio;
  f32 actcol_ratio;
  f32 bg_col_ratio;
  f32 fog_col_ratio;
  f32 vrboxsoracol_ratio;
  f32 vrboxkumocol_ratio;
  f32 shadow_density;
  f32 shadow_density_light;
  f32 day_time;
  f32 next_time;
  f32 time_speed;
  f32 dark_time;
  f32 undwater_ratio;
  f32 pale_ratio45;
  f32 grass_work;
  f32 screen_work;
  f32 near_dist;
  f32 near_dist_prev;
  f32 pond_haze;
  f32 saved_time;
  f32 bloom_override_ratio;
  f32 wolf_eye_height;
  s32 itudemo_se;
  s32 itudemo_work[2];
  s32 player_plight_id;
  s32 player_eflight_id;
  u32 schbit_timer;
  u16 fog_adj_center;
  u16 date;
  u8 colpat_now;
  u8 colpat_next;
  u8 colpat_req_now;
  u8 colpat_req_next;
  u8 envr_now;
  u8 envr_next;
  u8 colpat_weather;
  u8 colpat_weather_work;
  u8 keep_weather;
  u8 custom_col_prev;
  u8 custom_col_timer;
  u8 fog_adj_on;
  u8 xfog_tbl_no;
  u8 itemgetcol_state;
  u8 init_timer;
  u8 schbit;
  u8 schbit_work[2];
  u8 shadow_work;
  u8 shadow_mode;
  u8 camera_water_in;
  const void* pol_efftbl;
  const void* pol_effcol;
  const void* pol_efftbl2;
  const void* pol_effcol2;
  const void* pol_sound;
  const void* pol_arg;
  const void* colordata_tbl;
  u8 ma00_col;
  u8 time_stop_work;
  u8 time_stop_once;
  u8 bloom_override;
  u8 dark_week;
  u8 season;  // the fishing pond's season, 1 to 4 while valid
  s16 murky_room;
  s16 murky_work;
  f32 murky_ratio;
  u8 light_size_work;
  u8 light_size;
  u8 time_stop;
  u8 kytag_flag;
  u8 demo_flag;
  // What the graphics frame reads and writes: the motion blur shown this frame, the request for a scene
  // capture before the bloom, and the depth-of-field override (0 none).
  u8 blure_flag;
  u8 capture_flag;
  f32 dof_override;
};

class dScnKy_env_light_c : public dScnKy_env_light_data {
 public:
  dScnKy_env_light_c();
  virtual ~dScnKy_env_light_c();

  // The step: requests, colour ratios, time, weather, lights, the carried light and the pond haze.
  void exeKankyo();
  // The frame: sun, base light, palettes and the room's lights.
  void drawKankyo();

  void setDaytime();
  void setSunpos();
  f32 getDaytime();
  f32 getDarkDaytime();
  void SetBaseLight();
  void setLight_palno_get(u8* prevSel, u8* nextSel, u8* prevStart, u8* prevEnd, u8* nextStart, u8* nextEnd,
                          f32* prevBlend, f32* nextBlend, int* palIdx, f32* blend, u8* extra);
  void setLight();
  void CalcTevColor();
  void Sndpos();
  void Eflight_flush_proc();

  // Start-up initialisers of the stage create.
  void envcolor_init();
  void dungeonlight_init();
  void plight_init();
  void plight_set();
  void darkmist_init();
  void bgparts_activelight_init();
  void undwater_init();

};
extern dScnKy_env_light_c g_env_light;
// The environment sound manager, made right after the environment light.
class Q4EnvSeMgr;
extern Q4EnvSeMgr g_mEnvSeMgr;

struct kankyo_process_profile_definition;
extern kankyo_process_profile_definition g_profile_KANKYO;

// KANKYO's methods, in the order of its method table.
int dKy_Create(void* process);
int dKy_Delete(void* process);
int dKy_Execute(void* process);
int dKy_IsDelete(void* process);
int dKy_Draw(void* process);

namespace d_kankyo {
// Whether the start room's environment record asks for the screen bloom.
bool bloomRequested();
}  // namespace d_kankyo

// The stage loader's environment processes: KANKYO, KYEFF, KYEFF2 and the sound environment, at once.
void dKankyo_create();

// Reset for a new game.
void dKy_clear_game_init();
// 1 - (max - value) / (max - min), at most 1; 1 when max equals min.
f32 dKy_get_parcent(f32 max, f32 min, f32 value);
// False on a loaded stage whose type is not 0 (indoors, dungeons, bosses).
bool dKy_Outdoor_check();
s32 dKy_rain_check();
void dKy_shadow_mode_set(u8 mask);
void dKy_shadow_mode_reset(u8 mask);
u8 dKy_shadow_mode_check(u8 mask);
// Records the sound as the nearest environment sound when it is nearer (see the rules in the source).
void dKy_Sound_set(cXyz pos, s32 priority, u32 id, s32 timer);
SND_INFLUENCE* dKy_Sound_get();
void dKy_Sound_init();
// Asks for the sword's flash at a position.
void dKy_SordFlush_set(cXyz pos, s32 kind);
void dKy_itudemo_se();
void dKy_undwater_filter_draw();
void dKy_FiveSenses_fullthrottle_dark();

// Colour add and ratio setters used by the stage reset.
void dKy_actor_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_bg_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_bg1_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_bg2_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_bg3_addcol_amb_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_addcol_fog_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_actor_addcol_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_vrbox_addcol_sky0_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_vrbox_addcol_kasumi_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_vrbox_addcol_set(s16 r, s16 g, s16 b, f32 ratio);
void dKy_fog_startendz_set(f32 start, f32 end, f32 ratio);

// Room lights, point lights and special lights.
void dKy_setLight_init();
void dKy_setLight_nowroom(s8 room);
// Loads the scene lights into GX for the frame; again after the interpolated view moved them.
void dKy_setLight();
void dKy_setLight_again();
void dKy_plight_set(LIGHT_INFLUENCE* light);
void dKy_light_size_get(const char* stage);
void dKy_BossLight_set(cXyz* pos, GXColorS10* color, f32 power, u8 kind);
void dKy_umbrel_camelight_set();

// The hour of the day (0 to 23) of the game clock.
int dKy_getdaytime_hour();
// The time of day (15 per hour) that the next stage starts at; negative for none.
void dKy_set_nexttime(f32 time);
f32 dKy_get_nexttime();
// Night: the hour is below 6 or above 18.
bool dKy_daynight_check();
// The shadow-realm rule of one table entry for the stage and room: -1 not dark here, 0 the entry's area,
// 1 the area written to `areaOut` (which, when given, starts as 6).
s32 dKy_F_SP121Check(const char* stage, s32 room, u8* areaOut, s32 entry);
// 1 when the stage and room lie in a shadow realm that has not been cleared.
u8 dKy_darkworld_stage_check(const char* stage, s32 room);
// The start stage, in the room the player stays in (else the start room), lies in an uncleared shadow realm.
bool dKy_darkworld_check();
// 1 when the stage and room are a shadow-realm place at all, dark now or cleared.
s32 dKy_darkworld_spot_check(const char* stage, s32 room);
