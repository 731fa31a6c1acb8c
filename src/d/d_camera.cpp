#include "d/d_camera.h"

#include <cstring>
#include <new>

#include "Morvex/SComponent/c_math.h"
#include "d/actor/d_a_player.h"
#include "d/d_bg_s_gnd_chk.h"
#include "d/d_com_inf_game.h"
#include "d/d_resorce.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"
#include "f_op/f_op_camera_mng.h"
#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_profile.h"
#include "m_Do/m_Do_graphic.h"
#include "vesk/interp/frame_interpolation.hpp"
#include "zuzuvavi/log.hpp"

namespace d_camera {

namespace {
const zuzuvavi::Log cameraLog("dCamera");
dCamera_c* l_manualBody = nullptr;
}  // namespace

// The dungeon of the start stage, compared by engines; 0 until one of these stages is entered.
s32 Stage = 0;

// Type numbers of the special types, 255 while "camtype.dat" has no such type. Index 7 is never filled.
s32 specialType[42];

namespace {
struct SpecialName {
  s32 index;
  const char* name;
};
// In the order they are looked up.
constexpr SpecialName kSpecialNames[] = {
    {0, "FieldS"},   {1, "Event"},       {2, "Water"},       {3, "Scope"},      {13, "WaterSurf"},
    {5, "HorseT"},   {6, "Board"},       {4, "Canoe"},       {8, "Keep"},       {9, "Rodeo"},
    {10, "MagneBoots"}, {12, "MagneRoof"}, {11, "MagneWall"}, {32, "CoccoJump"}, {31, "Boar"},
    {30, "GoatBattle"}, {29, "ZoruvJump"}, {28, "Spinner"},  {25, "HookWall"},  {26, "HookRoof"},
    {27, "HookActor"}, {33, "RoofHung"},  {14, "Rotary"},    {15, "Street"},    {16, "StreetN"},
    {17, "StreetP"},  {18, "Rampart2"},   {19, "Allay"},     {20, "AllayR"},    {21, "AllayR2"},
    {22, "AllayS"},   {23, "AllayN"},     {24, "AllayR3"},   {34, "CopyRodHall"}, {35, "DuvuzTag"},
    {36, "WarpObj"},  {37, "LV9GYelvinaTri"}, {39, "LV4BOSSSPJP"}, {40, "LV7BOSS"}, {38, "MirtelHook"},
    {41, "Peep"},
};

struct DungeonStage {
  const char* name;
  s32 code;
};
constexpr DungeonStage kDungeonStages[] = {{"D_MN05A", 101}, {"D_MN04A", 102}, {"D_MN01A", 104},
                                           {"D_MN10A", 105}, {"D_MN11A", 106}, {"D_MN07A", 107}};

// Phase 2 reports the missing ground once after this many retries.
constexpr s32 kGroundWaitReport = 300;

f32 stageInfoF32(s32 offset) {
  const dStage_stageInfo_c* info = dComIfGp_getStage().getStagInfo();
  if (info == nullptr) {
    return 0.0f;
  }
  return d_cam_param::bef32(reinterpret_cast<const u8*>(info) + offset);
}

bool turnRestarting() {
  if ((dComIfGs_getLastSceneMode() & 0xF) == 7) {
    return true;
  }
  const s16 point = g_dComIfG_gameInfo.play.mStartStage.getPoint();
  return point == -2 || point == -3;
}
}  // namespace

}  // namespace d_camera

// ---- The body

dCamera_c::dCamera_c() {}

dCamera_c::dCamera_c(camera_class* camera) : mParam(0) {
  mFocusLine.mSeed[0] = mFocusLine.mSeed[1] = mFocusLine.mSeed[2] = 100;
  camera_process_class* process = static_cast<camera_process_class*>(camera);
  const s32 index = static_cast<s32>(fopCamM_GetParam(camera));
  initialize(camera, dComIfGp_getPlayer(process->mPlayer1Id), static_cast<u32>(index),
             static_cast<u32>(process->mPlayer1Id));
}

