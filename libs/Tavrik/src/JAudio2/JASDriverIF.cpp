// Levels, output mode and callback lists of the audio driver.
#include "JAudio2/JASDriverIF.h"

#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASCriticalSection.h"

u32 JASDriver::JAS_SYSTEM_OUTPUT_MODE = 1;
JASMixCallback JASDriver::extMixCallback = nullptr;
JASMixMode JASDriver::sMixMode = MIX_MODE_MONO;
JASCallbackMgr JASDriver::sDspSyncCallback;
JASCallbackMgr JASDriver::sSubFrameCallback;
JASCallbackMgr JASDriver::sUpdateDacCallback;

void JASDriver::setDSPLevel(float level) { JASDsp::setDSPMixerLevel(level); }

float JASDriver::getDSPLevel() { return JASDsp::getDSPMixerLevel(); }

u32 JASDriver::getOutputMode() {
  switch (JASHostOutputModeSetting()) {
    case 1:
      return 0;
    case 2:
      return 2;
    default:
      return 1;
  }
}

void JASDriver::setOutputMode(u32 mode) { JAS_SYSTEM_OUTPUT_MODE = mode; }

bool JASDriver::registerDspSyncCallback(JASCallbackMgr::Callback fn, void* argument) {
  return sDspSyncCallback.regist(fn, argument);
}

bool JASDriver::registerSubFrameCallback(JASCallbackMgr::Callback fn, void* argument) {
  return sSubFrameCallback.regist(fn, argument);
}

int JASDriver::rejectCallback(JASCallbackMgr::Callback fn, void* argument) {
  return sDspSyncCallback.reject(fn, argument) + sSubFrameCallback.reject(fn, argument) +
         sUpdateDacCallback.reject(fn, argument);
}

void JASDriver::DSPSyncCallback() { sDspSyncCallback.callback(); }

void JASDriver::subframeCallback() { sSubFrameCallback.callback(); }

void JASDriver::updateDacCallback() { sUpdateDacCallback.callback(); }

void JASDriver::registerMixCallback(JASMixCallback callback, JASMixMode mode) {
  JASCriticalSection section;
  extMixCallback = callback;
  sMixMode = mode;
}
