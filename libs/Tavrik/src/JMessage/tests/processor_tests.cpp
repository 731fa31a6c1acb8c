#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "JMessage/control.h"
#include "JMessage/processor.h"
#include "message_fixture.h"
#include "mod_flow_double.h"
#include "testing/bmg_writer.hpp"

using jmessage_test::Library;
using jmessage_test::Stage;
using testing_support::bmg_be16;
using testing_support::bmg_be32;
using testing_support::bmg_tag;
using testing_support::BmgWriter;

namespace {

// Registrations for one test, dropped at its end.
struct ScopedModFlow {
  ScopedModFlow() { jmessage_test::mod_flow() = jmessage_test::ModFlowDouble(); }
  ~ScopedModFlow() { jmessage_test::mod_flow() = jmessage_test::ModFlowDouble(); }
  jmessage_test::ModFlowDouble& operator*() { return jmessage_test::mod_flow(); }
  jmessage_test::ModFlowDouble* operator->() { return &jmessage_test::mod_flow(); }
};

BmgWriter processor_file(std::vector<std::string> texts, uint16_t group = 1) {
  BmgWriter w;
  w.group = group;
  w.entry_size = 4;
  w.texts = std::move(texts);
  return w;
}

// Runs message `index` of group 1 to its end and gives what the sequence processor saw.
std::string processor_run(Library& library, u16 index) {
  Stage stage(library);
  if (!stage.control.setMessageCode(1, index)) {
    return "<not found>";
  }
  stage.run();
  return stage.seen.log;
}

}  // namespace

TEST(MessageProcessor, TagLength9InAOneByteText) {
  const std::string tag = bmg_tag(0x10, 0x0203, "\x01\x02\x03\x04");
  ASSERT_EQ(tag.size(), 9u);
  ASSERT_EQ(tag[1], 9);
  Library library;
  ASSERT_TRUE(library.load(processor_file({"A" + tag + "B"})));
  Stage stage(library);
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  EXPECT_EQ(stage.run(), 0);
  EXPECT_EQ(stage.seen.log, "AB[end]");
  ASSERT_EQ(stage.sequence.mTags.size(), 1u);
  EXPECT_EQ(stage.sequence.mTags[0].id, 0x100203u);
  EXPECT_EQ(stage.sequence.mTags[0].data, "\x01\x02\x03\x04");
}

TEST(MessageProcessor, ThreeWayChoiceThenTheTextGoesOn) {
  const std::string strings("B\0X\0Y\0Z", 7);
  Library library;
  ASSERT_TRUE(library.load(processor_file({
      "A" + bmg_tag(0xF5, 3, bmg_be32(2) + bmg_be32(4) + bmg_be32(6)) + strings,
      "A" + bmg_tag(0xF6, 3, bmg_be16(2) + bmg_be16(4) + bmg_be16(6)) + strings,
  })));
  for (u16 index : {0, 1}) {
    Stage stage(library);
    ASSERT_TRUE(stage.control.setMessageCode(1, index));
    stage.run();
    const std::string expected = "A[select 3]X[separate]Y[separate]Z[select end]B[end]";
    EXPECT_EQ(stage.seen.log, expected) << index;
    stage.control.render();
    EXPECT_EQ(stage.drawn.log, expected) << index;
  }
}

TEST(MessageProcessor, JumpsBelowAndAtTheReservedIndexes) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({
      "a" + bmg_tag(0xFC, 0xFEFF) + "b",
      "a" + bmg_tag(0xFC, 0xFF00) + "b",
      "c" + bmg_tag(0xFF, 6, bmg_be32(0x0001FEFF)) + "d",
      "e" + bmg_tag(0xFF, 6, bmg_be32(0x0001FF00)) + "f",
      "g" + bmg_tag(0xFC, 0x0005) + "h",
      "",
  })));
  JMessage::TResource* resource = library.container.Get_groupID(1);
  // Indexes from 0x8000 are the mods' messages: 0xFEFF is the last of them.
  ScopedModFlow flow;
  flow->custom[0xFEFF] = {resource, resource->getMessageEntry_messageIndex(5), "J"};
  struct Case {
    u16 index;
    const char* seen;
    u16 finalIndex;
  };
  const Case cases[] = {
      {0, "a[jump]J[end]", 0xFEFF},
      {1, "ab[end]", 1},
      {2, "c[jump]J[end]", 0xFEFF},
      {3, "ef[end]", 3},
      {4, "g[jump][end]", 5},
  };
  for (const Case& c : cases) {
    Stage stage(library);
    ASSERT_TRUE(stage.control.setMessageCode(1, c.index));
    stage.run();
    EXPECT_EQ(stage.seen.log, c.seen) << c.index;
    EXPECT_EQ(stage.control.getMessageIndex(), c.finalIndex) << c.index;
  }
  // 0xFF00 and above never reach a look-up.
  EXPECT_EQ(flow->calls, (std::vector<std::string>{"control custom 65279", "control custom 65279"}));

  flow->custom.clear();
  EXPECT_EQ(processor_run(library, 0), "ab[end]");
}

