#include "Morvex/SComponent/c_request.h"

void cReq_Create(request_base_class* cell, u8 code) { cell->flag = static_cast<u8>(code * 4 + 1); }

void cReq_Command(request_base_class* cell, u8 code) { cell->flag = static_cast<u8>(code * 4 + 1); }

void cReq_Done(request_base_class* cell) { cell->flag = 2; }

s32 cReq_Is_Done(request_base_class* cell) {
  if ((cell->flag & 2) != 0) {
    cell->flag = static_cast<u8>(cell->flag & ~2);
    return 1;
  }
  return 0;
}
