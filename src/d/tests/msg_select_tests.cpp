#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JMessage/resource.h"
#include "d/d_com_inf_game.h"
#include "d/d_meter2_info.h"
#include "d/d_msg_class.h"
#include "d/d_msg_data.h"
#include "d/d_msg_object.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_tag.h"
#include "f_op/f_op_msg_mng.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "msg_rig.h"
#include "testing/fuzz_replay.hpp"
#include "testing/bmg_writer.hpp"
#include "vesk/config/config.hpp"
#include "vesk/settings/settings.hpp"

namespace {

using msg_rig::MsgRig;
using testing_support::BmgEntryAttributes;
using testing_support::BmgWriter;

BmgWriter writer_of(const std::vector<u16>& ids, u16 entrySize = 20) {
  BmgWriter writer;
  writer.entry_size = entrySize;
  for (u16 id : ids) {
    writer.texts.push_back("m" + std::to_string(id));
    BmgEntryAttributes attributes;
    attributes.id = id;
    writer.attributes.push_back(attributes);
  }
  return writer;
}

void poke32(std::vector<u8>& file, u32 at, u32 value) {
  for (int i = 0; i < 4; ++i) {
    file[at + i] = static_cast<u8>(value >> (24 - 8 * i));
  }
}

void poke16(std::vector<u8>& file, u32 at, u16 value) {
  file[at] = static_cast<u8>(value >> 8);
  file[at + 1] = static_cast<u8>(value);
}

// Every malformed file reads as one without entries, and nothing outside the file is read.
TEST(MsgData, MalformedFilesHaveNoEntries) {
  struct Case {
    const char* name;
    std::vector<u8> file;
  };
  std::vector<Case> cases;
  const BmgWriter good = writer_of({10, 11});
  const u32 inf = good.block_offset("INF1");
  {
    std::vector<u8> f = good.write();
    poke16(f, inf + 8, 50);
    cases.push_back({"count beyond INF1", f});
  }
  {
    std::vector<u8> f = good.write();
    poke32(f, inf + 4, 0);
    cases.push_back({"block size 0", f});
  }
  {
    std::vector<u8> f = good.write();
    poke32(f, inf + 4, static_cast<u32>(f.size()));
    cases.push_back({"block size past the end", f});
  }
  {
    std::vector<u8> f = good.write();
    f.resize(inf + 12);
    cases.push_back({"short block", f});
  }
  cases.push_back({"entries of 16 bytes", writer_of({10, 11}, 16).write()});
  {
    std::vector<u8> f = good.write();
    f.resize(20);
    cases.push_back({"short header", f});
  }
  {
    std::vector<u8> f = good.write();
    poke32(f, 12, 0);
    cases.push_back({"no blocks counted", f});
  }
  for (const Case& c : cases) {
    // A copy of exactly the file's size, so that a read past it would leave the allocation.
    std::vector<u8> exact(c.file);
    const dMsgData_c data(exact.data(), static_cast<u32>(exact.size()));
    EXPECT_FALSE(data.hasEntries()) << c.name;
    EXPECT_EQ(data.searchID(10), 612u) << c.name;
    EXPECT_EQ(data.getText(0, nullptr), nullptr) << c.name;
  }
  EXPECT_FALSE(dMsgData_c(nullptr, 0).hasEntries());
}

TEST(MsgData, EntriesAtTheFilesOwnSize) {
  for (u16 size : {20, 24}) {
    const std::vector<u8> file = writer_of({10, 11, 10}, size).write();
    const dMsgData_c data(file.data(), static_cast<u32>(file.size()));
    ASSERT_EQ(data.getEntryNum(), 3) << size;
    EXPECT_EQ(data.getEntryID(1), 11) << size;
    EXPECT_EQ(data.searchID(10), 0u) << "the first of two entries with the id";
    EXPECT_EQ(data.searchID(12), 612u);
    u32 length = 0;
    const char* text = data.getText(1, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "m11");
    EXPECT_GE(length, 4u);
    EXPECT_EQ(data.getEntry(3), nullptr);
    EXPECT_EQ(data.getEntryID(3), 0);
  }
}

TEST(MsgData, TextOffsetsStayInsideTheTextBlock) {
  BmgWriter writer = writer_of({10, 11});
  std::vector<u8> file = writer.write();
  poke32(file, writer.block_offset("INF1") + 16 + 20, 0x7FFFFFFF);
  const dMsgData_c data(file.data(), static_cast<u32>(file.size()));
  ASSERT_TRUE(data.hasEntries());
  EXPECT_NE(data.getText(0, nullptr), nullptr);
  EXPECT_EQ(data.getText(1, nullptr), nullptr);
}

TEST(MsgData, TheTextBlockMayComeFirst) {
  BmgWriter writer = writer_of({10, 11});
  writer.order = {"DAT1", "INF1"};
  const std::vector<u8> file = writer.write();
  const dMsgData_c data(file.data(), static_cast<u32>(file.size()));
  EXPECT_EQ(data.searchID(11), 1u);
  EXPECT_STREQ(data.getText(1, nullptr), "m11");
}

class MsgSelect : public MsgRig {
 protected:
  void SetUp() override {
    MsgRig::SetUp();
    stageInfo.mData[40] = 4;
    dComIfGp_getStage().setStagInfo(&stageInfo);
  }
  void TearDown() override {
    dComIfGp_getStage().setStagInfo(nullptr);
    dMeter2Info_setStageMsgResource(nullptr, 0);
    MsgRig::TearDown();
  }
  void setStage(const std::vector<msg_rig::Message>& messages, u16 group) {
    BmgWriter writer;
    writer.entry_size = 20;
    writer.with_mid1 = true;
    writer.group = group;
    for (const msg_rig::Message& m : messages) {
      writer.texts.push_back(m.text);
      BmgEntryAttributes attributes;
      attributes.id = m.id;
      attributes.window_kind = m.windowKind;
      attributes.camera = m.camera;
      writer.attributes.push_back(attributes);
      writer.ids.push_back(m.id);
    }
    stageFile = writer.write();
    dMeter2Info_setStageMsgResource(stageFile.data(), static_cast<u32>(stageFile.size()));
  }
  stage_stag_info_class stageInfo{};
  std::vector<u8> stageFile;
};

TEST_F(MsgSelect, GroupsOfIdsAndFlows) {
  ASSERT_NE(create(), nullptr);
  mDoDvdThd_mountXArchive_c* command = nullptr;
  dMsgObject_c::readMessageGroup(&command);
  EXPECT_EQ(dMsgObject_getGroupID(), 4);
  EXPECT_EQ(command, nullptr) << "no such archive on the disc";
  stageInfo.mData[40] = 99;
  dMsgObject_c::readMessageGroup(&command);
  EXPECT_EQ(dMsgObject_getGroupID(), 9);
  stageInfo.mData[40] = 4;
  dMsgObject_c::readMessageGroup(&command);

  EXPECT_EQ(object->getMessageGroup(5000), 0);
  EXPECT_EQ(object->getMessageGroup(5001), 4);
  struct Case {
    int flow;
    s16 group;
  } cases[] = {{3000, 0}, {32767, 0}, {2999, 4}, {32768, 4}};
  setStage({{5001, 0}}, 4);
  for (const Case& c : cases) {
    dMsgObject_c::changeFlowGroup(c.flow);
    EXPECT_EQ(object->mGroup, c.group) << c.flow;
  }
}

TEST_F(MsgSelect, AGroupChangeParsesTheStageFile) {
  setStage({{5001, 0}, {5002, 0}}, 4);
  ASSERT_NE(create(), nullptr);
  EXPECT_EQ(object->mResContainer->Get_groupID(4), nullptr);
  object->changeGroupLocal(4);
  EXPECT_EQ(object->mMsgData, stageFile.data());
  EXPECT_NE(object->mResContainer->Get_groupID(4), nullptr);
  EXPECT_EQ(object->getMessageIndex(5002), 1u);
  EXPECT_EQ(object->getMessageIndex(5003), 612u);
  EXPECT_EQ(object->getMessageIndexAlways(2), 1u) << "group 0 stays searchable";
  EXPECT_EQ(object->getMessageIDAlways(1), 2u);
  EXPECT_EQ(object->getMessageIDAlways(7), 0u) << "an index past the entries reads nothing";
  object->changeGroupLocal(0);
  EXPECT_EQ(object->mMsgData, dMeter2Info_getMsgResource());
}

TEST_F(MsgSelect, MirroredMessages) {
  setMessages({{1, 0},
               {807, 0, 0, testing_support::tag(3, 0, {0, 0, 0, 2})},
               {808, 0, 0, testing_support::tag(3, 0, {0, 0, 0, 9})},
               {1136, 0, 0, "plain"}});
  ASSERT_NE(create(), nullptr);
  EXPECT_EQ(object->getPlimmMessageIndex(807), 807u) << "mirror mode off";
  vesk::getSettings().game.enableMirrorMode.setValue(true);
  struct Case {
    u32 id, shown;
  } cases[] = {{807, 808}, {808, 612}, {1136, 1136}, {1139, 612}, {1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(object->getPlimmMessageIndex(c.id), c.shown) << c.id;
  }
}

TEST_F(MsgSelect, AskingForAMessage) {
  setMessages({{1, 0, 7, "first"}, {2, 0, 3, "options"}});
  ASSERT_NE(create(), nullptr);
  fopAc_ac_c partner{};
  // The event system keeps partners by process id and finds them in the actor queue.
  partner.id = 0x7E570001;
  fopAcTg_Init(&partner.ac_tag, &partner);
  fopAcTg_ToActorQ(&partner.ac_tag);
  struct QueueLeave {
    fopAc_ac_c* actor;
    ~QueueLeave() { fopAcTg_ActorQTo(&actor->ac_tag); }
  } leave{&partner};
  dMsgObject_c::setTalkPartner(&partner);
  object->setMessageIndex(1, 2, true);
  EXPECT_EQ(dComIfGp_event_getTalkPartner(), &partner);
  EXPECT_EQ(dComIfGp_getMesgCameraAttrInfo(), 7);
  EXPECT_STREQ(object->mReference->mpSelectText, "options");
  EXPECT_EQ(object->mControl->getMessageIndex(), 0) << "the control holds message 1";
  EXPECT_TRUE(object->mTalkRequested);
  dComIfGp_event_setTalkPartner(nullptr);
  object->setMessageIndex(1, 1000, false);
  EXPECT_EQ(dComIfGp_event_getTalkPartner(), nullptr) << "a partner is handed over once";
  EXPECT_EQ(object->mReference->mpSelectText, nullptr);
  object->setMessageIndex(1, 44, false);
  EXPECT_EQ(object->mReference->mpSelectText, nullptr) << "a second message that is not found";

  object->setMessageIndexDemo(2, false);
  EXPECT_EQ(object->mSelectMessageID, 612u);
  EXPECT_EQ(object->mCameraCancel, 1);
  EXPECT_TRUE(object->mDemoMessage);
  EXPECT_EQ(object->mReference->mpSelectText, nullptr);

  object->mStatus = dMsgObject_c::STATUS_WAIT;
  object->mDemoRequested = false;
  dMsgObject_c::setDemoMessage(1);
  EXPECT_TRUE(object->mDemoRequested);
  EXPECT_EQ(object->msg_no, 2u) << "the id of group-0 entry 1";
}

// String mode over a three-page message: nothing until the first page end, then the first page's
// strings in the caller's spans.
TEST_F(MsgSelect, StringMode) {
  setMessages({{1, 0, 0, "ab\ncd\nef\ngh\nij\nkl\nmn\nop\nqr"}, {2, 0}});
  ASSERT_NE(create(), nullptr);
  char text[8];
  char ruby[4];
  char copy[64];
  std::memset(copy, 'z', sizeof(copy));
  s16 count = -1;
  EXPECT_FALSE(dMsgObject_c::getString(1, nullptr, nullptr, nullptr, nullptr, TextSpan(text), TextSpan(ruby),
                                       TextSpan(copy, 13), &count));
  EXPECT_TRUE(object->mStringMode);
  EXPECT_EQ(step().status, dMsgObject_c::STATUS_STRING);
  bool done = false;
  for (int i = 0; i < 12 && !done; ++i) {
    done = dMsgObject_c::getString(1, nullptr, nullptr, nullptr, nullptr, TextSpan(text), TextSpan(ruby),
                                   TextSpan(copy, 13), &count);
    if (!done) {
      EXPECT_EQ(step().status, dMsgObject_c::STATUS_STRING);
    }
  }
  ASSERT_TRUE(done);
  EXPECT_STREQ(text, "\33CC[fff") << "cut at the span's capacity less one";
  EXPECT_STREQ(ruby, "\n\n\n") << "the ruby text follows the line breaks";
  EXPECT_STREQ(copy, "ab\ncd\nef\ngh\n") << "the first page";
  EXPECT_EQ(copy[13], 'z') << "nothing past the span";
  EXPECT_EQ(count, 12);
  EXPECT_FALSE(object->mStringMode);
  EXPECT_EQ(object->mStatus, dMsgObject_c::STATUS_WAIT);
}

}  // namespace

namespace {

// The message-file harness's seeds: a file of 20-byte entries, one of 24-byte entries and one whose text
// block comes first.
TEST(MsgDataFuzzSeeds, WrittenFromTheMessageWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  auto text_of = [](const std::vector<u8>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  BmgWriter first = writer_of({10, 11, 10});
  first.with_mid1 = true;
  first.ids = {10, 11, 10};
  BmgWriter textFirst = writer_of({5, 6});
  textFirst.order = {"DAT1", "INF1"};
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/msgdata", {{"entries20.bmg", text_of(first.write())},
                                                              {"entries24.bmg", text_of(writer_of({7, 8}, 24).write())},
                                                              {"textfirst.bmg", text_of(textFirst.write())}});
}

}  // namespace

