#pragma once
// A one-byte command/acknowledge cell: bit 0 command pending, bit 1 done, bits 2-7 the command.
#include "narwick/types.h"

struct request_base_class {
  u8 flag;
};

void cReq_Create(request_base_class* cell, u8 code);
void cReq_Command(request_base_class* cell, u8 code);
void cReq_Done(request_base_class* cell);
// The done bit is consumed by the first reader.
s32 cReq_Is_Done(request_base_class* cell);
