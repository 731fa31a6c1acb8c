#include "f_op/f_op_kankyo_mng.h"

#include <cstring>

#include "Morvex/SComponent/c_malloc.h"
#include "d/d_com_inf_game.h"
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_fstcreate_req.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_manager.h"
#include "f_pc/f_pc_name.h"

namespace fop_kankyo_mng {
namespace {

fopKyM_prm_class* make_append(s32 param, const cXyz* pos, const cXyz* scale) {
  fopKyM_prm_class* append = fopKyM_CreateAppend();
  if (append == nullptr) {
    return nullptr;
  }
  if (pos != nullptr) {
    append->pos = *pos;
  }
  if (scale != nullptr) {
    append->scale = *scale;
  }
  append->param = param;
  return append;
}

}  // namespace
}  // namespace fop_kankyo_mng

fopKyM_prm_class* fopKyM_CreateAppend() {
  fopKyM_prm_class* append = static_cast<fopKyM_prm_class*>(cMl::memalignB(-4, sizeof(fopKyM_prm_class)));
  if (append == nullptr) {
    return nullptr;
  }
  std::memset(static_cast<void*>(append), 0, sizeof(fopKyM_prm_class));
  append->scale.set(1.0f, 1.0f, 1.0f);
  return append;
}

u32 fopKyM_Create(s16 name, stdCreateFunc postMethod, void* append) {
  return fpcSCtRq_Request(fpcLy_CurrentLayer(), name, postMethod, nullptr, append);
}

u32 fopKyM_create(s16 name, s32 param, const cXyz* pos, const cXyz* scale, stdCreateFunc postMethod) {
  fopKyM_prm_class* append = fop_kankyo_mng::make_append(param, pos, scale);
  if (append == nullptr) {
    return fpcM_ERROR_PROCESS_ID_e;
  }
  const u32 id = fopKyM_Create(name, postMethod, append);
  if (id == fpcM_ERROR_PROCESS_ID_e) {
    cMl::free(append);
  }
  return id;
}

base_process_class* fopKyM_fastCreate(s16 name, s32 param, const cXyz* pos, const cXyz* scale,
                                      stdCreateFunc postMethod) {
  fopKyM_prm_class* append = fop_kankyo_mng::make_append(param, pos, scale);
  if (append == nullptr) {
    return nullptr;
  }
  return fpcFCtRq_Request(fpcLy_CurrentLayer(), name, postMethod, nullptr, append);
}

s32 fopKyM_Delete(void* process) { return fpcM_Delete(process); }

s32 fopKyM_IsKy(void* process) { return fopKy_IsKankyo(process); }

u32 fopKyM_createWpillar(const cXyz* pos, f32 scale, s32 param) {
  const cXyz size(scale, scale, scale);
  return fopKyM_create(fpcNm_WPILLAR_e, param, pos, &size, nullptr);
}

u32 fopKyM_createMpillar(const cXyz* pos, f32 scale) {
  const cXyz size(scale, scale, scale);
  dComIfGp_particle_set(0, 0x8757, pos, nullptr, nullptr, &size, 0xFF);
  dComIfGp_particle_set(0, 0x8758, pos, nullptr, nullptr, &size, 0xFF);
  return fpcM_ERROR_PROCESS_ID_e;
}
