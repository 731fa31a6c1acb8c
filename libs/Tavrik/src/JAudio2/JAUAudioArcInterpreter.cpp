#include "JAudio2/JAUAudioArcInterpreter.h"

#include <cstring>

#include "JAudio2/JASReport.h"

namespace jau_audio_arc_interpreter {

constexpr u32 tag(const char (&name)[5]) {
  return (static_cast<u32>(static_cast<u8>(name[0])) << 24) | (static_cast<u32>(static_cast<u8>(name[1])) << 16) |
         (static_cast<u32>(static_cast<u8>(name[2])) << 8) | static_cast<u8>(name[3]);
}

}  // namespace jau_audio_arc_interpreter

bool JAUAudioArcInterpreter::readCommandMore(u32) { return false; }

bool JAUAudioArcInterpreter::readU32_(u32 offset, u32* value) const {
  if (offset > getRemaining_() || getRemaining_() - offset < 4) {
    return false;
  }
  const u8* bytes = mBase + mCursor + offset;
  *value = (static_cast<u32>(bytes[0]) << 24) | (static_cast<u32>(bytes[1]) << 16) |
           (static_cast<u32>(bytes[2]) << 8) | bytes[3];
  return true;
}

const void* JAUAudioArcInterpreter::dataAt_(u32 offset, u32* size) const {
  if (offset >= mSize) {
    *size = 0;
    return nullptr;
  }
  *size = mSize - offset;
  return mBase + offset;
}

bool JAUAudioArcInterpreter::parse(const void* image, u32 size) {
  mBase = static_cast<const u8*>(image);
  mSize = mBase != nullptr ? size : 0;
  mCursor = 0;
  mBankListOpen = false;
  if (mSize < 4 || std::memcmp(mBase, "AA_<", 4) != 0) {
    return false;
  }
  mCursor = 4;
  while (readCommand_()) {
  }
  if (mBankListOpen) {
    JASReport("audio archive: a bank table without its end is dropped\n");
    mBankListOpen = false;
    dropBNKList();
  }
  return true;
}

bool JAUAudioArcInterpreter::readCommand_() {
  using jau_audio_arc_interpreter::tag;
  u32 command = 0;
  if (!readU32_(0, &command)) {
    return false;
  }
  // Operand sizes by tag; the walk ends when a command is cut short by the end of the image.
  auto need = [this](u32 bytes) { return getRemaining_() >= bytes; };
  u32 a = 0;
  u32 b = 0;
  u32 c = 0;
  switch (command) {
    case tag("ws  "): {
      if (!need(16)) return false;
      readU32_(4, &a);
      readU32_(8, &b);
      readU32_(12, &c);
      u32 size = 0;
      if (const void* data = dataAt_(b, &size)) {
        readWS(a, data, size, c);
      }
      mCursor += 16;
      return true;
    }
    case tag("bnk "): {
      if (!need(12)) return false;
      readU32_(4, &a);
      readU32_(8, &b);
      u32 size = 0;
      if (const void* data = dataAt_(b, &size)) {
        readBNK(a, data, size);
      }
      mCursor += 12;
      return true;
    }
    case tag("bl_<"): {
      if (!need(12)) return false;
      readU32_(4, &a);
      readU32_(8, &b);
      beginBNKList(a, b < kMaxBankTableCount ? b : kMaxBankTableCount);
      mBankListOpen = true;
      mCursor += 12;
      return true;
    }
    case tag(">_bl"):
      if (mBankListOpen) {
        endBNKList();
        mBankListOpen = false;
      }
      mCursor += 4;
      return true;
    case tag("vbnk"):
      if (!need(12)) return false;
      readU32_(4, &a);
      readU32_(8, &b);
      newVoiceBank(a, b);
      mCursor += 12;
      return true;
    case tag("bsc "):
    case tag("bst "):
    case tag("bstn"): {
      if (!need(12)) return false;
      readU32_(4, &a);
      readU32_(8, &b);
      if (a <= b && b <= mSize && a < mSize) {
        const void* data = mBase + a;
        const u32 size = b - a;
        if (command == tag("bsc ")) {
          readBSC(data, size);
        } else if (command == tag("bst ")) {
          readBST(data, size);
        } else {
          readBSTN(data, size);
        }
      }
      mCursor += 12;
      return true;
    }
    case tag("bsft"): {
      if (!need(8)) return false;
      readU32_(4, &a);
      u32 size = 0;
      if (const void* data = dataAt_(a, &size)) {
        readBSFT(data, size);
      }
      mCursor += 8;
      return true;
    }
    case tag("bms "): {
      if (!need(16)) return false;
      readU32_(4, &a);
      readU32_(8, &b);
      readU32_(12, &c);
      if (b <= c && c <= mSize && b < mSize) {
        readBMS(JAISoundID(a), mBase + b, c - b);
      }
      mCursor += 16;
      return true;
    }
    case tag("bmsa"):
      if (!need(8)) return false;
      readU32_(4, &a);
      readBMS_fromArchive(JAISoundID(a));
      mCursor += 8;
      return true;
    case tag("dsqb"):
      if (!need(8)) return false;
      readU32_(4, &a);
      newDynamicSeqBlock(a);
      mCursor += 8;
      return true;
    case tag("sect"): {
      if (!need(8)) return false;
      const u8* operands = mBase + mCursor + 4;
      if (operands[1] <= 15) {
        readMaxSeCategory(operands[1], operands[2], operands[3]);
      }
      mCursor += 8;
      return true;
    }
    case tag(">_AA"):
      return false;
    default: {
      // The reader of the tag moves the cursor past its operands.
      const u32 before = mCursor;
      if (!readCommandMore(command)) {
        return false;
      }
      return mCursor != before;
    }
  }
}
