#include "Q4AudioLib/Q4FxLineMgr.h"

#include <cstring>

#include "JAudio2/JASDSPInterface.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRHeap.h"
#include "Q4AudioLib/Q4SceneMgr.h"
#include "zuzuvavi/log.hpp"

namespace q4_fx_line_mgr {

const zuzuvavi::Log fxLineLog("Q4FxLine");

// Frames of delay each line's buffer holds (160 bytes a frame).
constexpr u32 kLineFrames[4] = {64, 64, 120, 120};

u16 read_be16(const u8* at) { return static_cast<u16>((at[0] << 8) | at[1]); }

void read_line(const u8* at, Q4FxLineConfigSingle* out) {
  out->mixmode = at[0];
  out->send1 = at[1];
  out->send2 = at[2];
  out->feedback_frame = at[3];
  out->mix1 = read_be16(at + 4);
  out->mix2 = read_be16(at + 6);
  for (int i = 0; i < 8; ++i) {
    out->feedback_filter[i] = static_cast<s16>(read_be16(at + 8 + 2 * i));
  }
}

}  // namespace q4_fx_line_mgr

bool Q4FxLineMgr::readConfig(const void* data, u32 size, Q4FxLineConfig* out) {
  if (data == nullptr || size < kConfigBytes) {
    return false;
  }
  const u8* bytes = static_cast<const u8*>(data);
  q4_fx_line_mgr::read_line(bytes, &out->line[0]);
  q4_fx_line_mgr::read_line(bytes + kLineRecordBytes, &out->line[1]);
  return true;
}

void Q4FxLineMgr::initDataArc(JKRArchive* archive, JKRHeap* heap) {
  using q4_fx_line_mgr::fxLineLog;
  static constexpr u32 kBufferBytes[4] = {kBufferBytes01, kBufferBytes01, kBufferBytes23, kBufferBytes23};
  for (int line = 0; line < 4; ++line) {
    mLineBuffers[line] = static_cast<s16*>(JKRHeap::alloc(kBufferBytes[line], 32, heap));
  }
  u32 count = archive != nullptr ? archive->countResource() : 0;
  if (count > kMaxConfigs) {
    fxLineLog.warn("{} effect-line configurations; only the first {} are read", count, kMaxConfigs);
    count = kMaxConfigs;
  }
  mConfigCount = 0;
  mConfigs = count != 0 ? static_cast<Q4FxLineConfig*>(JKRHeap::alloc(sizeof(Q4FxLineConfig) * count, 4, heap))
                        : nullptr;
  if (mConfigs != nullptr) {
    std::memset(static_cast<void*>(mConfigs), 0, sizeof(Q4FxLineConfig) * count);
    const u32 entries = archive->getFileCount();
    for (u32 index = 0; index < entries && mConfigCount < count; ++index) {
      const JKRArchive::SDIFileEntry* entry = archive->findIdxResource(index);
      if (entry == nullptr || !entry->isFile()) {
        continue;
      }
      void* data = archive->getIdxResource(index);
      const u32 size = data != nullptr ? archive->getExpandedResSize(data) : 0;
      // A configuration that cannot be read keeps its number and leaves its lines off.
      if (!readConfig(data, size, &mConfigs[mConfigCount])) {
        fxLineLog.warn("effect-line configuration {} ({}) has {} bytes, not {}: lines off", mConfigCount,
                       archive->getName(entry->getNameOffset()), size, kConfigBytes);
      }
      if (data != nullptr) {
        archive->removeResource(data);
      }
      ++mConfigCount;
    }
  }
  setLineID(-1, false, false);
  setLineID(-1, true, false);
}

void Q4FxLineMgr::setLineID(s8 id, bool autoPair, bool forceOff) {
  if (id <= 0 || static_cast<u32>(id) >= mConfigCount) {
    id = 0;
  }
  mLineID = static_cast<u8>(id);
  if (mConfigCount == 0) {
    return;
  }
  setLine(&mConfigs[mLineID], autoPair, forceOff);
}

void Q4FxLineMgr::setLine(const Q4FxLineConfig* config, bool autoPair, bool forceOff) {
  const int first = autoPair ? 2 : 0;
  if (config == nullptr || mLineBuffers[first] == nullptr || mLineBuffers[first + 1] == nullptr) {
    return;
  }
  for (int side = 0; side < 2; ++side) {
    const int line = first + side;
    const Q4FxLineConfigSingle& single = config->line[side];
    JASDsp::FxlineConfig_ dsp{};
    dsp.mKind = single.mixmode;
    dsp.mSendBus0 = single.send1;
    dsp.mSendVolume0 = forceOff ? 0 : single.mix1;
    dsp.mSendBus1 = single.send2;
    dsp.mSendVolume1 = forceOff ? 0 : single.mix2;
    // The line's buffer holds only so many frames; more would run past it.
    const u32 frames = q4_fx_line_mgr::kLineFrames[line];
    dsp.mBufferCount = single.feedback_frame < frames ? single.feedback_frame : frames;
    std::memcpy(dsp.mFilter, single.feedback_filter, sizeof(dsp.mFilter));
    JASDsp::setFXLine(static_cast<u8>(line), mLineBuffers[line], &dsp);
  }
}

void Q4FxLineMgr::setFxForceOff(bool off) { setLineID(static_cast<s8>(mLineID), true, off); }

void Q4FxLineMgr::setUnderWaterFx(bool on) {
  if (on == mUnderWater) {
    return;
  }
  if (on) {
    setLineID(kSceneUnderWater, true, false);
  } else {
    Q4SceneMgr* scene = Q4SceneMgr::getInstance();
    setSceneFx(scene != nullptr ? scene->sceneNumber : 0xFFFFFFFF);
  }
  mUnderWater = on;
}

void Q4FxLineMgr::setSceneFx(u32 scene) {
  const Q4SceneMgr* manager = Q4SceneMgr::getInstance();
  if (manager != nullptr && manager->inDarkness != 0) {
    setLineID(kSceneDarkness, true, false);
    return;
  }
  const u8 room = manager != nullptr ? manager->roomNumber : 255;
  s8 id = -1;
  switch (scene) {
    case 5:
      id = 1;
      break;
    case 7: case 40: case 41: case 42: case 72: case 73: case 80:
      if (room == 2) {
        return;
      }
      id = 1;
      break;
    case 8: case 11: case 14: case 17: case 30:
      id = 10;
      break;
    case 16: case 46: case 47: case 48:
      if (room != 1) {
        return;
      }
      id = 3;
      break;
    case 33:
      id = 9;
      break;
    case 43: case 44: case 45: case 74:
      id = 2;
      break;
    case 49: case 50: case 51:
      id = 4;
      break;
    case 52: case 53: case 54: case 70:
      id = 5;
      break;
    case 55: case 56: case 57:
      id = 6;
      break;
    case 58: case 59: case 60:
      id = 7;
      break;
    case 66: case 67:
      id = 8;
      break;
    default:
      break;
  }
  setLineID(id, true, false);
}
