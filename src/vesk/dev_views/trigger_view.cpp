#include "vesk/dev_views/trigger_view.hpp"

#include <bit>
#include <cstring>

#include "JMath/JMATrigonometric.h"
#include "JMath/JMath.h"
#include "Morvex/SComponent/c_node.h"
#include "d/actor/d_a_e_rb.h"
#include "d/actor/d_a_kytag08.h"
#include "d/actor/d_a_scene_exit.h"
#include "d/actor/d_a_swc00.h"
#include "d/actor/d_a_tag_chgrestart.h"
#include "d/actor/d_a_tag_event.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_attention.h"
#include "d/d_com_inf_game.h"
#include "d/d_debug_viewer.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_actor_tag.h"
#include "narwick/mtx.h"
#include "vesk/settings/settings.hpp"

namespace vesk::TriggerView {

u8 s_opacity = 0;
u8 s_pathColorIndex = 0;

namespace {

// Process names of the actors each kind draws.
constexpr s16 kAllActors = -1;
constexpr s16 kSceneExit = 780;       // SCENE_EXIT
constexpr s16 kTagMstop = 708;        // Tag_Mstop
constexpr s16 kSwc00 = 549;           // SWC00
constexpr s16 kTagEvent = 721;        // TAG_EVENT
constexpr s16 kTagEvtArea = 745;      // TAG_EVTAREA
constexpr s16 kTagMyna2 = 647;        // TAG_MYNA2
constexpr s16 kMyna2 = 646;           // MYNA2
constexpr s16 kTagUmbrelGate = 712;   // Tag_UmbrelGate
constexpr s16 kTagChgRestart = 558;   // Tag_ChgRestart
constexpr s16 kKytag08 = 690;         // KYTAG08
constexpr s16 kE_RB = 467;            // E_RB

constexpr int kBuffer = 1;
constexpr u8 kDepthTest = 1;

dDbVw_Color color(u8 r, u8 g, u8 b) { return {r, g, b, s_opacity}; }

// The box corners of scene exits and box event areas, in the actor's own space.
void local_box(const cXyz& s, cXyz* out) {
  out[0].set(-s.x, s.y, -s.z);
  out[1].set(s.x, s.y, -s.z);
  out[2].set(-s.x, s.y, s.z);
  out[3].set(s.x, s.y, s.z);
  out[4].set(-s.x, 0.0f, -s.z);
  out[5].set(s.x, 0.0f, -s.z);
  out[6].set(-s.x, 0.0f, s.z);
  out[7].set(s.x, 0.0f, s.z);
}

// Translation to `pos`, then a turn about y by `angle`.
void place_matrix(const cXyz& pos, s16 angle, Mtx out) {
  Mtx turn;
  C_MTXTrans(out, pos.x, pos.y, pos.z);
  C_MTXRotTrig(turn, 'y', JMath::sincosTable_.sinShort(angle), JMath::sincosTable_.cosShort(angle));
  C_MTXConcat(out, turn, out);
}

void transform(const Mtx m, cXyz* points, int count) {
  for (int i = 0; i < count; i++) {
    Vec out;
    C_MTXMultVec(m, &points[i], &out);
    points[i] = out;
  }
}

// Circles of ground-level areas are lifted to the player's ground when that lies higher.
cXyz raised_to_player_ground(const cXyz& pos) {
  cXyz out = pos;
  if (daVodoz_c* player = dComIfGp_getDiveVizode()) {
    const f32 ground = player->getGroundY();
    if (ground > pos.y) {
      out.y = ground + 100.0f;
    }
  }
  return out;
}

void cube(cXyz pos, f32 half, const dDbVw_Color& c) {
  cXyz size(half, half, half);
  csXyz angle(0, 0, 0);
  dDbVw_drawCube(kBuffer, pos, size, angle, c);
}

void circle(cXyz pos, f32 radius, const dDbVw_Color& c, u8 width) {
  dDbVw_drawCircle(kBuffer, pos, radius, c, kDepthTest, width);
}

void cylinder(cXyz pos, f32 radius, f32 height, const dDbVw_Color& c) {
  dDbVw_drawCylinder(kBuffer, pos, radius, height, c, kDepthTest);
}

void line(cXyz start, cXyz end, const dDbVw_Color& c, u8 width) {
  dDbVw_drawLine(kBuffer, start, end, c, kDepthTest, width);
}

// Bounded big-endian reads inside the loaded file that a path list lies in.
class FileView {
 public:
  explicit FileView(const dStage_dt_c& data) : m_start(data.getFileData()), m_size(data.getFileSize()) {}

