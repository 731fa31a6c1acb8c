#pragma once
// The audio archive: "AA_<", then commands back to back (a four-character tag and its operands) up to
// ">_AA". The interpreter walks the commands inside the image and calls one operation per command.
#include "JAudio2/JAISoundID.h"
#include "narwick/types.h"

class JAUAudioArcInterpreter {
 public:
  // Bank tables take at most this many banks (bank numbers are 0 to 254).
  static constexpr u32 kMaxBankTableCount = 255;

  JAUAudioArcInterpreter() = default;
  virtual ~JAUAudioArcInterpreter() = default;
  JAUAudioArcInterpreter(const JAUAudioArcInterpreter&) = delete;
  JAUAudioArcInterpreter& operator=(const JAUAudioArcInterpreter&) = delete;

  // Reads the commands of an image of `size` bytes; whether the magic matched. Every operand stays inside
  // the image; a command whose data would leave it is skipped, one cut short ends the walk.
  bool parse(const void* image, u32 size);
  // One command; false at ">_AA", at an unknown tag refused by `readCommandMore`, or at the end.
  bool readCommand_();

  // Data handed on run to the end of the image unless the command gives their end.
  virtual void readWS(u32 number, const void* data, u32 size, u32 loadMask) = 0;
  virtual void readBNK(u32 waveBankNumber, const void* data, u32 size) = 0;
  virtual void readBSC(const void* data, u32 size) = 0;
  virtual void readBST(const void* data, u32 size) = 0;
  virtual void readBSTN(const void* data, u32 size) = 0;
  virtual void readBMS(JAISoundID id, const void* data, u32 size) = 0;
  virtual void readBMS_fromArchive(JAISoundID id) = 0;
  virtual void newVoiceBank(u32 waveBankNumber, u32 bankNumber) = 0;
  virtual void newDynamicSeqBlock(u32 size) = 0;
  virtual void readBSFT(const void* data, u32 size) = 0;
  virtual void readMaxSeCategory(int category, int maxActive, int maxInactive) = 0;
  virtual void beginBNKList(u32 id, u32 count) = 0;
  virtual void endBNKList() = 0;
  // Any other tag (big-endian); false ends reading.
  virtual bool readCommandMore(u32 tag);
  // A bank table still open at the end of the archive is not kept.
  virtual void dropBNKList() {}

 protected:
  // The operand at `offset` from the current tag; false when it lies past the end.
  bool readU32_(u32 offset, u32* value) const;
  // The bytes from `offset` to the end of the image; null when it lies outside.
  const void* dataAt_(u32 offset, u32* size) const;
  u32 getRemaining_() const { return mSize - mCursor; }
  // Past the operands of a command read by `readCommandMore`; false when they do not fit.
  bool advance_(u32 bytes) {
    if (bytes > getRemaining_()) {
      return false;
    }
    mCursor += bytes;
    return true;
  }
  const u8* getBase_() const { return mBase; }
  u32 getCursor_() const { return mCursor; }

  const u8* mBase = nullptr;
  u32 mSize = 0;
  u32 mCursor = 0;
  bool mBankListOpen = false;
};
