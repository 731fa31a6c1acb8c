#include "JMessage/processor.h"

#include "JMessage/control.h"
#include "JMessage/jmessage-be.h"
#include "JMessage/mod-flow.h"

namespace JMessage {

namespace {

// Where a malformed tag or a choice string outside its text leads: a text that ends at once.
const char processor_emptyText[] = "";

}  // namespace

TReference::~TReference() {}

const char* TReference::do_word(u32) const { return nullptr; }

TProcessor::~TProcessor() { vesk::flow::release_message_processor(this); }

void TProcessor::do_reset() {}
void TProcessor::do_begin(const void*, const char*) {}
void TProcessor::do_end() {}
void TProcessor::do_character(u32) {}
bool TProcessor::do_tag(u32, const void*, u32) { return false; }
void TProcessor::do_select_begin(u32) {}
void TProcessor::do_select_end() {}
void TProcessor::do_select_separate() {}
void TProcessor::do_resetStatus_(const char*) {}
bool TProcessor::do_setBegin_isReady_() const { return true; }
void TProcessor::do_begin_(const void*, const char*) {}
void TProcessor::do_end_() {}

void TProcessor::do_tag_(u32 tagId, const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  const u32 type = tagId & 0xFFFF;
  switch ((tagId >> 16) & 0xFF) {
    case 0xF5:
      if (type != 0 && type * 4 <= size) {
        on_select_begin(&process_onSelect_, data, mCurrent, type);
      }
      break;
    case 0xF6:
      if (type != 0 && type * 2 <= size) {
        on_select_begin(&process_onSelect_limited_, data, mCurrent, type);
      }
      break;
    case 0xFD:
      stack_pushCurrent(on_message_limited(static_cast<u16>(type)));
      break;
    case 0xFE:
      stack_pushCurrent(mReference != nullptr ? mReference->do_word(type) : nullptr);
      break;
    case 0xFF:
      if (type == 4 && size >= 4) {
        stack_pushCurrent(mReference != nullptr ? mReference->do_word(be::read32(bytes)) : nullptr);
      } else if (type == 5 && size >= 4) {
        stack_pushCurrent(getMessageText_messageCode(be::read16(bytes), be::read16(bytes + 2)));
      }
      break;
    default:
      break;
  }
}

TResourceContainer* TProcessor::getResourceContainer() const {
  return mReference != nullptr ? mReference->getResourceContainer() : nullptr;
}

void TProcessor::setCurrent_(const char* text) {
  mCurrent = text;
  const TResourceContainer* container = getResourceContainer();
  mEnd = container != nullptr ? container->getTextDataEnd(text) : nullptr;
}

void TProcessor::resetText_(const char* text) {
  setCurrent_(text);
  mStackDepth = 0;
  mCharacterEnd = &process_onCharacterEnd_normal_;
}

void TProcessor::reset() {
  vesk::flow::release_message_processor(this);
  resetText_(nullptr);
  do_resetStatus_(nullptr);
  do_reset();
}

void TProcessor::setBegin_messageEntryText(TResource* resource, const void* entry, const char* text) {
  mResource = resource;
  resetText_(text);
  do_resetStatus_(text);
  do_begin_(entry, text);
  do_begin(entry, text);
}

void TProcessor::setStack(u32 depth, const char* const* positions) {
  mStackDepth = depth < kStackSize ? depth : kStackSize;
  for (u32 i = 0; i < mStackDepth; ++i) {
    mStack[i] = positions[i];
  }
}

void TProcessor::stack_pushCurrent(const char* text) {
  if (text == nullptr || mStackDepth >= kStackSize) {
    return;
  }
  mStack[mStackDepth++] = mCurrent;
  setCurrent_(text);
}

void TProcessor::stack_popCurrent() {
  if (mStackDepth == 0) {
    return;
  }
  setCurrent_(mStack[--mStackDepth]);
}

TResource* TProcessor::getResource_groupID(u16 group) {
  if (mResource == nullptr || !mResource->hasGroupID() || mResource->getGroupID() != group) {
    TResourceContainer* container = getResourceContainer();
    mResource = container != nullptr ? container->Get_groupID(group) : nullptr;
  }
  return mResource;
}

u32 TProcessor::toMessageCode_messageID(u32 id, u32 subId, bool* valid) {
  u32 code = 0;
  if (vesk::flow::message_code_for_id(this, id, &code)) {
    if (valid != nullptr) {
      *valid = true;
    }
    return code;
  }
  TResource* current = mResource;
  if (current != nullptr) {
    const u16 index = current->toMessageIndex_messageID(id, subId, valid);
    if (index != 0xFFFF) {
      return (static_cast<u32>(current->getGroupID()) << 16) | index;
    }
  }
  TResourceContainer* container = getResourceContainer();
  if (container == nullptr) {
    return 0xFFFFFFFF;
  }
  TResourceContainer::TCResource& resources = container->getResourceContainer();
  for (TResource* resource = resources.next(nullptr); resource != nullptr; resource = resources.next(resource)) {
    if (resource == current) {
      continue;
    }
    const u16 index = resource->toMessageIndex_messageID(id, subId, valid);
    if (index != 0xFFFF) {
      mResource = resource;
      return (static_cast<u32>(resource->getGroupID()) << 16) | index;
    }
  }
  return 0xFFFFFFFF;
}

const void* TProcessor::getMessageEntry_messageCode(u16 group, u16 index) {
  TResource* resource = nullptr;
  const void* entry = nullptr;
  const char* text = nullptr;
  if ((index & 0x8000) != 0) {
    if (!vesk::flow::custom_message_for_processor(nullptr, this, index, &resource, &entry, &text)) {
      return nullptr;
    }
    mResource = resource;
    return entry;
  }
  resource = getResource_groupID(group);
  if (resource == nullptr) {
    return nullptr;
  }
  entry = resource->getMessageEntry_messageIndex(index);
  text = resource->getMessageText_messageEntry(entry);
  if (entry != nullptr && text != nullptr) {
    vesk::flow::resolve_message(this, resource->getHeader(), index, entry, text, &entry, &text);
  }
  return entry;
}

const char* TProcessor::getMessageText_messageCode(u16 group, u16 index) {
  TResource* resource = nullptr;
  const void* entry = nullptr;
  const char* text = nullptr;
  if ((index & 0x8000) != 0) {
    if (!vesk::flow::custom_message_for_processor(nullptr, this, index, &resource, &entry, &text)) {
      return nullptr;
    }
    mResource = resource;
    return text;
  }
  resource = getResource_groupID(group);
  if (resource == nullptr) {
    return nullptr;
  }
  entry = resource->getMessageEntry_messageIndex(index);
  text = resource->getMessageText_messageEntry(entry);
  if (entry != nullptr && text != nullptr) {
    vesk::flow::resolve_message(this, resource->getHeader(), index, entry, text, &entry, &text);
  }
  return text;
}

const char* TProcessor::on_message_limited(u16 index) {
  TResource* resource = mResource;
  if ((index & 0x8000) != 0) {
    // A custom message names no group of its own here: the mod service knows it.
    return getMessageText_messageCode(0, index);
  }
  if (resource == nullptr) {
    return nullptr;
  }
  const void* entry = resource->getMessageEntry_messageIndex(index);
  const char* text = resource->getMessageText_messageEntry(entry);
  if (entry != nullptr && text != nullptr) {
    vesk::flow::resolve_message(this, resource->getHeader(), index, entry, text, &entry, &text);
  }
  return text;
}

bool TProcessor::process_character_() {
  const TResourceContainer* container = getResourceContainer();
  const TParseCharacter read = container != nullptr ? container->getParseCharacter() : nullptr;
  const u32 code = read != nullptr ? read(&mCurrent, mEnd) : 0;
  if (code == 0x1A) {
    if (on_tag_()) {
      return true;
    }
  } else if (code != 0) {
    do_character(code);
    return true;
  }
  return mCharacterEnd(this);
}

bool TProcessor::on_tag_() {
  const u8* at = reinterpret_cast<const u8*>(mCurrent);
  const u32 room = mEnd == nullptr ? 0xFFFFFFFF : (mCurrent < mEnd ? static_cast<u32>(mEnd - mCurrent) : 0);
  // A length below 5 would leave no room for group and type (0 would read the same tag forever); a tag
  // that runs past its text cuts the text there.
  const u32 length = room >= 4 ? at[0] : 0;
  if (length < 5 || length - 1 > room) {
    mCurrent = mEnd != nullptr ? mEnd : processor_emptyText;
    return false;
  }
  const u32 tagId = (static_cast<u32>(at[1]) << 16) | be::read16(at + 2);
  mCurrent += length - 1;
  if (!do_tag(tagId, at + 4, length - 5)) {
    do_tag_(tagId, at + 4, length - 5);
  }
  return true;
}

const char* TProcessor::selectText_(u32 offset) const {
  if (mSelectEnd != nullptr && (mSelectBase > mSelectEnd || offset >= static_cast<u32>(mSelectEnd - mSelectBase))) {
    return processor_emptyText;
  }
  return mSelectBase + offset;
}

void TProcessor::on_select_begin(TSelect select, const void* table, const char* base, u32 count) {
  if (mStackDepth >= kStackSize) {
    return;
  }
  mCharacterEnd = &process_onCharacterEnd_select_;
  mSelect = select;
  mSelectBase = base;
  mSelectCursor = static_cast<const u8*>(table);
  mSelectRest = count;
  mSelectEnd = mEnd;
  const char* first = select(this);
  mStack[mStackDepth++] = mCurrent;
  setCurrent_(first);
  do_select_begin(count);
}

void TProcessor::on_select_end() {
  mCharacterEnd = &process_onCharacterEnd_normal_;
  stack_popCurrent();
  do_select_end();
}

void TProcessor::on_select_separate() {
  stack_popCurrent();
  stack_pushCurrent(mSelect != nullptr ? mSelect(this) : nullptr);
  do_select_separate();
}

bool TProcessor::process_onCharacterEnd_normal_(TProcessor* processor) {
  if (processor->mStackDepth > 0) {
    processor->stack_popCurrent();
    return true;
  }
  processor->do_end_();
  processor->do_end();
  return false;
}

bool TProcessor::process_onCharacterEnd_select_(TProcessor* processor) {
  if (processor->mSelectRest > 0) {
    --processor->mSelectRest;
  }
  if (processor->mSelectRest == 0) {
    processor->on_select_end();
  } else {
    processor->on_select_separate();
  }
  return true;
}

const char* TProcessor::process_onSelect_(TProcessor* processor) {
  const u32 offset = be::read32(processor->mSelectCursor);
  processor->mSelectCursor += 4;
  return processor->selectText_(offset);
}

const char* TProcessor::process_onSelect_limited_(TProcessor* processor) {
  const u32 offset = be::read16(processor->mSelectCursor);
  processor->mSelectCursor += 2;
  return processor->selectText_(offset);
}

TSequenceProcessor::~TSequenceProcessor() {}

bool TSequenceProcessor::do_isReady() { return true; }
bool TSequenceProcessor::do_jump_isReady() { return true; }
void TSequenceProcessor::do_jump(const void*, const char*) {}
void TSequenceProcessor::do_branch_query(u16) {}
s32 TSequenceProcessor::do_branch_queryResult() { return -2; }
void TSequenceProcessor::do_branch(const void*, const char*) {}

void TSequenceProcessor::do_resetStatus_(const char* text) { mStatus = text != nullptr ? STATUS_RUNNING : STATUS_NONE; }
bool TSequenceProcessor::do_setBegin_isReady_() const { return mStatus == STATUS_NONE; }
void TSequenceProcessor::do_begin_(const void*, const char*) {}
void TSequenceProcessor::do_end_() { mStatus = STATUS_END; }

void TSequenceProcessor::do_tag_(u32 tagId, const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  const u32 type = tagId & 0xFFFF;
  const u32 count = size >= 2 ? be::read16(bytes) : 0;
  switch ((tagId >> 16) & 0xFF) {
    case 0xF7:
      if (size >= 2 && count * 4 <= size - 2) {
        on_branch_register(&process_onBranch_, bytes + 2, count);
        on_branch_query(static_cast<u16>(type));
      }
      break;
    case 0xF8:
      if (size >= 2 && count * 2 <= size - 2) {
        on_branch_register(&process_onBranch_limited_, bytes + 2, count);
        on_branch_query(static_cast<u16>(type));
      }
      break;
    case 0xF9:
      on_branch_query(static_cast<u16>(type));
      break;
    case 0xFA:
      if (type * 4 <= size) {
        on_branch_register(&process_onBranch_, bytes, type);
      }
      break;
    case 0xFB:
      if (type * 2 <= size) {
        on_branch_register(&process_onBranch_limited_, bytes, type);
      }
      break;
    case 0xFC:
      on_jump_register(&process_onJump_limited_, type);
      break;
    case 0xFF:
      if (type == 6) {
        if (size >= 4) {
          on_jump_register(&process_onJump_, be::read32(bytes));
        }
      } else if (type > 3 && type != 7) {
        TProcessor::do_tag_(tagId, data, size);
      }
      break;
    default:
      TProcessor::do_tag_(tagId, data, size);
      break;
  }
}

void TSequenceProcessor::on_jump_register(TTarget target, u32 argument) {
  mTarget = target;
  mJumpCode = argument;
  mStatus = STATUS_JUMP;
}

void TSequenceProcessor::on_branch_register(TTarget target, const void* table, u32 count) {
  mTarget = target;
  mBranchTable = static_cast<const u8*>(table);
  mBranchCount = count;
}

void TSequenceProcessor::on_branch_query(u16 queryId) {
  mStatus = STATUS_BRANCH;
  do_branch_query(queryId);
}

void TSequenceProcessor::on_jump(const void* entry, const char* text) {
  resetText_(text);
  do_resetStatus_(text);
  do_jump(entry, text);
}

void TSequenceProcessor::on_branch(const void* entry, const char* text) {
  resetText_(text);
  do_resetStatus_(text);
  do_branch(entry, text);
}

const void* TSequenceProcessor::process_setMessageCode_(u16 group, u16 index) {
  if (index > 0xFEFF || mControl == nullptr) {
    return nullptr;
  }
  if (!mControl->setMessageCode_inSequence_(this, group, index)) {
    return nullptr;
  }
  return mControl->getMessageEntry();
}

const void* TSequenceProcessor::process_onJump_(TSequenceProcessor* processor, u32 code) {
  return processor->process_setMessageCode_(static_cast<u16>(code >> 16), static_cast<u16>(code));
}

const void* TSequenceProcessor::process_onJump_limited_(TSequenceProcessor* processor, u32 index) {
  const TResource* resource = processor->mResource;
  if (resource == nullptr || !resource->hasGroupID()) {
    return nullptr;
  }
  return processor->process_setMessageCode_(resource->getGroupID(), static_cast<u16>(index));
}

const void* TSequenceProcessor::process_onBranch_(TSequenceProcessor* processor, u32 choice) {
  if (processor->mBranchTable == nullptr || choice >= processor->mBranchCount) {
    return nullptr;
  }
  const u32 code = be::read32(processor->mBranchTable + choice * 4);
  return processor->process_setMessageCode_(static_cast<u16>(code >> 16), static_cast<u16>(code));
}

const void* TSequenceProcessor::process_onBranch_limited_(TSequenceProcessor* processor, u32 choice) {
  const TResource* resource = processor->mResource;
  if (processor->mBranchTable == nullptr || choice >= processor->mBranchCount || resource == nullptr ||
      !resource->hasGroupID()) {
    return nullptr;
  }
  const u16 index = be::read16(processor->mBranchTable + choice * 2);
  return processor->process_setMessageCode_(resource->getGroupID(), index);
}

const char* TSequenceProcessor::process(const char* end) {
  if (mCurrent == nullptr) {
    return nullptr;
  }
  u32 budget = kProcessBudget;
  for (;;) {
    if (mStatus == STATUS_BRANCH) {
      const s32 result = on_branch_queryResult();
      if (result == -1) {
        return mCurrent;
      }
      if (result == -2) {
        mStatus = STATUS_RUNNING;
      } else if (result >= 0) {
        mStatus = STATUS_RUNNING;
        const u32 choice = static_cast<u32>(result);
        const void* target = choice < mBranchCount && mTarget != nullptr ? mTarget(this, choice) : nullptr;
        if (target != nullptr) {
          on_branch(target, mControl->getMessageText());
        }
      }
    }
    if (mStatus == STATUS_JUMP) {
      if (!on_jump_isReady()) {
        return mCurrent;
      }
      mStatus = STATUS_RUNNING;
      const void* target = mTarget != nullptr ? mTarget(this, mJumpCode) : nullptr;
      if (target != nullptr) {
        on_jump(target, mControl->getMessageText());
      }
    }
    if (mCurrent == end) {
      do_end_();
      do_end();
      return nullptr;
    }
    if (!on_isReady()) {
      return mCurrent;
    }
    if (budget-- == 0) {
      return mCurrent;
    }
    if (!process_character_()) {
      return nullptr;
    }
  }
}

TRenderingProcessor::~TRenderingProcessor() {}

void TRenderingProcessor::do_begin_(const void*, const char*) {}
void TRenderingProcessor::do_end_() {}

void TRenderingProcessor::do_tag_(u32 tagId, const void* data, u32 size) {
  const u32 group = (tagId >> 16) & 0xFF;
  const u32 type = tagId & 0xFFFF;
  if (group >= 0xF7 && group <= 0xFC) {
    return;
  }
  if (group == 0xFF && (type <= 3 || type == 6 || type == 7)) {
    return;
  }
  TProcessor::do_tag_(tagId, data, size);
}

void TRenderingProcessor::process(const char* end) {
  if (mCurrent == nullptr) {
    return;
  }
  u32 budget = kProcessBudget;
  while (mCurrent != end) {
    if (budget-- == 0) {
      return;
    }
    if (!process_character_()) {
      return;
    }
  }
  do_end_();
  do_end();
}

}  // namespace JMessage
