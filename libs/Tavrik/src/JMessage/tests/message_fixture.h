#pragma once
// Message files loaded into a container for the tests, and processors that record what they see.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "JMessage/control.h"
#include "JMessage/processor.h"
#include "JMessage/resource.h"
#include "testing/bmg_writer.hpp"

namespace jmessage_test {

// Keeps the file images alive as long as the container.
struct Library {
  JMessage::TResourceContainer container;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> files;

  bool load(const std::vector<uint8_t>& bytes, u32 flags = 0) {
    files.push_back(std::make_unique<std::vector<uint8_t>>(bytes));
    JMessage::TParse parse(&container);
    const void* at = files.back()->data();
    return parse.parse_next(&at, static_cast<u32>(files.back()->size()), flags);
  }
  bool load(const testing_support::BmgWriter& writer, u32 flags = 0) { return load(writer.write(), flags); }
};

// Characters as text, other events in brackets.
class Recorder {
 public:
  std::string log;
  void character(u32 code) {
    if (code >= 0x20 && code < 0x7F) {
      log += static_cast<char>(code);
    } else {
      log += "{" + std::to_string(code) + "}";
    }
  }
  void event(const std::string& what) { log += "[" + what + "]"; }
};

class Reference : public JMessage::TReference {
 public:
  explicit Reference(JMessage::TResourceContainer* container) : JMessage::TReference(container) {}
  const char* do_word(u32 wordId) const override { return wordId == 7 ? "word" : nullptr; }
};

class SequenceRecorder : public JMessage::TSequenceProcessor {
 public:
  SequenceRecorder(const JMessage::TReference* reference, JMessage::TControl* control, Recorder* recorder)
      : JMessage::TSequenceProcessor(reference, control), mRecorder(recorder) {}

  void do_character(u32 code) override {
    mRecorder->character(code);
    ++mCharacters;
  }
  void do_end() override { mRecorder->event("end"); }
  void do_select_begin(u32 count) override { mRecorder->event("select " + std::to_string(count)); }
  void do_select_separate() override { mRecorder->event("separate"); }
  void do_select_end() override { mRecorder->event("select end"); }
  void do_jump(const void*, const char*) override { mRecorder->event("jump"); }
  void do_branch(const void*, const char*) override { mRecorder->event("branch"); }
  void do_branch_query(u16 queryId) override { mRecorder->event("query " + std::to_string(queryId)); }
  s32 do_branch_queryResult() override {
    ++mQueries;
    if (mAnswers.empty()) {
      return -2;
    }
    const s32 answer = mAnswers.front();
    mAnswers.pop_front();
    return answer;
  }
  bool do_isReady() override { return mReadyLimit < 0 || mCharacters < mReadyLimit; }
  bool do_tag(u32 tagId, const void* data, u32 size) override {
    mTags.push_back({tagId, std::string(static_cast<const char*>(data), size)});
    return (tagId >> 16) == mHandledGroup;
  }

  struct Tag {
    u32 id;
    std::string data;
  };
  Recorder* mRecorder;
  std::deque<s32> mAnswers;
  int mQueries = 0;
  int mCharacters = 0;
  int mReadyLimit = -1;
  u32 mHandledGroup = 0x100;
  std::vector<Tag> mTags;
};

class RenderingRecorder : public JMessage::TRenderingProcessor {
 public:
  RenderingRecorder(const JMessage::TReference* reference, Recorder* recorder)
      : JMessage::TRenderingProcessor(reference), mRecorder(recorder) {}
  void do_character(u32 code) override { mRecorder->character(code); }
  void do_end() override { mRecorder->event("end"); }
  void do_select_begin(u32 count) override { mRecorder->event("select " + std::to_string(count)); }
  void do_select_separate() override { mRecorder->event("separate"); }
  void do_select_end() override { mRecorder->event("select end"); }

  Recorder* mRecorder;
};

// A control over a library with both recording processors.
struct Stage {
  explicit Stage(Library& library)
      : reference(&library.container), sequence(&reference, &control, &seen), rendering(&reference, &drawn) {
    control.setSequenceProcessor(&sequence);
    control.setRenderingProcessor(&rendering);
  }
  // Updates until the text ends or `limit` updates ran; the number of updates that returned true.
  int run(int limit = 16) {
    int n = 0;
    while (n < limit && control.update()) {
      ++n;
    }
    return n;
  }

  Recorder seen;
  Recorder drawn;
  Reference reference;
  JMessage::TControl control;
  SequenceRecorder sequence;
  RenderingRecorder rendering;
};

}  // namespace jmessage_test
