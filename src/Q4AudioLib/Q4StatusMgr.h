#pragma once
// The game's state as the sound sees it: time of day, talks and menus, the running cut-scene, the
// camera's ground and water depth, and the low-health beep. Other sound managers read its fields.
#include "JAudio2/JASGlobalInstance.h"
#include "narwick/mtx.h"
#include "narwick/types.h"

class Q4StatusMgr : public JASGlobalInstance<Q4StatusMgr> {
 public:
  // Cut-scene states.
  enum DemoStatus : u8 {
    DEMO_NONE = 0,
    DEMO_NORMAL = 1,
    DEMO_MOVIE = 2,
    DEMO_BATTLE_OFF = 3,
    DEMO_STATUS_FADE = 4,
    DEMO_SUB_BGM = 5,
    DEMO_KAGO_HIKARI = 6,
    DEMO_KAGO_YAMI = 7,
    DEMO_FORCED = 8,
    DEMO_STREAM = 9,
    DEMO_VIZIDUZU = 10,
    DEMO_SAVE_REQUEST = 11,
    DEMO_ATMOSPHERE_OFF = 12,
    DEMO_SE_OFF = 13,
  };

  Q4StatusMgr();
  Q4StatusMgr(const Q4StatusMgr&) = delete;
  Q4StatusMgr& operator=(const Q4StatusMgr&) = delete;

  void processTime();
  bool checkDayTime() const;
  void setEventBit(const u8* eventBits) { eventFlags = eventBits; }
  void heartGaugeOn() { heartGaugeCountdown = 2; }
  void processHeartGaugeSound();
  void talkIn();
  void talkOut();
  void menuIn();
  void menuOut();
  bool isMovieDemo() const;
  void setDemoName(const char* name);
  void setCameraPolygonPos(const Vec* pos);
  void setCameraGroupInfo(u8) {}
  void setCameraInWaterDepth(f32 depth);

  u8 getDemoStatus() const { return demoStatus; }

  u8 hour = 0;
  u8 minute = 0;
  u16 storedTime = 0x0C00;
  const u8* eventFlags = nullptr;
  u8 menuOpen = 0;
  u32 cameraGroundMaterial = 0;
  f32 cameraInWaterDepth = 0.0f;
  f32 underWaterRatio = 0.0f;
  Vec cameraGroundPos = {10000000.0f, 10000000.0f, 10000000.0f};
  u8 demoStatus = DEMO_NONE;
  u8 heartGaugeCountdown = 0;
};
