#pragma once
// A play state on a small stage for the camera: stage information, a floor, the camera parameter archive,
// a player the test moves between steps, and the camera process stepped through the process manager with a
// record of each step's views and camera status word.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Morvex/SComponent/c_xyz.h"
#include "d/d_camera.h"
#include "testing/camera_param_writer.hpp"
#include "testing/dzb_writer.hpp"
#include "testing/log_capture.hpp"
#include "testing/virtual_disc.hpp"

class JKRHeap;
class daVodoz_c;
class dBgW;
struct process_node_class;

namespace camera_rig {

struct StepRecord {
  bool ready = false;
  cXyz center, eye;  // the engine view
  f32 fovy = 0.0f;
  cXyz viewCenter, viewEye, viewUp;  // the output view
  f32 viewFovy = 0.0f;
  s16 viewBank = 0;
  u32 status = 0;
};

// Two types ("FieldS" and "Chase") and styles: 0 let, 1 chase, 2 manual, 3 test1, 4 test2, 5 EN01 (event).
std::vector<testing_support::CamTypeRecord> default_types();
std::vector<testing_support::CamStyleRecord> default_styles();

class CameraRig {
 public:
  CameraRig();
  ~CameraRig();
  CameraRig(const CameraRig&) = delete;
  CameraRig& operator=(const CameraRig&) = delete;

  // The stage information record with near, far and stage type; `none` removes it.
  void stageInfo(f32 nearClip, f32 farClip, u8 stageType, u16 clipperFar = 20000);
  void noStageInfo();
  // A floor square at height y, 2000 wide around the origin, registered with the background.
  void floor(f32 y);
  // Registers a finished mesh with the background.
  void terrain(const testing_support::DzbWriter& mesh);
  // Byte 8 of the stage information: the stage's default map-tool camera.
  void stageDefaultCamera(u8 id);
  // Mounts a camera parameter archive under "CamParam" and names it for camera 0.
  void mount(const std::string& camtype, const std::string& camstyle);
  void mountDefault();
  daVodoz_c& player();
  void createCamera();
  // One game step; appends its record.
  void step();
  void steps(int n);
  camera_process_class* camera() const;
  dCamera_c& body() const;
  const StepRecord& last() const { return records.back(); }

  std::vector<StepRecord> records;
  testing_support::LogCapture log;

 private:
  void unmount();

  testing_support::VirtualDisc mDisc;
  std::unique_ptr<daVodoz_c> mPlayer;
  std::unique_ptr<dBgW> mFloor;
  std::vector<uint8_t> mFloorImage;
  std::vector<std::unique_ptr<dBgW>> mMeshes;
  std::vector<std::vector<uint8_t>> mMeshImages;
  std::vector<uint8_t> mStageInfo;
  std::string mArchive;
  u32 mCameraParam = 0;
  process_node_class* mScene = nullptr;
  JKRHeap* mSavedHeap = nullptr;
  JKRHeap* mHeap = nullptr;
};

}  // namespace camera_rig
