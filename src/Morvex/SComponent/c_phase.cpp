#include "Morvex/SComponent/c_phase.h"

void cPhs_Set(request_of_phase_process_class* phase, cPhs__Handler* table) {
  phase->table = table;
  phase->index = 0;
}

void cPhs_Reset(request_of_phase_process_class* phase) { phase->index = 0; }

void cPhs_UnCompleate(request_of_phase_process_class* phase) {
  phase->table = nullptr;
  phase->index = 0;
}

s32 cPhs_Compleate(request_of_phase_process_class* phase) {
  phase->table = nullptr;
  return cPhs_RES_DONE;
}

s32 cPhs_Next(request_of_phase_process_class* phase) {
  if (phase->table == nullptr) {
    return cPhs_RES_DONE;
  }
  ++phase->index;
  if (phase->table[phase->index] != nullptr) {
    return cPhs_RES_ADVANCE;
  }
  return cPhs_Compleate(phase);
}

s32 cPhs_Do(request_of_phase_process_class* phase, void* object) {
  if (phase->table == nullptr) {
    return cPhs_Compleate(phase);
  }
  const s32 result = phase->table[phase->index](object);
  switch (result) {
    case cPhs_RES_ADVANCE:
      return cPhs_Next(phase);
    case cPhs_RES_NEXT:
      return cPhs_Next(phase) == cPhs_RES_ADVANCE ? cPhs_RES_NEXT : cPhs_RES_DONE;
    case cPhs_RES_STOP:
      cPhs_UnCompleate(phase);
      return cPhs_RES_STOP;
    case cPhs_RES_FAIL:
      cPhs_UnCompleate(phase);
      return cPhs_RES_FAIL;
    case cPhs_RES_DONE:
      return cPhs_Compleate(phase);
    default:
      return result;
  }
}

s32 cPhs_Handler(request_of_phase_process_class* phase, cPhs__Handler* table, void* object) {
  phase->table = table;
  return cPhs_Do(phase, object);
}
