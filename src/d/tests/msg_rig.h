#pragma once
// A play state with the message object made through the process framework: the message heap and
// the 2D heap, the HUD's message file, the sound managers that record what they are given, pad
// records written by the test and one game step's passes.
#include <array>
#include <string>
#include <vector>

#include "d/d_msg_object.h"
#include "save_test_support.h"
#include "testing/bmg_writer.hpp"

class JKRExpHeap;

namespace msg_rig {

struct SoundStart {
  std::array<u8, 4> id;  // as the id is stored
  bool positioned;
  f32 pitch, volume, pan, surround;
};

// One step as the rig saw it.
struct StepRecord {
  u16 status;
  std::vector<SoundStart> sounds;
  s16 textCount;
  s32 bgmStatus;
};

// A message file of group 0 with the ids and window kinds given.
struct Message {
  u16 id;
  u8 windowKind = 0;
  u8 camera = 0;
  std::string text = "text";
  u8 outputType = 0;
  u8 voiceType = 0;
  u8 firstVoice = 0;
  u16 eventLabel = 0;
  u8 alignment = 0;
  u8 anime = 0;
  u8 faceAnime = 0;
  u8 position = 0;
};
// Encoding 1 is one byte per character, 3 Shift_JIS.
std::vector<u8> write_messages(const std::vector<Message>& messages, u8 encoding = 1);

class MsgRig : public save_test::SaveTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Registers a message file as the HUD's group-0 resource (kept alive by the rig).
  void setMessages(const std::vector<Message>& messages, u8 encoding = 1);
  // Creates the message object through the framework; null when it did not come up.
  dMsgObject_c* create();
  // Deletes the message object and runs steps until it is gone.
  void destroy();
  // One game step; buttons pressed for it are released after it.
  StepRecord step();
  void press(u32 buttons) { mPress |= buttons; }
  void hold(u32 buttons) { mHold = buttons; }
  // Runs steps until the status word reads that value; false after the bound.
  bool stepUntil(u16 status, int bound = 40);

  dMsgObject_c* object = nullptr;
  JKRExpHeap* msgHeap = nullptr;
  JKRExpHeap* heap2D = nullptr;
  std::vector<u8> messageFile;

  static constexpr u32 A = 0x100;
  static constexpr u32 B = 0x200;

 private:
  u32 mPress = 0;
  u32 mHold = 0;
};

std::vector<SoundStart>& sound_starts();
// Whether the music is ducked for a talk, and the end of a talk as the message object tells it.
bool talk_ducks_music();
void talk_out();

}  // namespace msg_rig