  bool contains(const u8* at, size_t length) const {
    if (m_start == nullptr || at < m_start) {
      return false;
    }
    const size_t offset = static_cast<size_t>(at - m_start);
    return offset <= m_size && length <= m_size - offset;
  }
  bool u32_at(const u8* at, u32& out) const {
    if (!contains(at, 4)) {
      return false;
    }
    out = static_cast<u32>(at[0]) << 24 | static_cast<u32>(at[1]) << 16 | static_cast<u32>(at[2]) << 8 | at[3];
    return true;
  }
  bool u16_at(const u8* at, u16& out) const {
    if (!contains(at, 2)) {
      return false;
    }
    out = static_cast<u16>(at[0] << 8 | at[1]);
    return true;
  }
  bool f32_at(const u8* at, f32& out) const {
    u32 bits;
    if (!u32_at(at, bits)) {
      return false;
    }
    out = std::bit_cast<f32>(bits);
    return true;
  }
  // A self-relative offset field: the target is the field's own address plus its value, whose bit 31
  // counts only when bit 30 is set.
  bool follow(const u8* field, const u8*& out) const {
    u32 raw;
    if (!u32_at(field, raw)) {
      return false;
    }
    const s32 offset = (raw & 0x40000000) != 0 ? static_cast<s32>(raw) : static_cast<s32>(raw & 0x7FFFFFFF);
    const intptr_t target = reinterpret_cast<intptr_t>(field) + offset;
    out = reinterpret_cast<const u8*>(target);
    return true;
  }

