// Binding material animations to the materials of a table: each animation entry names a material (by
// index, after the animation's names were resolved) and the slot of that material's animation holder
// it drives.
#include "J3DGraphAnimator/J3DMaterialAttach.h"

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DJointTree.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DTevs.h"
#include "J3DGraphBase/J3DTexture.h"

namespace j3d_material_attach {

constexpr u16 kNoMaterial = 0xFFFF;
constexpr u8 kNoTexMtx = 0xFF;

// Calls `bind` with each entry's material holder; entries naming no material of the table are skipped.
// The result is 1 when a target material has no holder.
template <typename Bind>
int for_each_entry(const J3DMaterialTable& table, u16 count, const u16* ids, Bind bind) {
  int result = J3DAnimatorResult_Done;
  for (u16 i = 0; i < count; ++i) {
    const u16 material = J3DReadBE16(&ids[i]);
    if (material == kNoMaterial || material >= table.getMaterialNum()) {
      continue;
    }
    J3DMaterialAnm* holder = table.getMaterialNodePointer(material)->getMaterialAnm();
    if (holder == nullptr) {
      result = J3DAnimatorResult_NoHolder;
      continue;
    }
    bind(i, *holder, *table.getMaterialNodePointer(material));
  }
  return result;
}

u16 srt_entry_num(const J3DAnmTextureSRTKey& anm) { return static_cast<u16>(anm.mTrackNum / 3); }

}  // namespace j3d_material_attach

void J3DMaterialTable::clear() {
  mMaterialNum = 0;
  mUniqueMatNum = 0;
  mMaterialNodePointer = nullptr;
  mMaterialName = nullptr;
  mTexture = nullptr;
  mTextureName = nullptr;
  mDLFlag = 0;
}

int J3DMaterialTable::entryMatColorAnimator(J3DAnmColor* anm) {
  if (mDLFlag == 1) {
    return J3DAnimatorResult_LockedDL;
  }
  return j3d_material_attach::for_each_entry(*this, anm->mUpdateMaterialNum, anm->mUpdateMaterialID,
                                             [anm](u16 i, J3DMaterialAnm& holder, J3DMaterial&) {
                                               const J3DMatColorAnm slot(i, anm);
                                               holder.setMatColorAnm(0, &slot);
                                             });
}

int J3DMaterialTable::removeMatColorAnimator(J3DAnmColor* anm) {
  return j3d_material_attach::for_each_entry(
      *this, anm->mUpdateMaterialNum, anm->mUpdateMaterialID,
      [](u16, J3DMaterialAnm& holder, J3DMaterial&) { holder.setMatColorAnm(0, nullptr); });
}

int J3DMaterialTable::entryTexNoAnimator(J3DAnmTexPattern* anm) {
  if (mDLFlag == 1) {
    return J3DAnimatorResult_LockedDL;
  }
  return j3d_material_attach::for_each_entry(*this, anm->mUpdateMaterialNum, anm->mUpdateMaterialID,
                                             [anm](u16 i, J3DMaterialAnm& holder, J3DMaterial&) {
                                               const J3DTexNoAnm slot(i, anm);
                                               holder.setTexNoAnm(anm->mAnmTable[i].mTexNo & 7, &slot);
                                             });
}

int J3DMaterialTable::removeTexNoAnimator(J3DAnmTexPattern* anm) {
  return j3d_material_attach::for_each_entry(
      *this, anm->mUpdateMaterialNum, anm->mUpdateMaterialID,
      [anm](u16 i, J3DMaterialAnm& holder, J3DMaterial&) { holder.setTexNoAnm(anm->mAnmTable[i].mTexNo & 7, nullptr); });
}

int J3DMaterialTable::createTexMtxForAnimator(J3DAnmTextureSRTKey* anm) {
  if (mDLFlag == 1) {
    return J3DAnimatorResult_LockedDL;
  }
  int result = J3DAnimatorResult_Done;
  const u16 count = j3d_material_attach::srt_entry_num(*anm);
  for (u16 i = 0; i < count; ++i) {
    const u16 index = anm->getUpdateMaterialID(i);
    if (index == j3d_material_attach::kNoMaterial || index >= mMaterialNum) {
      continue;
    }
    J3DMaterial* material = mMaterialNodePointer[index];
    if (material->getMaterialAnm() == nullptr) {
      result = J3DAnimatorResult_NoHolder;
      continue;
    }
    const u8 slot = anm->mUpdateTexMtxID[i];
    J3DTexGenBlock* texGen = material->getTexGenBlock();
    if (slot == j3d_material_attach::kNoTexMtx || slot >= 8 || texGen == nullptr || texGen->getTexMtx(slot) != nullptr) {
      continue;
    }
    void* memory = J3DNew(sizeof(J3DTexMtx), 4);
    if (memory == nullptr) {
      continue;
    }
    texGen->setTexMtx(slot, new (memory) J3DTexMtx(j3dDefaultTexMtxInfo));
    result = J3DAnimatorResult_MadeTexMtx;
  }
  return result;
}