TEST(MessageProcessor, BranchQueryWaitsWhileTheAnswerIsMinusOne) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({
      "q" + bmg_tag(0xF7, 7, bmg_be16(2) + bmg_be32(0x00010003) + bmg_be32(0x00010004)) + "z",
      "",
      "",
      "T3",
      "T4",
  })));
  Stage stage(library);
  stage.sequence.mAnswers = {-1, -1, -1, 1};
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  for (int call = 1; call <= 3; ++call) {
    EXPECT_TRUE(stage.control.update()) << call;
    EXPECT_EQ(stage.seen.log, "q[query 7]") << call;
    EXPECT_EQ(stage.sequence.getStatus(), JMessage::TSequenceProcessor::STATUS_BRANCH);
  }
  EXPECT_FALSE(stage.control.update());
  EXPECT_EQ(stage.seen.log, "q[query 7][branch]T4[end]");
  EXPECT_EQ(stage.sequence.mQueries, 4);
  EXPECT_EQ(stage.control.getMessageIndex(), 4);
}

TEST(MessageProcessor, BranchAnswersAndBranchForms) {
  const std::string codes = bmg_be32(0x00010004) + bmg_be32(0x00010005);
  const std::string indexes = bmg_be16(4) + bmg_be16(5);
  Library library;
  ASSERT_TRUE(library.load(processor_file({
      "q" + bmg_tag(0xF7, 7, bmg_be16(2) + codes) + "z",
      "q" + bmg_tag(0xF8, 7, bmg_be16(2) + indexes) + "z",
      "q" + bmg_tag(0xFA, 2, codes) + "r" + bmg_tag(0xF9, 7) + "z",
      "q" + bmg_tag(0xFB, 2, indexes) + "r" + bmg_tag(0xF9, 7) + "z",
      "T4",
      "T5",
  })));
  struct Case {
    u16 index;
    std::deque<s32> answers;
    const char* seen;
  };
  const Case cases[] = {
      {0, {-2}, "q[query 7]z[end]"},
      {0, {0}, "q[query 7][branch]T4[end]"},
      {0, {2}, "q[query 7]z[end]"},
      // Other negative answers go on reading and ask again before each further character.
      {0, {-3, 0}, "q[query 7]z[branch]T4[end]"},
      {0, {-5, -5}, "q[query 7]z[end]"},
      {1, {1}, "q[query 7][branch]T5[end]"},
      {2, {1}, "qr[query 7][branch]T5[end]"},
      {3, {0}, "qr[query 7][branch]T4[end]"},
  };
  for (const Case& c : cases) {
    Stage stage(library);
    stage.sequence.mAnswers = c.answers;
    ASSERT_TRUE(stage.control.setMessageCode(1, c.index));
    stage.run();
    EXPECT_EQ(stage.seen.log, c.seen) << c.index << " first answer " << c.answers.front();
  }
}

TEST(MessageProcessor, FifthNestedTextIsSkipped) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5; ++i) {
    texts.push_back(std::to_string(i) + bmg_tag(0xFD, static_cast<uint16_t>(i + 1)) + "e" + std::to_string(i));
  }
  texts.push_back("5");
  Library library;
  ASSERT_TRUE(library.load(processor_file(texts)));
  Stage stage(library);
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  stage.run();
  EXPECT_EQ(stage.seen.log, "01234e4e3e2e1e0[end]");
  stage.control.render();
  EXPECT_EQ(stage.drawn.log, "01234e4e3e2e1e0[end]");
}

