#include "c/c_dylink.h"

#include <atomic>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRFileCache.h"
#include "f_op/f_op_scene_mng.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "zuzuvavi/log.hpp"

namespace c_dylink {

constexpr s16 kLogoScene = 9;

const zuzuvavi::Log Log("game");

// Written by the DVD thread, read by the main thread.
std::atomic<bool> initialized{false};
std::atomic<bool> firstSceneWanted{false};
mDoDvdThd_callback_c* initCommand = nullptr;

void* init_callback(void*) { return cDyl_InitCallback() ? reinterpret_cast<void*>(1) : nullptr; }

cPhs__Handler phase_table[] = {&cDylPhs::phase_01, &cDylPhs::phase_02, &cDylPhs::phase_03, nullptr};

}  // namespace c_dylink

BOOL cCc_Init() { return 1; }

BOOL cCc_Check() { return 1; }

BOOL cDyl_IsLinked() { return 1; }

s32 cDyl_VoruASync() { return 4; }

BOOL cDyl_Unlink() { return 0; }

BOOL cDyl_IsInitialized() { return c_dylink::initialized.load(std::memory_order_acquire) ? 1 : 0; }

void cDyl_InitAsync() { c_dylink::initCommand = mDoDvdThd_callback_c::create(&c_dylink::init_callback, nullptr); }

BOOL cDyl_InitCallback() {
  c_dylink::Log.info("[DIAG] cDyl_InitCallback: START");
  c_dylink::initialized.store(true, std::memory_order_release);
  c_dylink::firstSceneWanted.store(true, std::memory_order_release);
  return 1;
}

BOOL cDyl_FileFirstSceneRequest() {
  if (!c_dylink::firstSceneWanted.exchange(false, std::memory_order_acq_rel)) {
    return 0;
  }
  fopScnM_CreateReq(c_dylink::kLogoScene, 0x7FFF, 0, nullptr);
  c_dylink::Log.info("cDyl_InitCallback: fpcNm_LOGO_SCENE_e created, DONE");
  return 1;
}

BOOL cDyl_InitAsyncIsDone() {
  if (c_dylink::initCommand == nullptr) {
    return 1;
  }
  if (!c_dylink::initCommand->sync()) {
    return 0;
  }
  jkrDelete(c_dylink::initCommand);
  c_dylink::initCommand = nullptr;
  return 1;
}

s32 cDylPhs::phase_01(void*) { return cPhs_RES_NEXT; }

s32 cDylPhs::phase_02(void*) { return cPhs_RES_NEXT; }

s32 cDylPhs::phase_03(void*) { return cPhs_RES_WAIT; }

s32 cDylPhs::Voru(request_of_phase_process_class* phase, s16 name) {
  if (phase->index == 2) {
    return cPhs_RES_DONE;
  }
  s32 result;
  do {
    result = cPhs_Handler(phase, c_dylink::phase_table, &name);
  } while (result == cPhs_RES_NEXT);
  return result;
}

s32 cDylPhs::Unlink(request_of_phase_process_class* phase, s16) {
  if (phase->index == 2) {
    phase->index = 0;
  }
  return 0;
}

JKRArchive* DynamicModuleControl::sArchive = nullptr;
JKRFileCache* DynamicModuleControl::sFileCache = nullptr;
u32 DynamicModuleControl::sAllocBytes = 0;

bool DynamicModuleControl::initialize() {
  sFileCache = nullptr;
  sArchive = nullptr;
  sAllocBytes = 0;
  mountCallback();
  return true;
}

JKRArchive* DynamicModuleControl::mountCallback() {
  JKRHeap* heap = mDoExt_getArchiveHeap();
  sFileCache = JKRFileCache::mount("/rel/Final/Release", heap, nullptr);
  sArchive = JKRArchive::mount("RELS.arc", JKRArchive::MOUNT_COMP, heap, JKRArchive::MOUNT_DIRECTION_HEAD);
  if (sArchive == nullptr) {
    OSReport_Warning("マウント失敗ですが単にアーカイブを作ってないだけなら遅いだけです %s\n", "RELS.arc");
  }
  return sArchive;
}
