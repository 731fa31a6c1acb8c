#pragma once
// Start-up and pump of the host I/O voru: the channel contexts, the device set-up, and the step that moves
// bytes between the channel rings and the comm buffers.
#include "JHostIO/JHICommonMem.h"
#include "JHostIO/JHIMccBuf.h"
#include "narwick/types.h"

bool JHIInit(u32 enable);
// One pump step; 0.
u32 JHIEventLoop();
bool JOR_CHECKINTERFACE();
void JHISetBuffer(JHIContext* context);

bool JHIInitInterface();
// Whether the host offers the high-speed channel; never on this host.
bool JHINegotiateInterface(u32 timeout);
int JHIInitMCC(JHIMccContext* context, bool* highSpeed);
JHIMccContext JHIGetHiSpeedContext();
JHIMccContext JHIGetLowSpeedContext();
s32 JHIGetHIO2Handle();
BOOL JHIhio2CallbackEnum(s32 device);
void JHIhio2DisconnectCallback(s32 handle);
void JHIReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void JHIHalt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The voru's state, program-wide.
extern JHIMccContext gMccContext;
extern u32 gsEnableHostio;
extern u32 gsEnableInterface;
extern u32 gsDataToRead;
extern u8* gsReadBuf;
extern u8* gsWriteBuf;
extern JHICommBufReader* gsJHIrecvBuf;
extern JHICommBufWriter* gsJHIsendBuf;
extern u32 tNowRead;
extern u8* tReadBuf;
extern u32 tNowWrite;
extern u8* tWriteBuf;
extern s32 ghHIO2;
extern s32 gExiDevice;
extern bool data_8074bd04;  // the device set-up is still to do
extern bool data_8074d139;  // a handle is open
extern bool data_8074d138;  // the high-speed context was negotiated

constexpr u32 kJHIBufferSize = 0xC000;