dCamera_c::~dCamera_c() {
  if (mpCamera == nullptr) {
    return;
  }
  if ((dComIfGs_getLastSceneMode() & 0xF) != 7) {
    dSv_turnRestart_c& restart = dComIfGs_getTurnRestart();
    restart.mCameraCtr = mViewCenter;
    restart.mCameraEye = mViewEye;
    restart.mCameraUp = mViewUp;
    restart.mCameraFvy = mViewFovy;
    fopAc_ac_c::stopStatus = 0;
  }
}

bool dCamera_c::playerIsWolf(const fopAc_ac_c* player) {
  return player != nullptr && static_cast<const daPy_py_c*>(player)->checkWolf();
}

// The player keeps no hide-distance bit yet.
bool dCamera_c::playerHideDistLong() { return false; }

void dCamera_c::initialize(camera_class* camera, fopAc_ac_c* player, u32 cameraId, u32 padId) {
  // 1. The type table.
  const char* archive = dComIfGp_getCameraParamFileName(0);
  dRes_info_c* info = archive != nullptr ? dComIfG_getObjectResInfo(archive) : nullptr;
  if (info == nullptr || info->getArchive() == nullptr) {
    d_camera::cameraLog.error("camera parameter archive \"{}\" is not loaded: the camera runs without types and styles",
                              archive != nullptr ? archive : "");
  }
  mTypeTable = d_cam_param::loadTable("camtype.dat", d_cam_param::kTypeRecordSize);

  // 2. Owner, player and indexes.
  mpCamera = camera;
  mRunState = 0;
  mpPlayer = player;
  mCameraId = static_cast<s32>(cameraId);
  mPadId = static_cast<s32>(padId);
  initMonitor();
  initPad();
  mFocusLine.Init();
  mStayRoomNo = dStage_roomControl_c::getStayNo();

  // 3. The dungeon of the start stage and the special types.
  const char* stage = dComIfGp_getStartStageName();
  for (const d_camera::DungeonStage& dungeon : d_camera::kDungeonStages) {
    if (std::strcmp(stage, dungeon.name) == 0) {
      d_camera::Stage = dungeon.code;
    }
  }
  for (s32& type : d_camera::specialType) {
    type = 255;
  }
  for (const d_camera::SpecialName& special : d_camera::kSpecialNames) {
    d_camera::specialType[special.index] = GetCameraTypeFromCameraName(special.name);
  }

  // 4. Type, mode and counters.
  mType = GetCameraTypeFromCameraName("FieldS");
  mFlags = 0;
  mMode = 0;
  mFixMode = 11;
  mForm = playerIsWolf(mpPlayer) ? 1 : 0;
  mStepCount = 0;
  mNoiseCount = static_cast<s32>(cM_rndFX(32767.0f));
  mTrimHeight = 0.0f;
  mTrimSize = 0;
  mTrimTypeForce = -1;
  mForceLockId = -1;
  mEvOwnerId = mEvForcedKind = mEvStaffIdx = mEvPrevType = -1;

  // 5. Map-tool data and the stage's default type.
  for (dCamMapToolData& data : mMapToolData) {
    data.Clr();
  }
  setStageMapToolData();
  if (mMapToolData[1].hasEntry()) {
    mMapType = GetCameraTypeFromToolData(&mMapToolData[1]);
  } else if (const dStage_stageInfo_c* info = dComIfGp_getStage().getStagInfo()) {
    switch (dStage_stagInfo_GetStType(info)) {
      case 1:
        mMapType = GetCameraTypeFromCameraName("DungeonS");
        break;
      case 2:
        mMapType = GetCameraTypeFromCameraName("Room");
        break;
      default:
        mMapType = GetCameraTypeFromCameraName("FieldS");
        break;
    }
  }
  mMapToolData[2].Clr();
  if (const dStage_roomDt_c* room = dStage_roomControl_c::getStatusRoomDt(mStayRoomNo)) {
    if (const dStage_FileList_dt_c* list = room->getFileListInfo(); list != nullptr && list->mData[26] != 255) {
      mMapToolData[2].Set(list->mData[26], mStayRoomNo, nullptr, 255, 255);
    }
  }
  checkGroundInfo();
  setMapToolData();

  // 6. The starting type and style.
  if (mMapToolData[0].hasEntry()) {
    const s32 type = GetCameraTypeFromToolData(&mMapToolData[0]);
    mType = type != 255 ? type : mMapType;
  } else if (dComIfGp_checkPlayerStatus0(0, 0x8000000)) {
    mType = GetCameraTypeFromCameraName("Cave");
  } else {
    mType = mMapType;
  }
  const s32 style = typeStyle(mType, mForm, 0);
  mParam.Change(style);
  mStyle = mParam.mCurStyle;

  // 7. The starting view.
  mBank = cSAngle(static_cast<s16>(0));
  mViewBank = mBank;
  if (d_camera::turnRestarting()) {
    const dSv_turnRestart_c& restart = dComIfGs_getTurnRestart();
    mCenter = mViewCenter = restart.mCameraCtr;
    mEye = mViewEye = restart.mCameraEye;
    mViewUp = restart.mCameraUp;
    mFovy = mViewFovy = restart.mCameraFvy;
  } else {
    const bool chase = mParam.hasStyle() && mParam.Engine() == 1;
    cXyz center = mpPlayer != nullptr ? mpPlayer->attention.position : cXyz(0.0f, 0.0f, 0.0f);
    if (chase) {
      center.y -= 20.0f;
    }
    const cSAngle facing(mpPlayer != nullptr ? mpPlayer->shape_angle.y : static_cast<s16>(0));
    cXyz eye = center;
    eye.x -= 300.0f * facing.Sin();
    eye.z -= 300.0f * facing.Cos();
    mCenter = mViewCenter = center;
    mEye = mViewEye = eye;
    mViewUp = cXyz(0.0f, 1.0f, 0.0f);
    mFovy = mViewFovy = 60.0f;
  }
  mViewGlobe.Val(mViewEye - mViewCenter);
  mGlobe = mViewGlobe;
  mControlAngle = cSAngle(mViewGlobe.longitude.Inv());

  // 8. The rest.
  mUsoHeld = 0;
  for (dCamInfo_c& info : mInfo) {
    info.mTag = 0;
  }
  mBankOverride = cSAngle(static_cast<s16>(0));
  mFpFovy = 85.0f;
  mFpCenter = mViewCenter;
  mFpEye = mViewEye;
  mFpUp = mViewUp;
  mFlags |= 0x1000;
  mDuvuzRiding = 0;
}

