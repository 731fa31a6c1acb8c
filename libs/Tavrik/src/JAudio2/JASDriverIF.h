#pragma once
// The engine's clock and its link to the output: rate and frame sizes, the sub-frame update, the callback
// lists, the external mix callback, the output mode and the mixer levels.
#include <atomic>

#include "JAudio2/JASCallbackMgr.h"
#include "narwick/types.h"

typedef u32 JASOutputRate;

enum JASMixMode {
  MIX_MODE_MONO = 0,
  MIX_MODE_MONO_WIDE = 1,
  MIX_MODE_EXTRA = 2,
  MIX_MODE_INTERLEAVE = 3,
};

typedef s16* (*JASMixCallback)(s32 samples);

// The host's audio output setting (0 stereo, 1 mono, 2 surround), supplied by the host layer.
int JASHostOutputModeSetting();

class JASDriver {
 public:
  // Samples per sub-frame.
  static constexpr u32 kSubFrameSamples = 80;

  static void setOutputRate(JASOutputRate rate);
  static float getDacRate() { return sDacRate; }
  static u32 getSubFrames() { return sSubFrames; }
  static u32 getFrameSamples() { return sSubFrames * kSubFrameSamples; }
  static u32 getDacSize() { return sSubFrames * kSubFrameSamples * 2; }
  static u32 getSubFrameCounter() { return sSubFrameCounter.load(std::memory_order_acquire); }

  static u16 getChannelLevel_dsp() { return MAX_MIXERLEVEL; }
  static float getChannelLevel() { return MAX_MIXERLEVEL / 16383.5f; }
  static void setDSPLevel(float level);
  static float getDSPLevel();

  // From the host's output setting every time: 0 mono, 1 stereo, 2 surround.
  static u32 getOutputMode();
  // Only recorded; the host setting stays the one source.
  static void setOutputMode(u32 mode);

  static bool registerDspSyncCallback(JASCallbackMgr::Callback fn, void* argument);
  static bool registerSubFrameCallback(JASCallbackMgr::Callback fn, void* argument);
  static int rejectCallback(JASCallbackMgr::Callback fn, void* argument);
  static void DSPSyncCallback();
  static void subframeCallback();
  static void updateDacCallback();
  static void registerMixCallback(JASMixCallback callback, JASMixMode mode);

  // One sub-frame of the engine; the caller holds the audio lock.
  static void updateDSP();
  // Yields until the sub-frame counter moves.
  static void waitSubFrame();

  static const u16 MAX_MIXERLEVEL = 12000;

  static JASOutputRate sOutputRate;
  static float sDacRate;
  static u32 sSubFrames;
  static std::atomic<u32> sSubFrameCounter;
  static u32 JAS_SYSTEM_OUTPUT_MODE;
  static JASMixCallback extMixCallback;
  static JASMixMode sMixMode;
  static JASCallbackMgr sDspSyncCallback;
  static JASCallbackMgr sSubFrameCallback;
  static JASCallbackMgr sUpdateDacCallback;
};
