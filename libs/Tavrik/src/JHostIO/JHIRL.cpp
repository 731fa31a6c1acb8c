#include "JHostIO/JHIRL.h"

#include <algorithm>

#include "JKernel/JKRHeap.h"

namespace jhi_rl {

// Used while nothing else is set: the host's own comm buffers.
JHICommBufReader sHostReader;
JHICommBufWriter sHostWriter;

JHIMccContext sLowSpeed = {nullptr, nullptr};
JHIMccContext sHighSpeed = {nullptr, nullptr};

void start_context(JHIMccContext& context) {
  context.mReader->enablePort();
  context.mReader->init();
  context.mWriter->enablePort();
  context.mWriter->init();
}

// Readable bytes of the comm reader; all ones when its header does not load.
u32 comm_readable() {
  JHICommBufReader::Header* header = gsJHIrecvBuf->getHeader();
  if (header->load() != 0) {
    return 0xFFFFFFFF;
  }
  return static_cast<u32>(header->getReadableSize());
}

// Host to game: the channel's packets into the comm writer, what does not fit kept for later.
void pump_host_to_game() {
  if (tNowRead != 0) {
    const u32 free = static_cast<u32>(std::max(gsJHIsendBuf->writeBegin(), 0));
    if (free >= tNowRead) {
      gsJHIsendBuf->write(tReadBuf, static_cast<int>(tNowRead));
      gsJHIsendBuf->writeEnd();
      tNowRead = 0;
      tReadBuf = gsReadBuf;
    } else if (free > 0) {
      gsJHIsendBuf->write(tReadBuf, static_cast<int>(free));
      gsJHIsendBuf->writeEnd();
      tNowRead -= free;
      tReadBuf += free;
    }
    return;
  }
  JHIMccBufReader* reader = gMccContext.mReader;
  const u32 waiting = reader->available();
  if (waiting == 0) {
    return;
  }
  JHIReport("DEBUG: Narwick <- PC Data Available : Size:%d\n", static_cast<int>(waiting));
  reader->readBegin();
  const u32 n = reader->read(gsReadBuf);
  if (n == 0) {
    return;
  }
  reader->readEnd();
  const u32 free = static_cast<u32>(std::max(gsJHIsendBuf->writeBegin(), 0));
  if (n <= free) {
    gsJHIsendBuf->write(gsReadBuf, static_cast<int>(n));
    gsJHIsendBuf->writeEnd();
    return;
  }
  if (free > 0) {
    gsJHIsendBuf->write(gsReadBuf, static_cast<int>(free));
    gsJHIsendBuf->writeEnd();
  }
  tNowRead = n - free;
  tReadBuf = gsReadBuf + free;
}

// Game to host: the comm reader's bytes into the channel, what does not fit kept for later.
void pump_game_to_host() {
  JHIMccBufWriter* writer = gMccContext.mWriter;
  if (tNowWrite != 0) {
    const u32 free = writer->writeBegin();
    if (tNowWrite < free) {
      writer->write(tWriteBuf, tNowWrite);
      writer->writeEnd();
      tNowWrite = 0;
      tWriteBuf = gsWriteBuf;
    } else if (free > 0) {
      writer->write(tWriteBuf, free);
      writer->writeEnd();
      tNowWrite -= free;
      tWriteBuf += free;
    }
    return;
  }
  const u32 size = comm_readable();
  if (size == 0) {
    return;
  }
  JHIReport("DEBUG: Narwick -> PC Data Available : Size:%d\n", static_cast<int>(size));
  const u32 m = std::min(size, kJHIBufferSize);
  gsJHIrecvBuf->readBegin();
  const int got = gsJHIrecvBuf->read(gsWriteBuf, static_cast<int>(m));
  gsJHIrecvBuf->readEnd();
  if (got <= 0) {
    return;
  }
  const u32 count = static_cast<u32>(got);
  const u32 free = writer->writeBegin();
  if (count < free) {
    writer->write(gsWriteBuf, count);
    writer->writeEnd();
    return;
  }
  if (free > 0) {
    writer->write(gsWriteBuf, free);
    writer->writeEnd();
  }
  tNowWrite = count - free;
  tWriteBuf = gsWriteBuf + free;
}

}  // namespace jhi_rl

JHIMccContext gMccContext = {nullptr, nullptr};
u32 gsEnableHostio = 0;
u32 gsEnableInterface = 0;
u32 gsDataToRead = 0;
u8* gsReadBuf = nullptr;
u8* gsWriteBuf = nullptr;
JHICommBufReader* gsJHIrecvBuf = &jhi_rl::sHostReader;
JHICommBufWriter* gsJHIsendBuf = &jhi_rl::sHostWriter;
u32 tNowRead = 0;
u8* tReadBuf = nullptr;
u32 tNowWrite = 0;
u8* tWriteBuf = nullptr;
s32 ghHIO2 = -1;
s32 gExiDevice = -1;
bool data_8074bd04 = true;
bool data_8074d139 = false;
bool data_8074d138 = false;