namespace {

class MsgReference : public MsgRig {};

TEST_F(MsgReference, LinesPerPageByKindAndLanguage) {
  ASSERT_NE(create(), nullptr);
  struct Case {
    u8 kind;
    s16 japanese, other;
  } cases[] = {{2, 6, 7}, {7, 10, 10}, {16, 5, 6}, {0, 3, 4}};
  for (const Case& c : cases) {
    object->mOutputType = c.kind;
    EXPECT_EQ(object->mReference->getLineMax(), c.other) << int(c.kind);
  }
  jmessage_tReference alone;
  EXPECT_EQ(alone.getLineMax(), 4) << "no message process: no kind";
  boot("KQ4J77");
  for (const Case& c : cases) {
    object->mOutputType = c.kind;
    EXPECT_EQ(object->mReference->getLineMax(), c.japanese) << int(c.kind);
  }
}

TEST_F(MsgReference, PageSendRestartsTheGlintFade) {
  jmessage_tReference reference;
  EXPECT_FLOAT_EQ(reference.mDistanceScale, 1.0f);
  reference.calcDistance();
  EXPECT_FLOAT_EQ(reference.mDistanceScale, 1.0f);
  reference.mGlintMode = 8;
  reference.mCharAllAlphaRate = 1.0f;
  reference.mLinesTyped = 4;
  reference.mPageEndMode = 3;
  reference.mNextPageColor = 5;
  std::strcpy(reference.mText, "page");
  reference.pageSend();
  EXPECT_EQ(reference.mPage, 1);
  EXPECT_EQ(reference.mTopLineOfPage, 4);
  EXPECT_EQ(reference.mPageEndMode, 0);
  EXPECT_EQ(reference.mPageColor, 5);
  EXPECT_STREQ(reference.mText, "");
  EXPECT_FLOAT_EQ(reference.mCharAllAlphaRate, 0.0f);
  EXPECT_FLOAT_EQ(reference.mPageFadeRate, 1.0f / 11.0f);
  reference.mGlintMode = 0;
  reference.mCharAllAlphaRate = 1.0f;
  reference.pageSend();
  EXPECT_FLOAT_EQ(reference.mCharAllAlphaRate, 1.0f) << "other glint modes keep the page";
}

TEST_F(MsgReference, CharacterDelays) {
  jmessage_tReference reference;
  reference.mCharCnt = 3;
  reference.shiftCharCountBuffer();
  reference.mCharCnt = 5;
  reference.shiftCharCountBuffer();
  reference.mCharRendered = 3;
  EXPECT_TRUE(reference.isCharSend());
  EXPECT_TRUE(reference.isLightSend());
  EXPECT_TRUE(reference.isLightEnd());
  g_MsgObject_HIO_c.mCharDelay = -1;
  EXPECT_FALSE(reference.isCharSend()) << "the character one step old is already drawn";
  EXPECT_FALSE(reference.isLightEnd());
  reference.mCharRendered = 2;
  EXPECT_TRUE(reference.isCharSend());
  g_MsgObject_HIO_c.mCharDelay = 1;
  EXPECT_TRUE(reference.isLightSend());
  reference.mCharRendered = 3;
  EXPECT_FALSE(reference.isLightSend());
  reference.allsetCharCountBuffer();
  EXPECT_TRUE(reference.isLightEnd());
}

TEST_F(MsgReference, TheNumberInputStaysWithinThePurse) {
  ASSERT_NE(create(), nullptr);
  struct Case {
    u16 gems;
    s16 asked, kept;
  } cases[] = {{5, 30, 5}, {1500, 1500, 1500}, {1500, 2000, 1500}, {1500, -3, 0}};
  for (const Case& c : cases) {
    dComIfGs_setGem(c.gems);
    object->mInputNumber = c.asked;
    object->mReference->inputNumber();
    EXPECT_EQ(object->mInputNumber, c.kept) << c.gems << " " << c.asked;
  }
}

}  // namespace
