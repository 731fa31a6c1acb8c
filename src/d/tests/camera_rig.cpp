#include "camera_rig.hpp"

#include <gtest/gtest.h>

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_bg_s.h"
#include "Morvex/SComponent/c_malloc.h"
#include "d/actor/d_a_vodoz.h"
#include "d/d_bg_w.h"
#include "d/d_com_inf_game.h"
#include "d/d_resorce.h"
#include "f_op/f_op_camera_mng.h"
#include "f_op/f_op_draw_tag.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_layer_iter.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_executor.h"
#include "f_pc/f_pc_name.h"
#include "f_pc/f_pc_node.h"
#include "f_pc/f_pc_profile.h"
#include "f_pc/f_pc_stdcreate_req.h"
#include "vesk/mods/svc/actor.hpp"
#include "testing/dzb_writer.hpp"
#include "testing/heap_arena.hpp"
#include "testing/temp_dir.hpp"
#include "vesk/config/config.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"

namespace camera_rig {

namespace {

constexpr const char* kArchiveName = "CamParam";

void start_once() {
  // The settings are registered for every rig: tests of other parts shut the configuration down.
  static testing_support::TempDir configDir;
  vesk::config::shutdown();
  vesk::ConfigPath = configDir.path();
  vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
  static bool started = false;
  if (started) {
    return;
  }
  started = true;
  testing_support::root_heap();
  fpcM_Init();
  fopDwTg_CreateQueue();
}

class SettingsEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { vesk::config::shutdown(); }
};
const ::testing::Environment* const sSettingsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

s32 delete_all(void* process, void*) {
  fpcM_Delete(process);
  return 1;
}

// The play scene stands in as a plain node: the camera lives in its layer.
constexpr s16 kSceneName = 955;
s32 scene_create(void*) { return 4; }
s32 scene_ok(void*) { return 1; }
s32 draw_child(void* process, void*) { return fpcM_Draw(process); }
// Draws the processes of its layer, as the play scene does.
s32 scene_draw(void* object) {
  fpcLyIt_OnlyHere(&static_cast<process_node_class*>(object)->layer, draw_child, nullptr);
  return 1;
}
nodedraw_method_class sSceneMethods = {{scene_create, scene_ok, scene_ok, scene_ok}, scene_draw};
process_profile_definition sScene = {0, 1, 0xFFFD, kSceneName, &g_fpcNd_Method, sizeof(process_node_class), 0, 0,
                                     &sSceneMethods};

}  // namespace

std::vector<testing_support::CamTypeRecord> default_types() {
  using testing_support::CamTypeRecord;
  CamTypeRecord field = CamTypeRecord::uniform("FieldS", 0);
  field.styles[0][3] = -1;  // no style for mode 3
  field.styles[0][4] = -1;
  field.styles[0][1] = 2;   // mode 1: manual
  CamTypeRecord chase = CamTypeRecord::uniform("Chase", 1);
  return {field, chase};
}

std::vector<testing_support::CamStyleRecord> default_styles() {
  using testing_support::CamStyleRecord;
  return {CamStyleRecord{"LET0", 0, 0, {}}, CamStyleRecord{"CHS0", 1, 0, {}}, CamStyleRecord{"MAN0", 9, 0, {}},
          CamStyleRecord{"TST1", 18, 0, {}}, CamStyleRecord{"TST2", 19, 0, {}}, CamStyleRecord{"EN01", 10, 0, {}}};
}

CameraRig::CameraRig() : mPlayer(std::make_unique<daVodoz_c>()) {
  mSavedHeap = cMl::Heap;
  start_once();
  // A framework heap of the rig's own: other tests may reset the heaps between rigs, and while no rig
  // lives no process requests are left behind (a stage with a camera list asks for a camera process).
  mHeap = JKRExpHeap::create(0x200000, testing_support::root_heap(), false);
  cMl::init(mHeap);
  EXPECT_TRUE(mDisc.file("/dummy.bin", "x").mount());
  vesk::mods::svc::actor_impl::publish_profile(kSceneName, &sScene);
  fpcLy_SetCurrentLayer(fpcLy_RootLayer());
  const u32 sceneId = fpcSCtRq_Request(fpcLy_RootLayer(), kSceneName, nullptr, nullptr, nullptr);
  for (int i = 0; i < 4 && mScene == nullptr; ++i) {
    fpcM_Management(nullptr, nullptr);
    mScene = reinterpret_cast<process_node_class*>(fpcEx_SearchByID(sceneId));
  }
  EXPECT_NE(mScene, nullptr);
  dComIfG_Bgsp().Ct();
  dComIfGs_getSaveInfo().mRestart.mLastMode = 0;
  g_dComIfG_gameInfo.play.mStartStage.set("F_SP00", 0, 0, 0);
  g_dComIfG_gameInfo.play.mEvent.mEventStatus = 0;
  g_dComIfG_gameInfo.play.mEvtManager.mCameraPlay = 0;
  dComIfGp_getCameraInfo(0) = dComIfG_camera_info_class{};
  dComIfGp_setWindow(0, 0.0f, 0.0f, 608.0f, 448.0f, 0.0f, 1.0f, 0, 2);
  fopAc_ac_c::stopStatus = 0;

  daVodoz_c& p = *mPlayer;
  p.proc_name = fpcNm_VODOZ_e;
  p.priority.tag.data = &p;
  p.current.pos.set(0.0f, 0.0f, 0.0f);
  p.attention.position.set(0.0f, 100.0f, 0.0f);
  stageInfo(1.0f, 50000.0f, 0);
}

