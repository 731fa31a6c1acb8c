#pragma once
// Processors of message texts: a shared base reads characters, decodes tags, enters nested texts (other
// messages, words, choice strings) on a four-deep stack and runs choice lists; the sequence processor
// advances a shown message (waits, jumps, branches); the rendering processor walks what is revealed.
#include "JMessage/resource.h"
#include "narwick/types.h"

namespace JMessage {

class TControl;

class TReference {
 public:
  TReference() {}
  explicit TReference(TResourceContainer* container) : mResourceContainer(container) {}
  virtual ~TReference();

  // The text of a word, or none.
  virtual const char* do_word(u32 wordId) const;

  TResourceContainer* getResourceContainer() const { return mResourceContainer; }
  void setResourceContainer(TResourceContainer* container) { mResourceContainer = container; }

  TResourceContainer* mResourceContainer = nullptr;
};

class TProcessor {
 public:
  typedef bool (*TCharacterEnd)(TProcessor* processor);
  typedef const char* (*TSelect)(TProcessor* processor);

  static const u32 kStackSize = 4;
  // Characters one process call reads at most: a text whose nested messages multiply out further goes
  // on at the next call (sequence) or is cut (rendering).
  static const u32 kProcessBudget = 0x40000;

  explicit TProcessor(const TReference* reference) : mReference(reference) {}
  virtual ~TProcessor();
  TProcessor(const TProcessor&) = delete;
  TProcessor& operator=(const TProcessor&) = delete;

  virtual void do_reset();
  virtual void do_begin(const void* entry, const char* text);
  virtual void do_end();
  virtual void do_character(u32 code);
  // True when the derived processor handled the tag.
  virtual bool do_tag(u32 tagId, const void* data, u32 size);
  virtual void do_select_begin(u32 count);
  virtual void do_select_end();
  virtual void do_select_separate();
  virtual void do_resetStatus_(const char* text);
  virtual bool do_setBegin_isReady_() const;
  virtual void do_begin_(const void* entry, const char* text);
  virtual void do_end_();
  virtual void do_tag_(u32 tagId, const void* data, u32 size);

  void reset();

  void stack_pushCurrent(const char* text);
  void stack_popCurrent();

  TResource* getResource_groupID(u16 group);
  // group x 65536 + index, or 0xFFFFFFFF.
  u32 toMessageCode_messageID(u32 id, u32 subId, bool* valid);
  const void* getMessageEntry_messageCode(u16 group, u16 index);
  const char* getMessageText_messageCode(u16 group, u16 index);
  const char* getMessageText_messageCode(u32 code) {
    return getMessageText_messageCode(static_cast<u16>(code >> 16), static_cast<u16>(code));
  }
  const char* on_message_limited(u16 index);

  // Starts on a text of a resource: empty stack, normal end handler, then the status and begin calls.
  void setBegin_messageEntryText(TResource* resource, const void* entry, const char* text);

  void on_select_begin(TSelect select, const void* table, const char* base, u32 count);
  void on_select_end();
  void on_select_separate();

  const TReference* getReference() const { return mReference; }
  TResourceContainer* getResourceContainer() const;
  TResource* getResourceCache() const { return mResource; }
  void setResourceCache(TResource* resource) { mResource = resource; }
  const char* getCurrent() const { return mCurrent; }
  // The end of the text being read (none: a text of the program's own, read to its code 0).
  const char* getCurrentEnd() const { return mEnd; }
  u32 getStackDepth() const { return mStackDepth; }
  const char* getStack(u32 i) const { return mStack[i]; }
  // Loads a saved stack (the rendering of a later page of a message).
  void setStack(u32 depth, const char* const* positions);

  static bool process_onCharacterEnd_normal_(TProcessor* processor);
  static bool process_onCharacterEnd_select_(TProcessor* processor);
  static const char* process_onSelect_(TProcessor* processor);
  static const char* process_onSelect_limited_(TProcessor* processor);