void JHIReport(const char*, ...) {}
void JHIHalt(const char*, ...) {}

bool JOR_CHECKINTERFACE() { return gsEnableHostio != 0 && gsEnableInterface != 0; }

void JHISetBuffer(JHIContext* context) {
  gsJHIrecvBuf = context->mReader;
  gsJHIsendBuf = context->mWriter;
}

BOOL JHIhio2CallbackEnum(s32 device) {
  gExiDevice = device;
  return FALSE;
}

void JHIhio2DisconnectCallback(s32) { gExiDevice = -1; }

s32 JHIGetHIO2Handle() { return ghHIO2; }

bool JHINegotiateInterface(u32) { return false; }

bool JHIInitInterface() {
  while (data_8074bd04) {
    if (!gJHIDevice.hio2Init() || !gJHIDevice.hio2EnumDevices(&JHIhio2CallbackEnum)) {
      return false;
    }
    data_8074bd04 = false;
  }
  if (gExiDevice == -1) {
    return false;
  }
  if (data_8074d139) {
    gJHIDevice.hio2Close(ghHIO2);
    data_8074d139 = false;
  }
  ghHIO2 = gJHIDevice.hio2Open(gExiDevice, nullptr, &JHIhio2DisconnectCallback);
  if (ghHIO2 == -1) {
    return false;
  }
  data_8074d139 = true;
  return true;
}

JHIMccContext JHIGetLowSpeedContext() {
  if (jhi_rl::sLowSpeed.mReader == nullptr) {
    jhi_rl::sLowSpeed.mReader = new (JKR_HEAP_TOKEN) JHIMccBufReader(1, 2, 0);
    jhi_rl::sLowSpeed.mWriter = new (JKR_HEAP_TOKEN) JHIMccBufWriter(1, 2, 0);
  }
  return jhi_rl::sLowSpeed;
}

JHIMccContext JHIGetHiSpeedContext() {
  if (jhi_rl::sHighSpeed.mReader == nullptr) {
    jhi_rl::sHighSpeed.mReader = new (JKR_HEAP_TOKEN) JHIMccBufReader(1, 24, 0x6000);
    jhi_rl::sHighSpeed.mWriter = new (JKR_HEAP_TOKEN) JHIMccBufWriter(1, 24, 0x6000);
  }
  return jhi_rl::sHighSpeed;
}

int JHIInitMCC(JHIMccContext* context, bool* highSpeed) {
  const JHIMccContext high = JHIGetHiSpeedContext();
  const JHIMccContext low = JHIGetLowSpeedContext();
  if (!JHIInitInterface()) {
    *context = low;
    return 0;
  }
  data_8074d138 = false;
  jhi_rl::start_context(jhi_rl::sLowSpeed);
  if (highSpeed != nullptr) {
    *highSpeed = data_8074d138;
  }
  *context = data_8074d138 ? high : low;
  return 1;
}

bool JHIInit(u32 enable) {
  gsEnableHostio = enable;
  gsDataToRead = 0;
  gsEnableInterface = 1;
  if (enable == 0) {
    return false;
  }
  if (JHIInitMCC(&gMccContext, nullptr) == 0) {
    gsEnableInterface = 0;
  }
  if (gsReadBuf == nullptr) {
    gsReadBuf = static_cast<u8*>(operator new(kJHIBufferSize, JKR_HEAP_TOKEN, 32));
  }
  if (gsWriteBuf == nullptr) {
    gsWriteBuf = static_cast<u8*>(operator new(kJHIBufferSize, JKR_HEAP_TOKEN, 32));
  }
  if (gsReadBuf == nullptr || gsWriteBuf == nullptr) {
    gsEnableInterface = 0;
    return false;
  }
  tReadBuf = gsReadBuf;
  tWriteBuf = gsWriteBuf;
  return gsEnableInterface != 0 && gsEnableHostio != 0;
}

u32 JHIEventLoop() {
  if (gsEnableHostio == 0) {
    return 0;
  }
  if (gsEnableInterface != 0) {
    if (gMccContext.mReader == nullptr || gsReadBuf == nullptr) {
      return 0;
    }
    jhi_rl::pump_host_to_game();
    jhi_rl::pump_game_to_host();
    if (!gMccContext.mReader->isPort() || !gMccContext.mWriter->isPort()) {
      gsEnableInterface = 0;
    }
    return 0;
  }
  if (JHIInitInterface()) {
    gMccContext = JHINegotiateInterface(800) ? JHIGetHiSpeedContext() : JHIGetLowSpeedContext();
    jhi_rl::start_context(gMccContext);
    gsEnableInterface = 1;
  }
  return 0;
}