 private:
  const u8* m_start;
  size_t m_size;
};

const dDbVw_Color kPathPalette[8] = {
    {255, 255, 255, 0}, {0, 0, 0, 0},     {255, 0, 0, 0},   {0, 255, 0, 0},
    {0, 0, 255, 0},     {255, 255, 0, 0}, {255, 0, 255, 0}, {0, 255, 255, 0},
};

void draw_path(const FileView& file, const u8* record) {
  const dDbVw_Color base = kPathPalette[s_pathColorIndex % 8];
  s_pathColorIndex++;
  const dDbVw_Color c = color(base.r, base.g, base.b);

  u16 count = 0;
  const u8* points = nullptr;
  if (!file.contains(record, 12) || !file.u16_at(record, count) || !file.follow(record + 8, points)) {
    return;
  }
  const bool closed = record[5] != 0;
  if (count > 0 && !file.contains(points, static_cast<size_t>(count) * 16)) {
    return;  // a point array that runs off the file: nothing of this path is drawn
  }
  auto point = [&](int i) {
    cXyz p(0.0f, 0.0f, 0.0f);
    file.f32_at(points + i * 16 + 4, p.x);
    file.f32_at(points + i * 16 + 8, p.y);
    file.f32_at(points + i * 16 + 12, p.z);
    return p;
  };
  if (closed && count > 2) {
    line(point(0), point(count - 1), c, 10);
  }
  cXyz last(0.0f, 0.0f, 0.0f);
  if (count > 1) {
    for (int i = 0; i < count - 1; i++) {
      line(point(i), point(i + 1), c, 10);
      cube(point(i), 30.0f, c);
    }
    last = point(count - 1);
  }
  cube(last, 30.0f, c);
}

}  // namespace

void searchActorForCallback(s16 name, DrawFunction draw) {
  node_class* node = g_fopAcTg_Queue.first;
  for (s32 i = 0; i < g_fopAcTg_Queue.count && node != nullptr; i++) {
    auto* actor = static_cast<fopAc_ac_c*>(reinterpret_cast<create_tag_class*>(node)->data);
    if (actor != nullptr && (name == kAllActors || fopAcM_GetName(actor) == name)) {
      draw(actor);
    }
    node = node->next;
  }
}

void drawSceneExit(fopAc_ac_c* actor) {
  auto* exit = static_cast<daScex_c*>(actor);
  cXyz points[8];
  local_box(actor->scale, points);
  Mtx world;
  if (C_MTXInverse(exit->mMatrix, world) == 0) {
    return;  // a matrix without inverse places nothing
  }
  transform(world, points, 8);
  dDbVw_drawCube8p(kBuffer, points, color(255, 0, 255));
}

void drawDuvuzStop(fopAc_ac_c* actor) {
  cylinder(actor->current.pos, 100.0f * actor->scale.x, actor->scale.y, color(74, 54, 186));
}

void drawSwitchArea(fopAc_ac_c* actor) {
  auto* area = static_cast<daSwc00_c*>(actor);
  switch (area->getAreaType()) {
    case 0: {
      const cXyz half = (area->mAreaPos1 - area->mAreaPos0) / 2.0f;
      cXyz center = area->mAreaPos0 + half;
      cXyz size = half;
      csXyz angle = actor->current.angle;
      dDbVw_drawCube(kBuffer, center, size, angle, color(0, 0, 255));
      break;
    }
    case 3:
      cylinder(actor->current.pos, JMAFastSqrt(actor->scale.x) - 30.0f, actor->scale.y, color(0, 0, 255));
      break;
    default:
      break;
  }
}

void drawEventTag(fopAc_ac_c* actor) {
  auto* tag = static_cast<daTag_Event_c*>(actor);
  const cXyz& p = actor->current.pos;
  const cXyz& s = actor->scale;
  if (tag->getAreaType() == 0) {
    cylinder(cXyz(p.x, p.y - s.y, p.z), s.x, 2.0f * s.y, color(0, 200, 255));
    return;
  }
  const f32 x0 = p.x - s.x / 2.0f;
  const f32 x1 = p.x + s.x / 2.0f;
  const f32 z0 = p.z - s.z / 2.0f;
  const f32 z1 = p.z + s.z / 2.0f;
  const f32 y0 = p.y;
  const f32 y1 = p.y + s.y;
  cXyz points[8] = {{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0},
                    {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}};
  dDbVw_drawCube8p(kBuffer, points, color(0, 200, 255));
}

void drawEventArea(fopAc_ac_c* actor) {
  const u8 shape = static_cast<u8>(actor->shape_angle.z & 0xFF);
  if (shape == 15 || shape == 16) {
    cXyz points[8];
    local_box(actor->scale, points);
    Mtx world;
    place_matrix(actor->home.pos, actor->current.angle.y, world);
    transform(world, points, 8);
    dDbVw_drawCube8p(kBuffer, points, color(255, 255, 0));
    return;
  }
  const cXyz center = raised_to_player_ground(actor->current.pos);
  circle(center, 0.83f * actor->scale.x, color(0, 255, 0), 20);
  circle(center, actor->scale.x, color(255, 0, 0), 20);
}

void drawPlumTag(fopAc_ac_c* actor) {
  cylinder(actor->current.pos, 100.0f * actor->scale.x, 1000000.0f, color(0, 255, 0));
}

void drawPlumSearch(fopAc_ac_c* actor) { circle(actor->attention.position, 660.0f, color(255, 0, 0), 12); }

void drawUmbrelGate(fopAc_ac_c* actor) {
  cylinder(actor->current.pos, 100.0f * actor->scale.x, 100.0f * actor->scale.y, color(255, 255, 255));
}

void drawCheckpointTag(fopAc_ac_c* actor) {
  auto* tag = static_cast<daTag_ChgRestart_c*>(actor);
  cXyz placed[4];
  for (int i = 0; i < 4; i++) {
    placed[i] = tag->mVertices[i];
  }
  Mtx world;
  place_matrix(actor->current.pos, actor->current.angle.y, world);
  transform(world, placed, 4);

  static constexpr int kOrder[4] = {0, 1, 3, 2};
  cXyz points[8];
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  for (int i = 0; i < 4; i++) {
    const cXyz& v = placed[kOrder[i]];
    const f32 bottom = player != nullptr ? player->current.pos.y : v.y;
    points[i].set(v.x, bottom + 1000.0f, v.z);
    points[i + 4].set(v.x, bottom, v.z);
  }
  dDbVw_drawCube8p(kBuffer, points, color(41, 240, 255));
}

void drawTransformDists(fopAc_ac_c* actor) {
  if (fopAcM_GetGroup(actor) != fopAc_CHILD_e || (actor->status & 0x08) != 0) {
    return;
  }
  const cXyz& p = actor->current.pos;
  circle(p, 400.0f, color(0, 255, 0), 20);
  circle(p, 5000.0f, color(255, 0, 0), 20);
  static constexpr s16 kTurns[3] = {static_cast<s16>(0xC000), 0x4000, 0};
  for (s16 turn : kTurns) {
    const s16 angle = static_cast<s16>(actor->shape_angle.y + turn);
    cXyz end(p.x + 5000.0f * JMath::sincosTable_.sinShort(angle), p.y,
             p.z + 5000.0f * JMath::sincosTable_.cosShort(angle));
    line(p, end, color(255, 0, 0), 10);
  }
}

void drawAttentionDists(fopAc_ac_c* actor) {
  if (fopAcM_GetGroup(actor) != fopAc_CHILD_e) {
    return;
  }
  const u8* distances = actor->attention.distance_index;
  // An index past the table's end names no row; it is skipped rather than read.
  if (distances[0] < dAttention_c::DIST_TABLE_NUM) {
    circle(actor->attention.position, dAttention_c::dist_table[distances[0]].mDistMax, color(0, 0, 255), 20);
  }
  if (distances[1] < dAttention_c::DIST_TABLE_NUM) {
    circle(actor->attention.position, dAttention_c::dist_table[distances[1]].mDistMax, color(0, 255, 0), 20);
  }
}

void drawPurpleMistAvoid(fopAc_ac_c* actor) {
  auto* mist = static_cast<kytag08_class*>(actor);
  circle(mist->mCenter, 45.0f * mist->mBaseSize * mist->mWidthFactor, color(0, 255, 0), 20);
  cube(mist->mCenter, 10.0f, color(0, 255, 0));
  cube(mist->mTrailPos, 10.0f, color(255, 0, 255));
}

void drawSandcoilData(fopAc_ac_c* actor) {
  auto* coil = static_cast<e_rb_class*>(actor);
  if (coil->mSpawnerMode != 0) {
    return;
  }
  const cXyz center = raised_to_player_ground(actor->current.pos);
  circle(center, 100.0f * coil->mRange0, color(255, 0, 0), 20);
  circle(center, 100.0f * coil->mRange1, color(0, 0, 255), 20);
}

void drawPaths(const dStage_dt_c& data, const dStage_dPath_c* list) {
  const FileView file(data);
  const auto* bytes = reinterpret_cast<const u8*>(list);
  u32 count = 0;
  const u8* first = nullptr;
  if (!file.u32_at(bytes, count) || !file.follow(bytes + 4, first)) {
    return;
  }
  for (s32 i = 0; i < static_cast<s32>(count); i++) {
    const u8* record = first + static_cast<size_t>(i) * 12;
    if (!file.contains(record, 12)) {
      return;  // the list claims more paths than its file holds
    }
    draw_path(file, record);
  }
}

void drawStagePaths() {
  dStage_stageDt_c& stage = dComIfGp_getStage();
  if (const dStage_dPath_c* list = stage.getPath2Inf()) {
    drawPaths(stage, list);
  }
}

void drawCurrentRoomPaths() {
  fopAc_ac_c* player = dComIfGp_getPlayer(0);
  if (player == nullptr) {
    return;
  }
  const s8 room = fopAcM_GetRoomNo(player);
  if (room < 0 || room >= dStage_roomControl_c::ROOM_MAX) {
    return;
  }
  const dStage_roomDt_c& data = dStage_roomControl_c::mStatus[room].mRoomDt;
  if (const dStage_dPath_c* list = data.getPath2Inf()) {
    drawPaths(data, list);
  }
}

void execute() {
  const TransientSettings& settings = getTransientSettings();
  f32 opacity = settings.triggerViewOpacity / 100.0f * 255.0f;
  // The menu keeps the value in 0..100; anything else is held to the alpha range, never converted wild.
  if (!(opacity >= 0.0f)) {
    opacity = 0.0f;
  } else if (opacity > 255.0f) {
    opacity = 255.0f;
  }
  s_opacity = static_cast<u8>(opacity);

  if (settings.triggerViewLoadZones) {
    searchActorForCallback(kSceneExit, drawSceneExit);
  }
  if (settings.triggerViewCompanionStops) {
    searchActorForCallback(kTagMstop, drawDuvuzStop);
  }
  if (settings.triggerViewSwitchAreas) {
    searchActorForCallback(kSwc00, drawSwitchArea);
  }
  if (settings.triggerViewEventAreas) {
    searchActorForCallback(kTagEvent, drawEventTag);
    searchActorForCallback(kTagEvtArea, drawEventArea);
    searchActorForCallback(kTagMyna2, drawPlumTag);
    searchActorForCallback(kMyna2, drawPlumSearch);
  }
  if (settings.triggerViewUmbrelGates) {
    searchActorForCallback(kTagUmbrelGate, drawUmbrelGate);
  }
  if (settings.triggerViewPaths) {
    s_pathColorIndex = 0;
    drawStagePaths();
    drawCurrentRoomPaths();
  }
  if (settings.triggerViewCheckpoints) {
    searchActorForCallback(kTagChgRestart, drawCheckpointTag);
  }
  if (settings.triggerViewTransformDistances) {
    searchActorForCallback(kAllActors, drawTransformDists);
  }
  if (settings.triggerViewAttentionDistances) {
    searchActorForCallback(kAllActors, drawAttentionDists);
  }
  if (settings.triggerViewPurpleMistAreas) {
    searchActorForCallback(kKytag08, drawPurpleMistAvoid);
  }
  if (settings.triggerViewBurrowRanges) {
    searchActorForCallback(kE_RB, drawSandcoilData);
  }
}

}  // namespace vesk::TriggerView
