#include "f_pc/f_pc_name.h"

const process_name_record procNames[792] = {
#define FPC_NAME(id, NAME) {id, "fpcNm_" #NAME "_e"},
#include "f_pc/f_pc_name_list.inc"
#undef FPC_NAME
};

const char* getProcName(s16 name) {
  for (const process_name_record& record : procNames) {
    if (record.id == name) {
      return record.name;
    }
  }
  return nullptr;
}
