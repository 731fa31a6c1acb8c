// Actor heaps (a solid heap per actor, found by estimate or the largest free block and trimmed) and
// the view culling of actor volumes.
#include <cstdint>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphBase/J3DSys.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRSolidHeap.h"
#include "d/d_com_inf_game.h"
#include "d/d_debug_viewer.h"
#include "f_op/f_op_actor_mng.h"
#include "f_pc/f_pc_name.h"
#include "m_Do/m_Do_ext_heap.h"
#include "m_Do/m_Do_lib.h"
#include "narwick/mtx.h"
#include "narwick/os.h"

namespace fopAcM {
u8 HeapAdjustEntry = 0;
}  // namespace fopAcM

const fopAc_cull_box l_cullSizeBox[14] = {
    {cXyz(-40.0f, 0.0f, -40.0f), cXyz(40.0f, 125.0f, 40.0f)},
    {cXyz(-25.0f, 0.0f, -25.0f), cXyz(25.0f, 50.0f, 25.0f)},
    {cXyz(-50.0f, 0.0f, -50.0f), cXyz(50.0f, 100.0f, 50.0f)},
    {cXyz(-75.0f, 0.0f, -75.0f), cXyz(75.0f, 150.0f, 75.0f)},
    {cXyz(-100.0f, 0.0f, -100.0f), cXyz(100.0f, 800.0f, 100.0f)},
    {cXyz(-125.0f, 0.0f, -125.0f), cXyz(125.0f, 250.0f, 125.0f)},
    {cXyz(-150.0f, 0.0f, -150.0f), cXyz(150.0f, 300.0f, 150.0f)},
    {cXyz(-200.0f, 0.0f, -200.0f), cXyz(200.0f, 400.0f, 200.0f)},
    {cXyz(-600.0f, 0.0f, -600.0f), cXyz(600.0f, 900.0f, 600.0f)},
    {cXyz(-250.0f, 0.0f, -50.0f), cXyz(250.0f, 450.0f, 50.0f)},
    {cXyz(-60.0f, 0.0f, -20.0f), cXyz(40.0f, 130.0f, 150.0f)},
    {cXyz(-75.0f, 0.0f, -75.0f), cXyz(75.0f, 210.0f, 75.0f)},
    {cXyz(-70.0f, -100.0f, -80.0f), cXyz(70.0f, 240.0f, 100.0f)},
    {cXyz(-60.0f, -20.0f, -60.0f), cXyz(60.0f, 160.0f, 60.0f)},
};

const fopAc_cull_sphere l_cullSizeSphere[8] = {
    {cXyz(0.0f, 0.0f, 0.0f), 80.0f},  {cXyz(0.0f, 0.0f, 0.0f), 50.0f},  {cXyz(0.0f, 0.0f, 0.0f), 100.0f},
    {cXyz(0.0f, 0.0f, 0.0f), 150.0f}, {cXyz(0.0f, 0.0f, 0.0f), 200.0f}, {cXyz(0.0f, 0.0f, 0.0f), 250.0f},
    {cXyz(0.0f, 0.0f, 0.0f), 300.0f}, {cXyz(0.0f, 0.0f, 0.0f), 400.0f},
};

namespace f_op_actor_mng_heap {

// The process name's text from the name table, searched over every entry.
const char* procNameText(s16 name) {
  for (const process_name_record& record : procNames) {
    if (record.id == name) {
      return record.name;
    }
  }
  return "(no name)";
}

JKRSolidHeap* makeHeap(u32 size, const char* name) {
  JKRSolidHeap* heap = mDoExt_createSolidHeapFromGame(size, 32);
  if (heap != nullptr) {
    heap->setNamef("Actor mng (%s)", name);
  }
  return heap;
}

u32 gameHeapFree() {
  JKRExpHeap* game = mDoExt_getGameHeap();
  return game != nullptr ? static_cast<u32>(game->getFreeSize()) : 0;
}

}  // namespace f_op_actor_mng_heap

int fopAcM_callCallback(fopAc_ac_c* actor, heapCallbackFunc callback, JKRHeap* heap) {
  JKRHeap* previous = mDoExt_setCurrentHeap(heap);
  const int result = callback(actor);
  mDoExt_setCurrentHeap(previous);
  return result;
}

