#include "Q4AudioLib/Q4SoundObj.h"

#include "JAudio2/JASGlobalInstance.h"
#include "Q4AudioLib/Q4SoundStarter.h"

namespace q4_sound_obj {

constexpr u32 kHeaderSize = 8;
constexpr u32 kEntrySize = 32;

u32 read_be32(const u8* p) {
  return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 | static_cast<u32>(p[2]) << 8 | p[3];
}

f32 read_bef32(const u8* p) {
  const u32 bits = read_be32(p);
  f32 value;
  __builtin_memcpy(&value, &bits, sizeof(value));
  return value;
}

const u8* entry(const void* table, s32 index) {
  return static_cast<const u8*>(table) + kHeaderSize + static_cast<u32>(index) * kEntrySize;
}

}  // namespace q4_sound_obj

Q4SoundObjBase::Q4SoundObjBase() : mSoundStarter(JASGlobalInstance<Q4SoundStarter>::getInstance()) {}

Q4SoundObjBase::~Q4SoundObjBase() { deleteObject(); }

void Q4SoundObjBase::framework(u32 port, s8 reverb) {
  if (mActive != 1) {
    return;
  }
  mDefaultPort = static_cast<u16>(port);
  mDefaultReverb = static_cast<u8>(reverb);
}

void Q4SoundObjBase::dispose() { mActive = 0; }

bool Q4SoundObjBase::stopOK(Q4SoundHandlePool*) { return true; }

void Q4SoundObjBase::init(Vec* position, u32 budget) {
  initHandlesPool(static_cast<u8>(budget));
  mPosition = position;
  mActive = 1;
}

Q4SoundHandlePool* Q4SoundObjBase::startSound(JAISoundID, u32, s8) { return nullptr; }

Q4SoundHandlePool* Q4SoundObjBase::startLevelSound(JAISoundID, u32, s8) { return nullptr; }

void Q4SoundObjBase::deleteObject() {
  dispose();
  deleteHandlesPool();
}

u16 Q4SoundObjAnime::getSoundNum(const void* table) {
  const u8* p = static_cast<const u8*>(table);
  return static_cast<u16>(p[0] << 8 | p[1]);
}

f32 Q4SoundObjAnime::getStartFrame(const void* table, s32 index) {
  return q4_sound_obj::read_bef32(q4_sound_obj::entry(table, index) + 4);
}

f32 Q4SoundObjAnime::getEndFrame(const void* table, s32 index) {
  return q4_sound_obj::read_bef32(q4_sound_obj::entry(table, index) + 8);
}

u32 Q4SoundObjAnime::getFlags(const void* table, s32 index) {
  return q4_sound_obj::read_be32(q4_sound_obj::entry(table, index) + 16);
}

s32 Q4SoundObjAnime::findIndex(f32 frame, bool after) const {
  const s32 count = getSoundNum(mAnime);
  for (s32 i = 0; i < count; ++i) {
    const f32 start = getStartFrame(mAnime, i);
    if (after ? start > frame : start >= frame) {
      return i;
    }
  }
  return count;
}

void Q4SoundObjAnime::initAnime(const void* table, bool forward, f32 loopFrame, f32 frame) {
  mAnime = table;
  if (table == nullptr) {
    return;
  }
  mReverse = forward ? 0 : 1;
  mLoopCount = 0;
  mLoopStartFrame = forward ? loopFrame : 0.0f;
  mLoopEndFrame = forward ? 0.0f : loopFrame;
  mStartIndex = findIndex(mLoopStartFrame, false);
  mEndIndex = findIndex(mLoopEndFrame, true);
  mPrevFrame = frame;
  mCurrentIndex = findIndex(frame, false);
  if (mReverse != 0 && mCurrentIndex > 0) {
    --mCurrentIndex;
  }
}

bool Q4SoundObjAnime::isDue(s32 index, f32 frame) const {
  const f32 start = getStartFrame(mAnime, index);
  if ((getFlags(mAnime, index) & 0x40) != 0) {
    const f32 end = getEndFrame(mAnime, index);
    if (start == end) {
      return true;
    }
    return start < end ? (start <= frame && frame < end) : (end <= frame && frame < start);
  }
  return mReverse == 0 ? frame >= start : frame <= start;
}

void Q4SoundObjAnime::updateAnime(f32 frame, f32) {
  if (mAnime == nullptr) {
    return;
  }
  const s32 count = getSoundNum(mAnime);
  if (count == 0) {
    return;
  }
  if (mReverse == 0) {
    if (frame < mPrevFrame) {
      if (mLoopCount < 65535) {
        ++mLoopCount;
      }
      mCurrentIndex = mStartIndex;
      mPrevFrame = frame;
    }
    while (mCurrentIndex < count && isDue(mCurrentIndex, frame)) {
      ++mCurrentIndex;
    }
  } else {
    if (frame > mPrevFrame) {
      if (mLoopCount < 65535) {
        ++mLoopCount;
      }
      mCurrentIndex = mEndIndex - 1;
      mPrevFrame = frame;
    }
    while (mCurrentIndex >= 0 && mCurrentIndex < count && isDue(mCurrentIndex, frame)) {
      --mCurrentIndex;
    }
  }
  mPrevFrame = frame;
}