s32 dCamera_c::GetCameraTypeFromCameraName(const char* name) const {
  if (d_cam_param::typeNameIs(mTypeTable, mType, name)) {
    return mType;
  }
  for (s32 i = 0; i < mTypeTable.mNum; ++i) {
    if (d_cam_param::typeNameIs(mTypeTable, i, name)) {
      return i;
    }
  }
  return 255;
}

s32 dCamera_c::typeStyle(s32 type, s32 form, s32 mode) const {
  return d_cam_param::typeStyle(mTypeTable, type, form, mode);
}

// ---- The process

namespace d_camera {
namespace {

s32 init_phase1(void* object) {
  camera_process_class* camera = static_cast<camera_process_class*>(object);
  const s32 index = static_cast<s32>(fopCamM_GetParam(camera));
  dComIfGp_setCamera(index, camera);
  camera->mWindowId = dComIfGp_getCameraWinID(index);
  camera->mPlayer1Id = dComIfGp_getCameraPlayer1ID(index);
  camera->mPlayer2Id = dComIfGp_getCameraPlayer2ID(index);
  dComIfGp_setWindowNum(0);
  camera->mPhaseCount = 0;
  camera->mReady = 0;
  return cPhs_RES_NEXT;
}

s32 init_phase2(void* object) {
  camera_process_class* camera = static_cast<camera_process_class*>(object);
  ++camera->mPhaseCount;
  fopAc_ac_c* player = dComIfGp_getPlayer(camera->mPlayer1Id);
  if (player == nullptr) {
    return cPhs_RES_WAIT;
  }
  dBgS_GndChk ground;
  cXyz probe = player->current.pos;
  probe.y += 50.0f;
  ground.SetPos(probe);
  if (dComIfG_Bgsp().GroundCross(&ground) == -1e9f) {
    if (camera->mPhaseCount == kGroundWaitReport) {
      cameraLog.warn("no ground under the player on stage \"{}\" at ({}, {}, {}): the camera waits for it",
                     dComIfGp_getStartStageName(), player->current.pos.x, player->current.pos.y,
                     player->current.pos.z);
    }
    return cPhs_RES_WAIT;
  }
  fopAcM_setStageLayer(player);
  dComIfGp_setWindowNum(1);
  new (&camera->mCamera) dCamera_c(camera);
  camera->mFar = dComIfGp_getStage().getStagInfo() != nullptr ? stageInfoF32(4) : 160000.0f;
  camera->mNear = 1.0f;
  camera->mFovy = 30.0f;
  camera->mAspect = mDoGph_gInf_c::m_aspect;
  camera->mCenter = player->current.pos;
  camera->mBank = 0;
  store(camera);
  view_setup(camera);
  camera->mReady = 1;
  camera->mPhaseCount = 0;
  dComIfGp_getAttention().setOwner(player);
  dComIfGp_getAttention().clearLock();
  return cPhs_RES_NEXT;
}

s32 camera_create(void* object) {
  static cPhs__Handler l_method[] = {init_phase1, init_phase2, nullptr};
  camera_process_class* camera = static_cast<camera_process_class*>(object);
  return dComLbG_PhaseHandler(&camera->mPhase, l_method, camera);
}

s32 camera_delete(void* object) {
  camera_process_class* camera = static_cast<camera_process_class*>(object);
  if (camera->mReady != 0) {
    camera->mCamera.~dCamera_c();
    camera->mReady = 0;
  }
  dComIfGp_setCamera(0, nullptr);
  return 1;
}

s32 is_camera_delete(void*) { return 1; }

s32 camera_execute(void* object) {
  camera_process_class* camera = static_cast<camera_process_class*>(object);
  dCamera_c& body = camera->mCamera;
  body.preparation();
  dComIfGp_offCameraAttentionStatus(body.mCameraId, 0x40);
  if (body.mRunState == 0) {
    body.Run();
  } else {
    body.NotRun();
  }
  body.CalcTrimSize();
  store(camera);
  widezoom_correction(camera, body.mTrimHeight);
  if (vesk::interp::is_enabled()) {
    vesk::interp::add_interpolation_callback(camera_interp_frame, camera);
  }
  vesk::interp::record_camera(camera, body.mCameraId);
  vesk::interp::interp_view(camera);
  view_setup(camera);
  return 1;
}

s32 camera_draw_method(void* object) { return camera_draw(static_cast<camera_process_class*>(object)); }

leafdraw_method_class l_camera_method = {{camera_create, camera_delete, camera_execute, is_camera_delete},
                                         camera_draw_method};

}  // namespace
}  // namespace d_camera