bool fopAcM_entrySolidHeap_(fopAc_ac_c* actor, heapCallbackFunc callback, u32 size) {
  const char* name = fopAcM_getProcNameString(actor);
  size = (size + 15) & ~15u;
  for (;;) {
    JKRSolidHeap* heap = nullptr;
    if (size > 0) {
      heap = f_op_actor_mng_heap::makeHeap(size, name);
      if (heap != nullptr) {
        if (fopAcM_callCallback(actor, callback, heap) == 0) {
          OSReport_Error("見積もりヒープサイズ(%08x)で登録失敗しました。%08x[%s]\n", size,
                         static_cast<u32>(heap->getFreeSize()), name);
          mDoExt_destroySolidHeap(heap);
          heap = nullptr;
        }
      } else {
        OSReport_Error("見積もりヒープが確保できませんでした。 %08x [%s]\n", size, name);
      }
    }
    if (heap == nullptr) {
      heap = mDoExt_createSolidHeapFromGame(0xFFFFFFFF, 32);
      if (heap == nullptr) {
        OSReport_Error("最大空きヒープサイズで確保失敗。[%s]\n", name);
        return false;
      }
      heap->setNamef("Actor mng (%s)", name);
      if (fopAcM_callCallback(actor, callback, heap) == 0) {
        OSReport_Error("最大空きヒープサイズで登録失敗。%08x[%s]\n", static_cast<u32>(heap->getFreeSize()), name);
        mDoExt_destroySolidHeap(heap);
        return false;
      }
    }

    if (fopAcM::HeapAdjustEntry != 0) {
      const u32 used = (heap->getSize() - static_cast<u32>(heap->getFreeSize()) + 31) & ~31u;
      if (used + 0x90 < f_op_actor_mng_heap::gameHeapFree()) {
        JKRSolidHeap* fit = f_op_actor_mng_heap::makeHeap(used, name);
        if (fit != nullptr) {
          if (reinterpret_cast<std::uintptr_t>(fit) >= reinterpret_cast<std::uintptr_t>(heap)) {
            mDoExt_destroySolidHeap(fit);
          } else {
            mDoExt_destroySolidHeap(heap);
            heap = nullptr;
            if (fopAcM_callCallback(actor, callback, fit) == 0) {
              OSReport_Error("ぴったりサイズで、登録失敗？(バグ)\n");
              mDoExt_destroySolidHeap(fit);
              OSReport_Error("ばぐばぐです\n");
              OSReport_Error("緊急回避措置\n");
              fopAcM::HeapAdjustEntry = 0;
              continue;
            }
            heap = fit;
          }
        }
      }
    }

    mDoExt_adjustSolidHeap(heap);
    actor->solid_heap = heap;
    return true;
  }
}

bool fopAcM_entrySolidHeap(fopAc_ac_c* actor, heapCallbackFunc callback, u32 flags) {
  const u8 saved = fopAcM::HeapAdjustEntry;
  if ((flags & fopAcM_HEAP_ADJUST_OFF) != 0) {
    fopAcM::HeapAdjustEntry = 0;
  } else if ((flags & fopAcM_HEAP_ADJUST_ON) != 0) {
    fopAcM::HeapAdjustEntry = 1;
  }
  const bool result = fopAcM_entrySolidHeap_(actor, callback, (flags & fopAcM_HEAP_SIZE_MASK) * 8);
  fopAcM::HeapAdjustEntry = saved;
  if (result) {
    actor->solid_heap->setNamef("Actor %d (%s)", static_cast<int>(actor->id),
                                f_op_actor_mng_heap::procNameText(actor->proc_name));
  }
  return result;
}

int fopAcM_createHeap(fopAc_ac_c* actor, u32 size, u32 alignment) {
  actor->solid_heap = mDoExt_createSolidHeapFromGameToCurrent(size, alignment != 0 ? alignment : 32);
  if (actor->solid_heap == nullptr) {
    OSReport_Error("fopAcM_createHeap 確保失敗\n");
    return 0;
  }
  return 1;
}

void fopAcM_DeleteHeap(fopAc_ac_c* actor) {
  if (actor->solid_heap != nullptr) {
    mDoExt_destroySolidHeap(actor->solid_heap);
    actor->solid_heap = nullptr;
  }
}

void fopAcM_SetMin(fopAc_ac_c* actor, f32 x, f32 y, f32 z) { actor->cull.box.min.set(x, y, z); }
void fopAcM_SetMax(fopAc_ac_c* actor, f32 x, f32 y, f32 z) { actor->cull.box.max.set(x, y, z); }

void fopAcM_setCullSizeBox(fopAc_ac_c* actor, f32 minX, f32 minY, f32 minZ, f32 maxX, f32 maxY, f32 maxZ) {
  actor->cull.box.min.set(minX, minY, minZ);
  actor->cull.box.max.set(maxX, maxY, maxZ);
}

void fopAcM_setCullSizeSphere(fopAc_ac_c* actor, f32 x, f32 y, f32 z, f32 radius) {
  actor->cull.sphere.center.set(x, y, z);
  actor->cull.sphere.radius = radius;
}

void fopAcM_setCullSizeBox2(fopAc_ac_c* actor, J3DModelData* modelData) {
  const J3DJoint* joint = modelData->getJointNodePointer(0);
  fopAcM_setCullSizeBox(actor, joint->mMin.x * actor->scale.x, joint->mMin.y * actor->scale.y,
                        joint->mMin.z * actor->scale.z, joint->mMax.x * actor->scale.x,
                        joint->mMax.y * actor->scale.y, joint->mMax.z * actor->scale.z);
}