TEST(MessageProcessor, NestedMessagesAndWords) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({"x"}, 2)));
  ASSERT_TRUE(library.load(processor_file({
      "a" + bmg_tag(0xFE, 7) + "b" + bmg_tag(0xFE, 8) + "c" + bmg_tag(0xFF, 4, bmg_be32(7)) + "d" +
          bmg_tag(0xFF, 5, bmg_be16(2) + bmg_be16(0)) + "e" + bmg_tag(0xFF, 5, bmg_be16(9) + bmg_be16(0)) + "f" +
          bmg_tag(0xFD, 40) + "g",
  })));
  EXPECT_EQ(processor_run(library, 0), "awordbcworddxefg[end]");
}

TEST(MessageProcessor, DerivedTagHandlingComesFirst) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({"a" + bmg_tag(0xFD, 1) + "b", "nested"})));
  Stage stage(library);
  stage.sequence.mHandledGroup = 0xFD;
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  stage.run();
  EXPECT_EQ(stage.seen.log, "ab[end]");
}

TEST(MessageProcessor, IndexWithBit0x8000GoesOnlyThroughTheModService) {
  std::vector<std::string> texts(0x8001);
  texts[0] = "a" + bmg_tag(0xFD, 0x8000) + bmg_tag(0xFF, 5, bmg_be16(1) + bmg_be16(0x8000)) + bmg_tag(0xFC, 0x8000) + "b";
  texts[0x7FFF] = "Y";
  texts[0x8000] = "X";
  Library library;
  ASSERT_TRUE(library.load(processor_file(texts)));
  JMessage::TResource* resource = library.container.Get_groupID(1);
  ASSERT_NE(resource, nullptr);
  ASSERT_STREQ(resource->getMessageText_messageIndex(0x8000), "X");
  ScopedModFlow flow;

  // No mod supplies the custom message, so the resource's own entry is never used.
  {
    Stage stage(library);
    EXPECT_EQ(stage.sequence.getMessageText_messageCode(1, 0x8000), nullptr);
    EXPECT_EQ(stage.sequence.getMessageEntry_messageCode(1, 0x8000), nullptr);
    EXPECT_FALSE(stage.control.setMessageCode(1, 0x8000));
    EXPECT_STREQ(stage.sequence.getMessageText_messageCode(1, 0x7FFF), "Y");
    EXPECT_EQ(stage.sequence.getMessageEntry_messageCode(1, 0x7FFF), resource->getMessageEntry_messageIndex(0x7FFF));
    ASSERT_TRUE(stage.control.setMessageCode(1, 0x7FFF));
  }
  EXPECT_EQ(processor_run(library, 0), "ab[end]");

  // A mod's message: its text, and its resource made current.
  BmgWriter other = processor_file({"o"}, 4);
  ASSERT_TRUE(library.load(other));
  JMessage::TResource* modGroup = library.container.Get_groupID(4);
  flow->custom[0x8000] = {modGroup, modGroup->getMessageEntry_messageIndex(0), "mod"};
  flow->calls.clear();
  Stage stage(library);
  ASSERT_TRUE(stage.control.setMessageCode(1, 0x8000));
  EXPECT_EQ(stage.control.getMessageGroup(), 4);
  EXPECT_EQ(stage.control.getResource(), modGroup);
  EXPECT_EQ(stage.sequence.getResourceCache(), modGroup);
  stage.run();
  EXPECT_EQ(stage.seen.log, "mod[end]");
  EXPECT_EQ(processor_run(library, 0), "amodmod[jump]mod[end]");
  EXPECT_EQ(flow->calls, (std::vector<std::string>{"control custom 32768", "processor custom 32768",
                                                   "processor custom 32768", "control custom 32768"}));
}

TEST(MessageProcessor, ModTextsReplaceBuiltInMessages) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({"a" + bmg_tag(0xFD, 1) + "b", "own", "kept"})));
  ScopedModFlow flow;
  flow->replacements[1] = "mod";
  EXPECT_EQ(processor_run(library, 0), "amodb[end]");
  EXPECT_EQ(processor_run(library, 1), "mod[end]");
  EXPECT_EQ(processor_run(library, 2), "kept[end]");
  flow->codes[0x1234] = 0x00010002;
  Stage stage(library);
  bool valid = false;
  EXPECT_EQ(stage.sequence.toMessageCode_messageID(0x1234, 0, &valid), 0x00010002u);
  EXPECT_TRUE(valid);
  ASSERT_TRUE(stage.control.setMessageID(0x1234, 0, nullptr));
  EXPECT_EQ(stage.control.getMessageIndex(), 2);
}