int J3DMaterialTable::entryTexMtxAnimator(J3DAnmTextureSRTKey* anm) {
  const int created = createTexMtxForAnimator(anm);
  if (created != J3DAnimatorResult_Done) {
    return created;
  }
  const u8 maya = anm->mTexMtxCalcType == 1 ? 0x80 : 0x00;
  return j3d_material_attach::for_each_entry(
      *this, j3d_material_attach::srt_entry_num(*anm), anm->mUpdateMaterialID,
      [anm, maya](u16 i, J3DMaterialAnm& holder, J3DMaterial& material) {
        const u8 slot = anm->mUpdateTexMtxID[i];
        if (slot == j3d_material_attach::kNoTexMtx || slot >= 8) {
          return;
        }
        J3DTexGenBlock* texGen = material.getTexGenBlock();
        if (texGen != nullptr) {
          if (slot < texGen->getTexGenNum()) {
            texGen->getTexCoord(slot)->mTexGenMtx = static_cast<u8>(30 + 3 * slot);
          }
          J3DTexMtx* mtx = texGen->getTexMtx(slot);
          if (mtx != nullptr) {
            J3DTexMtxInfo& info = mtx->getTexMtxInfo();
            info.mInfo = static_cast<u8>((info.mInfo & 0x3F) | maya);
            if (anm->mSRTCenter != nullptr) {
              const Vec& c = anm->mSRTCenter[i];
              info.mCenter = {J3DReadBEF32(&c.x), J3DReadBEF32(&c.y), J3DReadBEF32(&c.z)};
            }
          }
        }
        const J3DTexMtxAnm record(i, anm);
        holder.setTexMtxAnm(slot, &record);
      });
}

int J3DMaterialTable::removeTexMtxAnimator(J3DAnmTextureSRTKey* anm) {
  return j3d_material_attach::for_each_entry(*this, j3d_material_attach::srt_entry_num(*anm), anm->mUpdateMaterialID,
                                             [anm](u16 i, J3DMaterialAnm& holder, J3DMaterial&) {
                                               const u8 slot = anm->mUpdateTexMtxID[i];
                                               if (slot != j3d_material_attach::kNoTexMtx && slot < 8) {
                                                 holder.setTexMtxAnm(slot, nullptr);
                                               }
                                             });
}

int J3DMaterialTable::entryTevRegAnimator(J3DAnmTevRegKey* anm) {
  if (mDLFlag == 1) {
    return J3DAnimatorResult_LockedDL;
  }
  const int colors = j3d_material_attach::for_each_entry(
      *this, anm->mCRegUpdateMaterialNum, anm->mCRegUpdateMaterialID, [anm](u16 i, J3DMaterialAnm& holder, J3DMaterial&) {
        const J3DTevColorAnm slot(i, anm);
        holder.setTevColorAnm(anm->mAnmCRegKeyTable[i].mColorId & 3, &slot);
      });
  const int konsts = j3d_material_attach::for_each_entry(
      *this, anm->mKRegUpdateMaterialNum, anm->mKRegUpdateMaterialID, [anm](u16 i, J3DMaterialAnm& holder, J3DMaterial&) {
        const J3DTevKColorAnm slot(i, anm);
        holder.setTevKColorAnm(anm->mAnmKRegKeyTable[i].mColorId & 3, &slot);
      });
  return colors | konsts;
}

int J3DMaterialTable::removeTevRegAnimator(J3DAnmTevRegKey* anm) {
  const int colors = j3d_material_attach::for_each_entry(
      *this, anm->mCRegUpdateMaterialNum, anm->mCRegUpdateMaterialID, [anm](u16 i, J3DMaterialAnm& holder, J3DMaterial&) {
        holder.setTevColorAnm(anm->mAnmCRegKeyTable[i].mColorId & 3, nullptr);
      });
  const int konsts = j3d_material_attach::for_each_entry(
      *this, anm->mKRegUpdateMaterialNum, anm->mKRegUpdateMaterialID, [anm](u16 i, J3DMaterialAnm& holder, J3DMaterial&) {
        holder.setTevKColorAnm(anm->mAnmKRegKeyTable[i].mColorId & 3, nullptr);
      });
  return colors | konsts;
}