namespace f_op_actor_mng_heap {

// The clip of one volume: a box (min, max) or a sphere.
int clipVolume(const Mtx mtx, u8 type, const fopAc_ac_c* actor) {
  J3DUClipper& clipper = mDoLib_clipper::mClipper;
  if (type < fopAc_CULLBOX_CUSTOM_e || type == fopAc_CULLBOX_CUSTOM_e) {
    const fopAc_cull_box& box = type < fopAc_CULLBOX_CUSTOM_e ? l_cullSizeBox[type] : actor->cull.box;
    Vec max = box.max;
    Vec min = box.min;
    return clipper.clip(mtx, &max, &min);
  }
  const fopAc_cull_sphere& sphere =
      type < fopAc_CULLSPHERE_CUSTOM_e ? l_cullSizeSphere[type - fopAc_CULLSPHERE_0_e] : actor->cull.sphere;
  return clipper.clip(mtx, sphere.center, sphere.radius);
}

}  // namespace f_op_actor_mng_heap

s32 fopAcM_cullingCheck(const fopAc_ac_c* actor) {
  const u8 type = actor->cull_type;
  if (type > fopAc_CULLSPHERE_CUSTOM_e) {
    return 0;
  }
  Mtx mtx;
  if (actor->cull_mtx != nullptr) {
    C_MTXConcat(j3dSys.getViewMtx(), *actor->cull_mtx, mtx);
  } else {
    C_MTXCopy(j3dSys.getViewMtx(), mtx);
  }
  if (actor->cull_far <= 0.0f) {
    return f_op_actor_mng_heap::clipVolume(mtx, type, actor);
  }
  f32 farFactor = actor->cull_far;
  if (dComIfGp_event_runCheck()) {
    farFactor *= dComIfGp_event_getCullRate();
  }
  J3DUClipper& clipper = mDoLib_clipper::mClipper;
  clipper.setFar(farFactor * mDoLib_clipper::mSystemFar);
  clipper.calcViewFrustum();
  const int result = f_op_actor_mng_heap::clipVolume(mtx, type, actor);
  clipper.setFar(mDoLib_clipper::mSystemFar);
  clipper.calcViewFrustum();
  return result;
}

bool fopAcM_checkCullingBox(const Mtx mtx, f32 minX, f32 minY, f32 minZ, f32 maxX, f32 maxY, f32 maxZ) {
  Mtx placed;
  C_MTXConcat(j3dSys.getViewMtx(), mtx, placed);
  Vec min = {minX, minY, minZ};
  Vec max = {maxX, maxY, maxZ};
  return mDoLib_clipper::mClipper.clip(placed, &min, &max) != 0;
}

void fopAcM_DrawCullingBox(fopAc_ac_c* actor, const dDbVw_Color& color) {
  const u8 type = actor->cull_type;
  if (type > fopAc_CULLSPHERE_CUSTOM_e) {
    return;
  }
  if (type <= fopAc_CULLBOX_CUSTOM_e) {
    const fopAc_cull_box& box = type < fopAc_CULLBOX_CUSTOM_e ? l_cullSizeBox[type] : actor->cull.box;
    const cXyz& lo = box.min;
    const cXyz& hi = box.max;
    cXyz corners[8] = {
        cXyz(lo.x, hi.y, lo.z), cXyz(hi.x, hi.y, lo.z), cXyz(lo.x, hi.y, hi.z), cXyz(hi.x, hi.y, hi.z),
        cXyz(lo.x, lo.y, lo.z), cXyz(hi.x, lo.y, lo.z), cXyz(lo.x, lo.y, hi.z), cXyz(hi.x, lo.y, hi.z),
    };
    if (actor->cull_mtx != nullptr) {
      for (cXyz& corner : corners) {
        const cXyz local = corner;
        C_MTXMultVec(*actor->cull_mtx, &local, &corner);
      }
    }
    dDbVw_drawCube8p(1, corners, color);
    return;
  }
  const fopAc_cull_sphere& sphere =
      type < fopAc_CULLSPHERE_CUSTOM_e ? l_cullSizeSphere[type - fopAc_CULLSPHERE_0_e] : actor->cull.sphere;
  cXyz centre = sphere.center;
  if (actor->cull_mtx != nullptr) {
    C_MTXMultVec(*actor->cull_mtx, &sphere.center, &centre);
  }
  dDbVw_drawSphere(1, centre, sphere.radius, color, 1);
}

void fopAcM_GetRealMin(const fopAc_ac_c*) {}
void fopAcM_GetRealMax(const fopAc_ac_c*) {}