TEST(MessageControl, ResetAndDestructionReleaseTheModBindings) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({"a"})));
  ScopedModFlow flow;
  {
    Stage stage(library);
    ASSERT_TRUE(stage.control.setMessageCode(1, 0));
    stage.control.reset();
    EXPECT_EQ(flow->releasedControls, 1);
    EXPECT_EQ(flow->releasedProcessors, 2);
  }
  EXPECT_EQ(flow->releasedControls, 2);
  EXPECT_EQ(flow->releasedProcessors, 4);
}

TEST(MessageProcessor, MessageIdsFindTheirResource) {
  BmgWriter first = processor_file({"one"}, 1);
  BmgWriter second = processor_file({"two", "three"}, 2);
  second.with_mid1 = true;
  second.ids = {100, 200};
  Library library;
  ASSERT_TRUE(library.load(first));
  ASSERT_TRUE(library.load(second));
  Stage stage(library);
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  bool valid = false;
  EXPECT_EQ(stage.sequence.toMessageCode_messageID(200, 0, &valid), 0x00020001u);
  EXPECT_TRUE(valid);
  EXPECT_EQ(stage.sequence.getResourceCache(), library.container.Get_groupID(2));
  EXPECT_EQ(stage.sequence.toMessageCode_messageID(300, 0, nullptr), 0xFFFFFFFFu);
  EXPECT_FALSE(stage.control.setMessageID(300, 0, nullptr));

  Stage other(library);
  ASSERT_TRUE(other.control.setMessageID(100, 0, &valid));
  EXPECT_EQ(other.control.getMessageGroup(), 2);
  EXPECT_EQ(other.control.getMessageIndex(), 0);
  other.run();
  EXPECT_EQ(other.seen.log, "two[end]");
}

TEST(MessageProcessor, UnknownMessagesChangeNothing) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({"abc"})));
  Stage stage(library);
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  const char* text = stage.control.getMessageText();
  EXPECT_FALSE(stage.control.setMessageCode(1, 1));
  EXPECT_FALSE(stage.control.setMessageCode(7, 0));
  EXPECT_EQ(stage.control.getMessageText(), text);
  EXPECT_EQ(stage.control.getMessageIndex(), 0);

  JMessage::TControl empty;
  EXPECT_FALSE(empty.setMessageCode(1, 0));
  EXPECT_FALSE(empty.update());
  empty.render();
}

TEST(MessageControl, PagesRenderFromTheSavedStack) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({"ab" + bmg_tag(0xFD, 1) + "cd", "xy"})));
  Stage stage(library);
  stage.sequence.mReadyLimit = 3;
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  EXPECT_TRUE(stage.control.update());
  EXPECT_EQ(stage.seen.log, "abx");
  stage.control.render();
  EXPECT_EQ(stage.drawn.log, "abx[end]");

  // The next page starts where this one stopped, inside the nested message.
  JMessage::TControl& control = stage.control;
  control.mRenderBegin = control.getRenderEnd();
  control.mSavedStackDepth = stage.rendering.getStackDepth();
  ASSERT_EQ(control.mSavedStackDepth, 1u);
  control.mSavedStack[0] = stage.rendering.getStack(0);
  stage.sequence.mReadyLimit = -1;
  EXPECT_FALSE(stage.control.update());
  EXPECT_EQ(stage.seen.log, "abxycd[end]");
  stage.drawn.log.clear();
  stage.control.render();
  EXPECT_EQ(stage.drawn.log, "ycd[end]");

  stage.control.reset();
  EXPECT_EQ(stage.control.getMessageText(), nullptr);
  EXPECT_EQ(stage.sequence.getCurrent(), nullptr);
  EXPECT_EQ(stage.sequence.getStatus(), JMessage::TSequenceProcessor::STATUS_NONE);
}