CameraRig::~CameraRig() {
  if (camera_process_class* process = camera()) {
    fpcM_Delete(process);
  }
  for (int i = 0; i < 4; ++i) {
    fpcM_Management(nullptr, nullptr);
  }
  for (int i = 0; i < 4; ++i) {
    fpcLyIt_OnlyHere(fpcLy_RootLayer(), delete_all, nullptr);
    fpcM_Management(nullptr, nullptr);
  }
  dComIfGp_setPlayer(0, nullptr);
  if (mFloor) {
    dComIfG_Bgsp().Release(mFloor.get());
  }
  for (std::unique_ptr<dBgW>& mesh : mMeshes) {
    dComIfG_Bgsp().Release(mesh.get());
  }
  dComIfG_Bgsp().Ct();
  fpcLy_SetCurrentLayer(fpcLy_RootLayer());
  vesk::mods::svc::actor_impl::publish_profile(kSceneName, nullptr);
  dComIfGp_getStage().setStagInfo(nullptr);
  unmount();
  dComIfGp_setCameraParamFileName(0, nullptr);
  cMl::init(mSavedHeap);
  if (mHeap != nullptr) {
    mHeap->destroy();
  }
}

void CameraRig::unmount() {
  for (int i = 0; i < 8 && dComIfG_getObjectResInfo(kArchiveName) != nullptr; ++i) {
    dComIfG_deleteObjectResMain(kArchiveName);
  }
}

void CameraRig::stageInfo(f32 nearClip, f32 farClip, u8 stageType, u16 clipperFar) {
  mStageInfo.assign(64, 0);
  testing_support::put_be32(mStageInfo, 0, testing_support::float_bits(nearClip));
  testing_support::put_be32(mStageInfo, 4, testing_support::float_bits(farClip));
  mStageInfo[13] = stageType;
  testing_support::put_be16(mStageInfo, 18, clipperFar);
  dComIfGp_getStage().setStagInfo(reinterpret_cast<const dStage_stageInfo_c*>(mStageInfo.data()));
}

void CameraRig::noStageInfo() { dComIfGp_getStage().setStagInfo(nullptr); }

void CameraRig::floor(f32 y) {
  testing_support::DzbWriter w;
  testing_support::add_floor(w, y, -1000.0f, -1000.0f, 1000.0f, 1000.0f);
  w.finish_simple();
  mFloorImage = w.write();
  ASSERT_TRUE(cBgS::ConvDzb(mFloorImage.data(), static_cast<u32>(mFloorImage.size()), "floor.dzb"));
  mFloor = std::make_unique<dBgW>();
  ASSERT_FALSE(mFloor->Set(mFloorImage.data(), static_cast<u32>(mFloorImage.size()), 0x20, nullptr));
  ASSERT_FALSE(dComIfG_Bgsp().Regist(mFloor.get(), nullptr));
}

void CameraRig::terrain(const testing_support::DzbWriter& mesh) {
  mMeshImages.push_back(mesh.write());
  std::vector<uint8_t>& image = mMeshImages.back();
  ASSERT_TRUE(cBgS::ConvDzb(image.data(), static_cast<u32>(image.size()), "terrain.dzb"));
  mMeshes.push_back(std::make_unique<dBgW>());
  ASSERT_FALSE(mMeshes.back()->Set(image.data(), static_cast<u32>(image.size()), 0x20, nullptr));
  ASSERT_FALSE(dComIfG_Bgsp().Regist(mMeshes.back().get(), nullptr));
}

void CameraRig::stageDefaultCamera(u8 id) {
  mStageInfo[8] = id;
}

void CameraRig::mount(const std::string& camtype, const std::string& camstyle) {
  unmount();
  mArchive = testing_support::write_camera_param_archive(camtype, camstyle);
  ASSERT_EQ(dComIfG_setObjectRes(kArchiveName, mArchive.data(), static_cast<u32>(mArchive.size()), nullptr), 1);
  dComIfGp_setCameraParamFileName(0, kArchiveName);
}

void CameraRig::mountDefault() {
  mount(testing_support::write_camtype(default_types()), testing_support::write_camstyle(default_styles()));
}

daVodoz_c& CameraRig::player() {
  dComIfGp_setPlayer(0, mPlayer.get());
  return *mPlayer;
}

void CameraRig::createCamera() {
  mCameraParam = 0;
  if (mScene != nullptr) {
    fpcLy_SetCurrentLayer(&mScene->layer);
  }
  fopCamM_Create(0, fpcNm_CAMERA_e, &mCameraParam);
}

void CameraRig::step() {
  fpcM_Management(nullptr, nullptr);
  StepRecord record;
  camera_process_class* process = camera();
  if (process != nullptr && process->mReady != 0) {
    const dCamera_c& b = process->mCamera;
    record.ready = true;
    record.center = b.mCenter;
    record.eye = b.mEye;
    record.fovy = b.mFovy;
    record.viewCenter = b.mViewCenter;
    record.viewEye = b.mViewEye;
    record.viewUp = b.mViewUp;
    record.viewFovy = b.mViewFovy;
    record.viewBank = b.mViewBank.Val();
  }
  record.status = dComIfGp_getCameraAttentionStatus(0);
  records.push_back(record);
}

void CameraRig::steps(int n) {
  for (int i = 0; i < n; ++i) {
    step();
  }
}

camera_process_class* CameraRig::camera() const { return dComIfGp_getCamera(0); }

dCamera_c& CameraRig::body() const { return camera()->mCamera; }

}  // namespace camera_rig
