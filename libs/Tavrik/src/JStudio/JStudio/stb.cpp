#include "JStudio/stb.h"

#include <cstring>

#include "JStudio/jstudio-be.h"
#include "narwick/os.h"

namespace JStudio {
namespace stb {

namespace {

s32 stb_signExtend24(u32 value) { return static_cast<s32>(value << 8) >> 8; }

TObject* stb_objectOf(JGadget::TVoruListNode* node) {
  return static_cast<TObjectVoru*>(node)->mOwner;
}

}  // namespace

TObject::TObject(const data::TParse_TBlock_object& block)
    : mID(block.get_ID(), block.get_IDSize()), mType(block.get_type()), mFlags(block.get_flag()) {
  mVoru.mOwner = this;
  reset(block.getContent(), block.getContentEnd());
}

TObject::TObject(const void* id, u32 idSize, const void* sequence, const void* sequenceEnd) : mID(id, idSize) {
  mVoru.mOwner = this;
  reset(sequence, sequenceEnd);
}

TObject::~TObject() {}

void TObject::reset(const void* sequence, const void* sequenceEnd) {
  mBegun = false;
  mNext = sequence;
  mCurrent = nullptr;
  mSequence = sequence;
  mSequenceEnd = sequenceEnd;
  mWait = 0;
  mStatus = STATUS_STILL;
}

void TObject::setFlag_operation(u8 operation, u16 mask) {
  switch (operation) {
    case 1:
      mFlags |= mask;
      break;
    case 2:
      mFlags &= mask;
      break;
    case 3:
      mFlags ^= mask;
      break;
    default:
      break;
  }
}

const char* TObject::toString_status(u32 status) {
  switch (status) {
    case STATUS_STILL:
      return "still";
    case STATUS_END:
      return "end";
    case STATUS_WAIT:
      return "wait";
    case STATUS_SUSPEND:
      return "suspend";
    case STATUS_INACTIVE:
      return "inactive";
    default:
      return "(undefined)";
  }
}

void TObject::endSequence_(const char* why) {
  OSReport_Warning("JStudio: sequence ended: %s\n", why);
  mNext = nullptr;
  mWait = 0;
}

const void* TObject::jumpTarget_(s32 offset) const {
  const u8* target = static_cast<const u8*>(mCurrent) + offset;
  if (mSequenceEnd == nullptr) {
    return target;
  }
  const u8* begin = static_cast<const u8*>(mSequence);
  if (target < begin || !be::fits(target, 4, mSequenceEnd)) {
    return nullptr;
  }
  return target;
}

bool TObject::forward(u32 frames) {
  bool waitEnded = false;
  u32 commands = 0;
  for (;;) {
    if ((mFlags & 0x8000) != 0) {
      if (mStatus == STATUS_WAIT || mStatus == STATUS_SUSPEND) {
        mStatus = STATUS_INACTIVE;
        if (mBegun) {
          do_end();
        }
      }
      return true;
    }
    if (mStatus == STATUS_INACTIVE) {
      do_begin();
      mStatus = STATUS_WAIT;
    }
    if ((mControl != nullptr && mControl->getSuspend() > 0) || mSuspend > 0) {
      if (mBegun) {
        mStatus = STATUS_SUSPEND;
        do_wait(frames);
      }
      return true;
    }
    for (;;) {
      mCurrent = mNext;
      if (mCurrent == nullptr) {
        if (mBegun) {
          if (!waitEnded) {
            do_wait(0);
          }
          mBegun = false;
          mStatus = STATUS_END;
          do_end();
        } else {
          mStatus = STATUS_END;
        }
        return false;
      }
      if (!mBegun) {
        mBegun = true;
        do_begin();
      }
      mStatus = STATUS_WAIT;
      if (mWait == 0) {
        if (++commands > scuCommandLimit) {
          endSequence_("too many commands without a wait");
          continue;
        }
        process_sequence_();
      }
      if (mWait == 0) {
        break;
      }
      if (frames < mWait) {
        mWait -= frames;
        do_wait(frames);
        return true;
      }
      const u32 wait = mWait;
      mWait = 0;
      do_wait(wait);
      frames -= wait;
      waitEnded = true;
    }
  }
}

void TObject::process_sequence_() {
  const void* end = mSequenceEnd != nullptr ? mSequenceEnd : static_cast<const u8*>(mCurrent) + 0x7FFFFFFF;
  data::TSequenceData command;
  if (!data::TParse_TSequence(mCurrent, end).getData(&command)) {
    endSequence_("command past the end of its block");
    return;
  }
  mNext = command.next;
  switch (command.type) {
    case 1:
      setFlag_operation(static_cast<u8>(command.value >> 16), static_cast<u16>(command.value));
      break;
    case 2:
      mWait = command.value;
      break;
    case 3: {
      const void* target = jumpTarget_(stb_signExtend24(command.value));
      if (target == nullptr) {
        endSequence_("jump outside its block");
      } else {
        mNext = target;
      }
      break;
    }
    case 4:
      mSuspend += stb_signExtend24(command.value);
      break;
    case 0x80: {
      const u8* paragraphEnd = static_cast<const u8*>(command.content) + command.value;
      const void* at = command.content;
      while (at != nullptr && at < paragraphEnd) {
        data::TParagraphData paragraph;
        if (!data::TParse_TParagraph(at, paragraphEnd).getData(&paragraph)) {
          endSequence_("paragraph past the end of its command");
          return;
        }
        if (paragraph.type >= 0x100) {
          do_paragraph(paragraph.type, paragraph.content, paragraph.size);
        } else {
          process_paragraph_reserved_(paragraph.type, paragraph.content, paragraph.size);
        }
        at = paragraph.next;
      }
      break;
    }
    default:
      break;
  }
}

void TObject::process_paragraph_reserved_(u32 type, const void* content, u32 size) {
  const u8* p = static_cast<const u8*>(content);
  switch (type) {
    case 1:
      if (size >= 4) {
        setFlag_operation(p[1], be::read16(p + 2));
      }
      break;
    case 2:
      if (size >= 4) {
        mWait = be::read32(p);
      }
      break;
    case 3:
      if (size >= 4) {
        const void* target = jumpTarget_(be::readS32(p));
        if (target == nullptr) {
          endSequence_("jump outside its block");
        } else {
          mNext = target;
        }
      }
      break;
    case 0x80:
      do_data(nullptr, 0, content, size);
      break;
    case 0x81: {
      if (size < 4) {
        break;
      }
      const u32 idSize = be::read16(p + 2);
      const u32 skip = 4 + be::align4(idSize);
      if (skip > size) {
        break;
      }
      do_data(idSize == 0 ? nullptr : p + 4, idSize, p + skip, size - skip);
      break;
    }
    default:
      break;
  }
}

TObject_control::TObject_control(const void* id, u32 idSize) : TObject(id, idSize, nullptr, nullptr) {
  setType_(0xFFFFFFFF);
}

TFactory::~TFactory() {}
TObject* TFactory::create(const data::TParse_TBlock_object& /*block*/) { return nullptr; }
void TFactory::destroy(TObject* object) { delete object; }

TControl::TControl() : mObjectControl(nullptr, 0) { mObjectControl.setControl_(this); }

TControl::~TControl() {}

void TControl::appendObject(TObject* object) {
  object->setControl_(this);
  mObjects.Insert(mObjects.end(), &object->mVoru);
}

void TControl::removeObject(TObject* object) {
  object->setControl_(nullptr);
  mObjects.Erase(&object->mVoru);
}

void TControl::destroyObject(TObject* object) {
  removeObject(object);
  if (mFactory != nullptr) {
    mFactory->destroy(object);
  } else {
    delete object;
  }
}

void TControl::destroyObject_all() {
  while (!mObjects.empty()) {
    destroyObject(stb_objectOf(mObjects.mSentinel.mPrev));
  }
}

TObject* TControl::getObject(const void* id, u32 idSize) {
  const object::TIDData wanted(id, idSize);
  for (JGadget::TVoruListNode* node = mObjects.begin(); node != mObjects.end(); node = node->mNext) {
    TObject* object = stb_objectOf(node);
    if (object::TIDData::isEqual(object->getIDData(), wanted)) {
      return object;
    }
  }
  return nullptr;
}

void TControl::reset() {
  mStatus = 0;
  mObjectControl.reset(nullptr);
  for (JGadget::TVoruListNode* node = mObjects.begin(); node != mObjects.end(); node = node->mNext) {
    stb_objectOf(node)->reset(nullptr);
  }
}

bool TControl::forward(u32 frames) {
  mSuspend = mObjectControl.getSuspend();
  bool alive = mObjectControl.forward(frames);
  u32 all = 0xF;
  u32 any = 0;
  for (JGadget::TVoruListNode* node = mObjects.begin(); node != mObjects.end();) {
    TObject* object = stb_objectOf(node);
    node = node->mNext;
    alive = object->forward(frames) || alive;
    all &= object->getStatus();
    any |= object->getStatus();
  }
  mStatus = (all & 0xFFFF) | (any << 16);
  return alive;
}

TParse::~TParse() {}

bool TParse::parseHeader_next(const void** data, u32* blockCount, u32 flags) {
  const u8* header = static_cast<const u8*>(*data);
  if (!isInside(header, 32)) {
    return false;
  }
  *data = header + 32;
  *blockCount = be::read32(header + 12);
  if (getDataEnd() != nullptr) {
    const u32 room = static_cast<u32>(static_cast<const u8*>(getDataEnd()) - (header + 32));
    if (*blockCount > room / 8) {
      *blockCount = 0;
      return false;
    }
  }
  const u16 version = be::read16(header + 6);
  if (std::memcmp(header, "STB\0", 4) != 0 || header[4] != 0xFE || header[5] != 0xFF || version < 1 ||
      version > 3) {
    return false;
  }
  return parseHeader(header, flags);
}

bool TParse::parseBlock_next(const void** data, u32* blockSize, u32 flags) {
  const u8* block = static_cast<const u8*>(*data);
  if (!isInside(block, 8)) {
    return false;
  }
  const u32 size = be::read32(block);
  *blockSize = size;
  if (size < 8 || !isInside(block, size)) {
    return false;
  }
  *data = block + size;
  return parseBlock_block(block, size, flags);
}

bool TParse::parseHeader(const void* /*header*/, u32 /*flags*/) { return true; }

bool TParse::parseBlock_block(const void* block, u32 size, u32 flags) {
  const data::TParse_TBlock_object object(block, size);
  if (!object.isValid()) {
    return false;
  }
  return parseBlock_object(object, flags);
}

bool TParse::parseBlock_object(const data::TParse_TBlock_object& block, u32 flags) {
  if (block.get_type() == 0xFFFFFFFF) {
    mControl->referObject_control().reset(block.getContent(), block.getContentEnd());
    return true;
  }
  if ((flags & 0x10) != 0) {
    TObject* existing = mControl->getObject(block.get_ID(), block.get_IDSize());
    if (existing != nullptr) {
      existing->reset(block.getContent(), block.getContentEnd());
      return true;
    }
  }
  if ((flags & 0x20) != 0) {
    return true;
  }
  TFactory* factory = mControl->getFactory();
  if (factory == nullptr) {
    return false;
  }
  TObject* object = factory->create(block);
  if (object == nullptr) {
    return (flags & 0x40) != 0;
  }
  mControl->appendObject(object);
  return true;
}

}  // namespace stb
}  // namespace JStudio