TEST(MessageControl, RenderingIgnoresJumpsAndBranches) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({
      "a" + bmg_tag(0xFC, 1) + bmg_tag(0xF7, 7, bmg_be16(1) + bmg_be32(0x00010001)) + bmg_tag(0xFF, 6, bmg_be32(0x00010001)) +
          bmg_tag(0xFF, 1) + "b" + bmg_tag(0xFE, 7),
      "never",
  })));
  Stage stage(library);
  stage.control.setSequenceProcessor(nullptr);
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  EXPECT_FALSE(stage.control.update());
  stage.control.render();
  EXPECT_EQ(stage.drawn.log, "abword[end]");
}

TEST(MessageProcessor, MalformedTextsAreCutAtTheirEnd) {
  struct Case {
    const char* what;
    uint8_t encoding;
    std::string text;  // the file's last text
    int lastByte;      // replaces the text's terminator when not -1
    const char* seen;
  };
  const Case cases[] = {
      {"no terminator", 1, "ab", 'Z', "abZ[end]"},
      {"tag length 0", 1, std::string("a\x1A\x00\xFF\x00\x04" "b", 7), -1, "a[end]"},
      {"tag length 4", 1, std::string("a\x1A\x04\xFF\x00\x04" "b", 7), -1, "a[end]"},
      {"tag past the data", 1, std::string("a\x1A\x40\x10\x00\x01", 6), -1, "a[end]"},
      {"tag head cut", 1, std::string("a\x1A\x09", 3), 0x10, "a[end]"},
      {"choice table past the tag", 1, "a" + bmg_tag(0xF5, 3, bmg_be32(0) + bmg_be32(0)) + "b", -1, "ab[end]"},
      {"no choices", 1, "a" + bmg_tag(0xF5, 0) + "b", -1, "ab[end]"},
      {"choice outside the text", 1, "a" + bmg_tag(0xF5, 2, bmg_be32(2) + bmg_be32(0x1000)) + std::string("B\0X", 3),
       -1, "a[select 2]X[separate][select end]B[end]"},
      {"branch table past the tag", 1, "q" + bmg_tag(0xF7, 7, bmg_be16(5) + bmg_be32(0x00010000)) + "z", -1,
       "qz[end]"},
      {"short message tag", 1, "a" + bmg_tag(0xFF, 5, "\x00\x01") + "b", -1, "ab[end]"},
      {"utf-8 cut", 4, "a\xE3", 0x81, "a[end]"},
      {"shift jis cut", 3, "a", 0x82, "a[end]"},
      {"two bytes cut", 2, std::string("\x00" "a", 2), -1, "a[end]"},
  };
  for (const Case& c : cases) {
    BmgWriter w = processor_file({"before", c.text});
    w.encoding = c.encoding;
    std::vector<uint8_t> bytes = w.write();
    if (c.lastByte >= 0) {
      bytes.back() = static_cast<uint8_t>(c.lastByte);
    }
    if (c.encoding == 2) {
      // Leave one byte of the two-byte terminator: half a character.
      bytes.pop_back();
      const uint32_t dat = w.block_offset("DAT1");
      const uint32_t size = static_cast<uint32_t>(bytes.size()) - dat;
      bytes[dat + 4] = static_cast<uint8_t>(size >> 24);
      bytes[dat + 5] = static_cast<uint8_t>(size >> 16);
      bytes[dat + 6] = static_cast<uint8_t>(size >> 8);
      bytes[dat + 7] = static_cast<uint8_t>(size);
    }
    Library library;
    ASSERT_TRUE(library.load(bytes)) << c.what;
    Stage stage(library);
    ASSERT_TRUE(stage.control.setMessageCode(1, 1)) << c.what;
    EXPECT_EQ(stage.run(), 0) << c.what;
    EXPECT_EQ(stage.seen.log, c.seen) << c.what;
    stage.control.render();
    EXPECT_EQ(stage.drawn.log, c.seen) << c.what;
  }
}

TEST(MessageProcessor, TextThatJumpsToItselfYieldsEachUpdate) {
  Library library;
  ASSERT_TRUE(library.load(processor_file({"a" + bmg_tag(0xFC, 0)})));
  Stage stage(library);
  ASSERT_TRUE(stage.control.setMessageCode(1, 0));
  EXPECT_TRUE(stage.control.update());
  EXPECT_TRUE(stage.control.update());
  EXPECT_EQ(stage.control.getMessageIndex(), 0);
}