camera_process_profile_definition g_profile_CAMERA = {
    {static_cast<s32>(fpcLy_CURRENT_e), 11, 0xFFFD, fpcNm_CAMERA_e, &g_fpcLf_Method, sizeof(camera_process_class),
     0, 0, &g_fopVw_Method},
    0,
    &g_fopCam_Method,
    0,
    &d_camera::l_camera_method};

camera_process_profile_definition g_profile_CAMERA2 = {
    {static_cast<s32>(fpcLy_CURRENT_e), 11, 0xFFFD, fpcNm_CAMERA2_e, &g_fpcLf_Method,
     sizeof(camera_process_class), 0, 0, &g_fopVw_Method},
    1,
    &g_fopCam_Method,
    0,
    &d_camera::l_camera_method};

// ---- Free accessors

camera_process_class* dCam_getCamera() { return dComIfGp_getCamera(0); }

dCamera_c* dCam_getBody() {
  if (d_camera::l_manualBody != nullptr) {
    return d_camera::l_manualBody;
  }
  camera_process_class* camera = dCam_getCamera();
  return camera != nullptr ? &camera->mCamera : nullptr;
}

void dCam_setBody(dCamera_c* body) { d_camera::l_manualBody = body; }

s16 dCam_getAngleY(camera_process_class* camera) { return camera->mCamera.U(); }

s16 dCam_getAngleX(camera_process_class* camera) { return camera->mCamera.V(); }

s16 dCam_getControledAngleY(camera_process_class* camera) {
  const dCamera_c& body = camera->mCamera;
  return (body.mFlags & 0x10) != 0 ? body.mGlobe.longitude.Val() : body.mControlAngle.Val();
}
