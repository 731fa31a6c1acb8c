// Rate, sizes and the sub-frame update of the audio driver.
#include "JAudio2/JASChannel.h"
#include "JAudio2/JASDSPChannel.h"
#include "JAudio2/JASDSPInterface.h"
#include "JAudio2/JASDriverIF.h"
#include "JAudio2/JASLfo.h"
#include "JAudio2/JASCmdStack.h"
#include "JAudio2/JASProbe.h"
#include "narwick/os_thread.h"

JASOutputRate JASDriver::sOutputRate = 0;
float JASDriver::sDacRate = 32000.0f;
u32 JASDriver::sSubFrames = 7;
std::atomic<u32> JASDriver::sSubFrameCounter{0};

void JASDriver::setOutputRate(JASOutputRate rate) {
  sOutputRate = rate;
  if (rate == 0) {
    sDacRate = 32000.0f;
    sSubFrames = 7;
  } else {
    sDacRate = 48000.0f;
    sSubFrames = 10;
  }
}

void JASDriver::updateDSP() {
  JASProbe::start(3, "SFR-UPDATE");
  JASDsp::invalChannelAll();
  JASPortCmd::execAllCommand();
  DSPSyncCallback();
  JASChannel::receiveBankDisposeMsg();
  JASDSPChannel::updateAll();
  subframeCallback();
  JASLfo::updateFreeRun(32028.5f / sDacRate);
  JASProbe::stop(3);
  sSubFrameCounter.fetch_add(1, std::memory_order_acq_rel);
}

void JASDriver::waitSubFrame() {
  const u32 start = getSubFrameCounter();
  while (getSubFrameCounter() == start) {
    OSYieldThread();
  }
}
