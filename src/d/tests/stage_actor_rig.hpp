#pragma once
// A process world for stage actor tests: the framework of the camera rig, test profiles for a few actor
// processes published through the profile hook (each records its create requests; the player registers
// itself as player 0 while it lives), and writers of actor records.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "camera_rig.hpp"
#include "narwick/types.h"
#include "testing/stage_writer.hpp"

namespace stage_actor_rig {

struct Created {
  u32 id;
  s16 proc;
  s8 subtype;
  u32 parameters;
  float pos[3];
  s16 angle[3];
  u16 setId;
  s8 room;
  float scale[3];
};

struct ActorRecord {
  std::string name;
  u32 parameters = 0;
  float pos[3] = {0.0f, 0.0f, 0.0f};
  s16 angle[3] = {0, 0, 0};
  u16 setId = 0xFFFF;
  u8 scale[3] = {10, 10, 10};

  // 32 bytes, or 36 with the scale bytes and a pad byte.
  std::string bytes(bool scaled = false) const;
};
std::string records(const std::vector<ActorRecord>& list, bool scaled = false);

class StageActorRig : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the process manager until the queued requests are made.
  void settle();
  std::vector<Created>& created();
  // Counts of deletions seen by the test profiles.
  int deleted() const;
  // The number of live processes of the test profiles.
  int live() const;

  std::unique_ptr<camera_rig::CameraRig> mRig;
};

}  // namespace stage_actor_rig