 protected:
  // Reads one character and acts on it; false when the text is over.
  bool process_character_();
  // Makes the text current with the bound of the text data it lies in.
  void setCurrent_(const char* text);
  void resetText_(const char* text);

 private:
  bool on_tag_();
  const char* selectText_(u32 offset) const;

 public:
  const TReference* mReference;
  TResource* mResource = nullptr;
  const char* mCurrent = nullptr;
  u32 mStackDepth = 0;
  const char* mStack[kStackSize] = {};
  TCharacterEnd mCharacterEnd = &process_onCharacterEnd_normal_;
  TSelect mSelect = nullptr;
  const char* mSelectBase = nullptr;
  const u8* mSelectCursor = nullptr;
  u32 mSelectRest = 0;
  const char* mEnd = nullptr;
  // The end of the text that holds the choice strings.
  const char* mSelectEnd = nullptr;
};

class TSequenceProcessor : public TProcessor {
 public:
  enum EStatus { STATUS_NONE = 0, STATUS_END = 1, STATUS_RUNNING = 2, STATUS_JUMP = 3, STATUS_BRANCH = 4 };
  // The entry of a jump or branch target (the control's new message), or none.
  typedef const void* (*TTarget)(TSequenceProcessor* processor, u32 argument);

  TSequenceProcessor(const TReference* reference, TControl* control)
      : TProcessor(reference), mControl(control) {}
  ~TSequenceProcessor() override;

  virtual bool do_isReady();
  virtual bool do_jump_isReady();
  virtual void do_jump(const void* entry, const char* text);
  virtual void do_branch_query(u16 queryId);
  // -1 waits for the answer, -2 goes on without branching, 0 or more picks a target.
  virtual s32 do_branch_queryResult();
  virtual void do_branch(const void* entry, const char* text);

  void do_resetStatus_(const char* text) override;
  bool do_setBegin_isReady_() const override;
  void do_begin_(const void* entry, const char* text) override;
  void do_end_() override;
  void do_tag_(u32 tagId, const void* data, u32 size) override;

  // The position where it stopped, or none when the text ended.
  const char* process(const char* end);

  void on_jump_register(TTarget target, u32 argument);
  void on_branch_register(TTarget target, const void* table, u32 count);
  void on_branch_query(u16 queryId);
  void on_jump(const void* entry, const char* text);
  void on_branch(const void* entry, const char* text);
  bool on_isReady() { return do_isReady(); }
  bool on_jump_isReady() { return do_jump_isReady(); }
  s32 on_branch_queryResult() { return do_branch_queryResult(); }
  void process_setMessageIndex_reserved_(u16) {}

  // Selects group and index in the control with this processor; the control's new entry, or none.
  const void* process_setMessageCode_(u16 group, u16 index);
  static const void* process_onJump_(TSequenceProcessor* processor, u32 code);
  static const void* process_onJump_limited_(TSequenceProcessor* processor, u32 index);
  static const void* process_onBranch_(TSequenceProcessor* processor, u32 choice);
  static const void* process_onBranch_limited_(TSequenceProcessor* processor, u32 choice);

  TControl* getControl() const { return mControl; }
  void setControl(TControl* control) { mControl = control; }
  u32 getStatus() const { return mStatus; }

  TControl* mControl;
  u32 mStatus = STATUS_NONE;
  TTarget mTarget = nullptr;
  u32 mJumpCode = 0;
  const u8* mBranchTable = nullptr;
  u32 mBranchCount = 0;
};

class TRenderingProcessor : public TProcessor {
 public:
  explicit TRenderingProcessor(const TReference* reference) : TProcessor(reference) {}
  ~TRenderingProcessor() override;

  void do_begin_(const void* entry, const char* text) override;
  void do_end_() override;
  void do_tag_(u32 tagId, const void* data, u32 size) override;

  // Renders up to end (none: to the end of the text).
  void process(const char* end);
};

}  // namespace JMessage
