#include "JAudio2/JASAudioThread.h"

#include "JAudio2/JASProbe.h"
#include "narwick/os.h"
#include "narwick/os_message.h"

volatile int JASAudioThread::snIntCount = 0;

JASAudioThread::JASAudioThread(int stackSize, int messageCount, u32 priority)
    : JKRThread(static_cast<u32>(stackSize), messageCount, static_cast<int>(priority)),
      JASGlobalInstance<JASAudioThread>(true) {}

JASAudioThread::~JASAudioThread() = default;

void JASAudioThread::create(s32) { OSPanic(__FILE__, __LINE__, "JASAudioThread does not work on PC!"); }

void* JASAudioThread::run() { return nullptr; }

void JASAudioThread::stop() {
  OSJamMessage(getMesgQueue(), reinterpret_cast<OSMessage>(static_cast<uintptr_t>(2)), OS_MESSAGE_NOBLOCK);
}

void JASAudioThread::DMACallback() {
  JASProbe::stop(4);
  JASProbe::start(4, "UPDATE-DAC");
  if (JASAudioThread* thread = getInstance()) {
    OSSendMessage(thread->getMesgQueue(), reinterpret_cast<OSMessage>(static_cast<uintptr_t>(0)),
                  OS_MESSAGE_NOBLOCK);
  }
}

void JASAudioThread::DSPCallback(void*) {}
