#include "m_Do/m_Do_ext.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "J3DGraphAnimator/J3DCluster.h"
#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxBuffer.h"
#include "J3DGraphBase/J3DAlloc.h"
#include "J3DGraphBase/J3DFrameInterp.h"
#include "J3DGraphBase/J3DMatBlock.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DShape.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphBase/J3DTexture.h"
#include "JKernel/JKRArchive.h"
#include "JUtility/JUTNameTab.h"
#include "JUtility/ResTIMG.h"
#include "d/d_com_inf_game.h"
#include "gf/GF.h"
#include "narwick/gd.h"
#include "narwick/gx.h"
#include "narwick/os_thread.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace m_Do_ext {
namespace {

// Material 0 carries a shared display list: its material lists were prebuilt.
bool has_shared_dl(J3DModelData* data) {
  return data->getMaterialNum() != 0 && data->getMaterialNodePointer(0)->getSharedDisplayListObj() != nullptr;
}

// A patchable model: prebuilt material lists that were not read from a display-list block.
bool is_patchable(J3DModel* model) {
  J3DModelData* data = model->getModelData();
  return has_shared_dl(data) && data->getMaterialTable().getDLFlag() != 1;
}

// Lets the material's TEV block rewrite texture numbers and coordinate scales in its shared list.
void patch_material_dl(J3DMaterial* material) {
  J3DDisplayListObj* list = material->getSharedDisplayListObj();
  if (list == nullptr || material->getTevBlock() == nullptr || list->getDisplayList(0) == nullptr) {
    return;
  }
  const BOOL level = OSDisableInterrupts();
  GDInitGDLObj(&J3DDisplayListObj::sGDLObj, list->getDisplayList(0), list->getDisplayListSize());
  GDLObj* previous = __GDCurrentDL;
  __GDCurrentDL = &J3DDisplayListObj::sGDLObj;
  material->getTevBlock()->patchTexNoAndTexCoordScale();
  __GDCurrentDL = previous == &J3DDisplayListObj::sGDLObj ? nullptr : previous;
  OSRestoreInterrupts(level);
}

void patch_all_materials(J3DModelData* data) {
  j3dSys.setTexture(data->getTexture());
  for (u16 i = 0; i < data->getMaterialNum(); ++i) {
    patch_material_dl(data->getMaterialNodePointer(i));
  }
}

// Texture `index` of `texture` takes the header and the image of the texture whose header is at `header`.
void adopt_texture(J3DTexture* texture, u16 index, const ResTIMG* header) {
  *texture->getResTIMG(index) = *header;
  u8* base = reinterpret_cast<u8*>(const_cast<ResTIMG*>(header));
  texture->setImageAddresses(index, base + header->imageOffset(), base + header->paletteOffset());
  texture->loadGXTexObj(index);
}

// The fixed depth-only material, assembled once.
constexpr u32 kInvisibleDLSize = mDoExt_invisibleMaterialDLSize;

struct alignas(32) InvisibleDL {
  u8 bytes[kInvisibleDLSize] = {};
  u32 at = 0;

  constexpr void u32be(u32 v) {
    bytes[at++] = static_cast<u8>(v >> 24);
    bytes[at++] = static_cast<u8>(v >> 16);
    bytes[at++] = static_cast<u8>(v >> 8);
    bytes[at++] = static_cast<u8>(v);
  }
  constexpr void xf(u32 reg, u32 value) {
    bytes[at++] = 0x10;
    u32be(reg);  // one value: (count - 1) << 16 is 0
    u32be(value);
  }
  constexpr void bp(u32 reg, u32 value) {
    bytes[at++] = 0x61;
    u32be(reg << 24 | value);
  }
};

constexpr InvisibleDL make_invisible_dl() {
  InvisibleDL dl;
  dl.xf(0x100e, 0x00000400);
  dl.xf(0x1010, 0x00000400);
  dl.bp(0x28, 0x380000);
  dl.bp(0xc0, 0x08fffc);
  dl.bp(0xc1, 0x08fff0);
  dl.bp(0xf3, 0x7f0000);
  dl.bp(0x43, 0x000041);
  dl.bp(0x40, 0x000017);
  for (u32 reg = 0xee; reg <= 0xf2; ++reg) {
    dl.bp(reg, 0);
  }
  dl.bp(0x41, 0x000004);
  dl.xf(0x103f, 0);
  dl.xf(0x1009, 1);
  dl.bp(0x00, 0x004010);
  return dl;
}

alignas(32) constexpr InvisibleDL kInvisibleDL = make_invisible_dl();
static_assert(kInvisibleDL.at <= kInvisibleDLSize);

void release_blend() { GFSetBlendModeEtc(0, 0, 0, 0, 1, 0, 1); }

}  // namespace
}  // namespace m_Do_ext

const u8* const mDoExt_invisibleMaterialDL = m_Do_ext::kInvisibleDL.bytes;

int mDoExt_baseAnm::initPlay(s16 frameCount, int attribute, f32 rate, s16 startFrame, s16 endFrame) {
  mFrameCtrl.setStart(startFrame);
  mFrameCtrl.init(endFrame >= 0 ? endFrame : frameCount);
  mFrameCtrl.setAttribute(static_cast<u8>(attribute));
  mFrameCtrl.setRate(rate);
  mFrameCtrl.setFrame(rate >= 0.0f ? static_cast<f32>(startFrame) : static_cast<f32>(mFrameCtrl.getEnd()));
  mFrameCtrl.setLoop(static_cast<s16>(mFrameCtrl.getFrame()));
  return 1;
}

int mDoExt_baseAnm::play() {
  mFrameCtrl.update();
  return mFrameCtrl.getRate() == 0.0f || (mFrameCtrl.getState() & J3DFrameCtrl::STATE_STOPPED) != 0 ? 1 : 0;
}

namespace m_Do_ext {
namespace {

template <typename Anm>
int init_material_wrapper(mDoExt_baseAnm& wrapper, Anm* anm, int playFlag, int attribute, f32 rate, s16 startFrame,
                          s16 endFrame) {
  if (playFlag != 0) {
    wrapper.initPlay(anm->getFrameMax(), attribute < 0 ? anm->getAttribute() : attribute, rate, startFrame,
                     endFrame);
  }
  return 1;
}

}  // namespace
}  // namespace m_Do_ext

int mDoExt_bpkAnm::init(J3DMaterialTable* table, J3DAnmColor* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  vesk::interp::material::reset(&mFrameCtrl);
  mpAnm = anm;
  anm->searchUpdateMaterialID(table);
  return m_Do_ext::init_material_wrapper(*this, anm, playFlag, attribute, rate, startFrame, endFrame);
}

int mDoExt_bpkAnm::init(J3DModelData* data, J3DAnmColor* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  return init(&data->getMaterialTable(), anm, playFlag, attribute, rate, startFrame, endFrame);
}

void mDoExt_bpkAnm::entry(J3DMaterialTable* table, f32 frame) {
  mpAnm->setFrame(frame);
  vesk::interp::material::bind(mpAnm, &mFrameCtrl);
  table->entryMatColorAnimator(getBpkAnm());
}

void mDoExt_bpkAnm::entry(J3DModelData* data) { entry(&data->getMaterialTable(), getFrame()); }

int mDoExt_btpAnm::init(J3DMaterialTable* table, J3DAnmTexPattern* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  mpAnm = anm;
  anm->searchUpdateMaterialID(table);
  return m_Do_ext::init_material_wrapper(*this, anm, playFlag, attribute, rate, startFrame, endFrame);
}

int mDoExt_btpAnm::init(J3DModelData* data, J3DAnmTexPattern* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  return init(&data->getMaterialTable(), anm, playFlag, attribute, rate, startFrame, endFrame);
}

void mDoExt_btpAnm::entry(J3DMaterialTable* table, s16 frame) {
  mpAnm->setFrame(static_cast<f32>(frame));
  table->entryTexNoAnimator(getBtpAnm());
}

void mDoExt_btpAnm::entry(J3DModelData* data) { entry(&data->getMaterialTable(), static_cast<s16>(getFrame())); }

int mDoExt_btkAnm::init(J3DMaterialTable* table, J3DAnmTextureSRTKey* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  vesk::interp::material::reset(&mFrameCtrl);
  mpAnm = anm;
  anm->searchUpdateMaterialID(table);
  return m_Do_ext::init_material_wrapper(*this, anm, playFlag, attribute, rate, startFrame, endFrame);
}

int mDoExt_btkAnm::init(J3DModelData* data, J3DAnmTextureSRTKey* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  return init(&data->getMaterialTable(), anm, playFlag, attribute, rate, startFrame, endFrame);
}

void mDoExt_btkAnm::entry(J3DMaterialTable* table, f32 frame) {
  entryFrame(frame);
  table->entryTexMtxAnimator(getBtkAnm());
}

void mDoExt_btkAnm::entry(J3DModelData* data) { entry(&data->getMaterialTable(), getFrame()); }

void mDoExt_btkAnm::entryFrame(f32 frame) {
  mpAnm->setFrame(frame);
  vesk::interp::material::bind(mpAnm, &mFrameCtrl);
}

int mDoExt_brkAnm::init(J3DMaterialTable* table, J3DAnmTevRegKey* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  vesk::interp::material::reset(&mFrameCtrl);
  mpAnm = anm;
  anm->searchUpdateMaterialID(table);
  return m_Do_ext::init_material_wrapper(*this, anm, playFlag, attribute, rate, startFrame, endFrame);
}

int mDoExt_brkAnm::init(J3DModelData* data, J3DAnmTevRegKey* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  return init(&data->getMaterialTable(), anm, playFlag, attribute, rate, startFrame, endFrame);
}

void mDoExt_brkAnm::entry(J3DMaterialTable* table, f32 frame) {
  entryFrame(frame);
  table->entryTevRegAnimator(getBrkAnm());
}

void mDoExt_brkAnm::entry(J3DModelData* data) { entry(&data->getMaterialTable(), getFrame()); }

void mDoExt_brkAnm::entryFrame(f32 frame) {
  mpAnm->setFrame(frame);
  vesk::interp::material::bind(mpAnm, &mFrameCtrl);
}

int mDoExt_blkAnm::init(J3DDeformData* deform, J3DAnmCluster* anm, int playFlag, int attribute, f32 rate,
                        s16 startFrame, s16 endFrame) {
  mpAnm = anm;
  deform->setAnm(anm);
  return m_Do_ext::init_material_wrapper(*this, anm, playFlag, attribute, rate, startFrame, endFrame);
}

int mDoExt_bckAnm::init(J3DAnmTransform* anm, int playFlag, int attribute, f32 rate, s16 startFrame, s16 endFrame,
                        bool modify) {
  mpAnm = anm;
  if (modify) {
    mpMtxCalc->setAnmTransform(anm);
  } else {
    void* memory = J3DNew(sizeof(J3DMtxCalcAnimationMaya), 4);
    if (memory == nullptr) {
      mpMtxCalc = nullptr;
      return 0;
    }
    mpMtxCalc = new (memory) J3DMtxCalcAnimationMaya(anm);
  }
  if (playFlag != 0) {
    initPlay(anm->getFrameMax(), attribute < 0 ? anm->getAttribute() : attribute, rate, startFrame, endFrame);
  }
  return 1;
}

void mDoExt_bckAnm::changeBckOnly(J3DAnmTransform* anm) {
  mpAnm = anm;
  mpMtxCalc->setAnmTransform(anm);
}

void mDoExt_bckAnm::entry(J3DModelData* data, f32 frame) {
  mpAnm->setFrame(frame);
  data->getJointNodePointer(0)->setMtxCalc(mpMtxCalc);
}

void mDoExt_bckAnm::entryJoint(J3DModelData* data, u16 jointNo, f32 frame) {
  mpAnm->setFrame(frame);
  data->getJointNodePointer(jointNo)->setMtxCalc(mpMtxCalc);
}

void mDoExt_btkAnmRemove(J3DModelData* data) {
  for (u16 i = 0; i < data->getMaterialNum(); ++i) {
    J3DMaterialAnm* anm = data->getMaterialNodePointer(i)->getMaterialAnm();
    if (anm == nullptr) {
      continue;
    }
    for (int slot = 0; slot < 8; ++slot) {
      anm->setTexMtxAnm(slot, nullptr);
    }
  }
}

void mDoExt_brkAnmRemove(J3DModelData* data) {
  for (u16 i = 0; i < data->getMaterialNum(); ++i) {
    J3DMaterialAnm* anm = data->getMaterialNodePointer(i)->getMaterialAnm();
    if (anm == nullptr) {
      continue;
    }
    for (int slot = 0; slot < 4; ++slot) {
      anm->setTevColorAnm(slot, nullptr);
      anm->setTevKColorAnm(slot, nullptr);
    }
  }
}

J3DModel* mDoExt_J3DModel__create(J3DModelData* data, u32 modelFlags, u32 differedFlags) {
  if (data == nullptr) {
    return nullptr;
  }
  void* memory = J3DNew(sizeof(J3DModel), 4);
  if (memory == nullptr) {
    return nullptr;
  }
  J3DModel* model = new (memory) J3DModel;
  if (m_Do_ext::has_shared_dl(data)) {
    if (data->getMaterialTable().getDLFlag() == 1) {
      if (model->entryModelData(data, J3DMdlFlag_UseSharedDL, 1) != 0) {
        return nullptr;
      }
      model->lock();
      return model;
    }
    modelFlags = modelFlags == J3DMdlFlag_UseSharedDL ? (J3DMdlFlag_UseSharedDL | J3DMdlFlag_UseSingleDL)
                                                      : static_cast<u32>(J3DMdlFlag_DifferedDLBuffer);
  }
  if (model->entryModelData(data, modelFlags, 1) != 0) {
    return nullptr;
  }
  if (modelFlags == J3DMdlFlag_DifferedDLBuffer && model->newDifferedDisplayList(differedFlags) != 0) {
    return nullptr;
  }
  model->lock();
  return model;
}

void mDoExt_changeMaterial(J3DModelData* data) {
  for (u16 i = 0; i < data->getMaterialNum(); ++i) {
    data->getMaterialNodePointer(i)->change();
  }
}

void mDoExt_modelDiff(J3DModel* model) {
  model->calcMaterial();
  model->diff();
  if (vesk::game_clock::is_sim_frame()) {
    model->entry();
  }
}

void mDoExt_modelUpdate(J3DModel* model) {
  if (m_Do_ext::is_patchable(model)) {
    model->calc();
    mDoExt_modelDiff(model);
  } else {
    model->update();
    model->lock();
  }
  model->viewCalc();
}

void mDoExt_modelUpdateDL(J3DModel* model) {
  if (m_Do_ext::is_patchable(model)) {
    model->calc();
    mDoExt_modelDiff(model);
  } else {
    model->unlock();
    model->update();
    model->lock();
  }
  model->viewCalc();
}

void mDoExt_modelEntryDL(J3DModel* model) {
  if (!vesk::game_clock::is_sim_frame()) {
    model->calcMaterial();
    model->diff();
    return;
  }
  if (m_Do_ext::is_patchable(model)) {
    mDoExt_modelDiff(model);
  } else {
    model->unlock();
    model->entry();
    model->lock();
  }
  model->viewCalc();
}

void mDoExt_modelTexturePatch(J3DModelData* data) { m_Do_ext::patch_all_materials(data); }

void mDoExt_setupShareTexture(J3DModelData* data, J3DModelData* share) {
  J3DTexture* texture = data->getTexture();
  JUTNameTab* names = data->getMaterialTable().getTextureName();
  if (texture == nullptr || texture->getNum() == 0 || names == nullptr) {
    return;
  }
  J3DTexture* shareTexture = share != nullptr ? share->getTexture() : nullptr;
  JUTNameTab* shareNames = share != nullptr ? share->getMaterialTable().getTextureName() : nullptr;
  bool replaced = false;
  for (u16 i = 0; i < texture->getNum(); ++i) {
    if (texture->getResTIMG(i)->imageOffset() != 0 || shareTexture == nullptr || shareNames == nullptr) {
      continue;
    }
    const char* name = names->getName(i);
    if (name == nullptr) {
      continue;
    }
    for (u16 j = 0; j < shareTexture->getNum(); ++j) {
      const char* shareName = shareNames->getName(j);
      if (shareName != nullptr && std::strcmp(name, shareName) == 0) {
        m_Do_ext::adopt_texture(texture, i, shareTexture->getResTIMG(j));
        replaced = true;
      }
    }
  }
  if (replaced) {
    m_Do_ext::patch_all_materials(data);
  }
}

void mDoExt_setupStageTexture(J3DModelData* data) {
  J3DTexture* texture = data->getTexture();
  JUTNameTab* names = data->getMaterialTable().getTextureName();
  if (texture == nullptr || names == nullptr || texture->getNum() == 0) {
    return;
  }
  bool replaced = false;
  for (u16 i = 0; i < texture->getNum(); ++i) {
    if (texture->getResTIMG(i)->imageOffset() != 0) {
      continue;
    }
    const char* name = names->getName(i);
    if (name == nullptr) {
      continue;
    }
    char file[64];
    std::snprintf(file, sizeof(file), "%s.bti", name);
    const auto* header = static_cast<const ResTIMG*>(dComIfG_getStageRes(file));
    if (header == nullptr) {
      continue;
    }
    m_Do_ext::adopt_texture(texture, i, header);
    replaced = true;
  }
  if (replaced) {
    m_Do_ext::patch_all_materials(data);
  }
}

int mDoExt_resIDToIndex(JKRArchive* archive, u16 id) {
  JKRArchive::SDIFileEntry* entry = archive->findIdResource(id);
  return entry != nullptr ? static_cast<int>(archive->entryIndex(entry)) : -1;
}

int mDoExt_invisibleModel::create(J3DModel* model, u8 mode) {
  J3DModelData* data = model->getModelData();
  mDoExt_invJntPacket* packets = jkrNewArray<mDoExt_invJntPacket>(data->getJointNum());
  asm("" : "+r"(packets));
  if (packets == nullptr) {
    return 0;
  }
  mpPackets = packets;
  mpModel = model;
  for (u16 i = 0; i < data->getJointNum(); ++i) {
    mpPackets[i].setJoint(model, i, mode);
  }
  return 1;
}

void mDoExt_invisibleModel::entryJoint(const cXyz* position) {
  J3DModelData* data = mpModel->getModelData();
  for (u16 i = 0; i < data->getJointNum(); ++i) {
    if (position != nullptr) {
      dComIfGd_entryZSortListZxlu(&mpPackets[i], *position);
    } else {
      MtxP m = mpModel->getMtxBuffer()->getAnmMtx(i);
      const Vec at = {m[0][3], m[1][3], m[2][3]};
      dComIfGd_entryZSortListZxlu(&mpPackets[i], at);
    }
  }
}

void mDoExt_invisibleModel::entryDL(const cXyz* position) {
  J3DDrawBuffer* opaque = j3dSys.getDrawBuffer(0);
  J3DDrawBuffer* translucent = j3dSys.getDrawBuffer(1);
  dComIfGd_setListZxlu();
  mDoExt_modelEntryDL(mpModel);
  entryJoint(position);
  j3dSys.setDrawBuffer(opaque, 0);
  j3dSys.setDrawBuffer(translucent, 1);
}

void mDoExt_invJntPacket::draw() {
  J3DShape::sOldVcdVatCmd = nullptr;
  J3DModelData* data = mpModel->getModelData();
  J3DJoint* joint = data->getJointNodePointer(mJointNo);
  if (mMode != 0) {
    j3dSys.setTexture(data->getTexture());
    for (J3DMaterial* material = joint->getMesh(); material != nullptr; material = material->getNext()) {
      material->load();
      J3DMatPacket* matPacket = mpModel->getMatPacket(material->getIndex());
      if (matPacket->getDisplayListObj() != nullptr) {
        matPacket->getDisplayListObj()->callDL();
      }
      GFSetZMode(1, GX_LEQUAL, 1);
      GFSetBlendModeEtc(0, 0, 0, 0, 0, 0, 1);
      J3DShapePacket* first = matPacket->getShapePacket();
      if (first == nullptr && material->getShape() != nullptr) {
        first = mpModel->getShapePacket(material->getShape()->mIndex);
      }
      if (first != nullptr && first->getShape() != nullptr) {
        first->getShape()->loadPreDrawSetting();
      }
      J3DPEBlock* pe = material->getPEBlock();
      const PolygonOffset* offset = pe != nullptr ? pe->getPolygonOffset() : nullptr;
      if (vesk::avhd_active() && offset != nullptr) {
        const auto be = [](f32 v) { return std::bit_cast<f32>(__builtin_bswap32(std::bit_cast<u32>(v))); };
        GX2SetPolygonOffset(be(offset->mValue[0]), be(offset->mValue[1]), be(offset->mValue[2]), be(offset->mValue[3]),
                            static_cast<f32>(static_cast<s32>(__builtin_bswap32(offset->mWord))));
      }
      for (J3DShapePacket* packet = first; packet != nullptr;
           packet = static_cast<J3DShapePacket*>(packet->mpNextPacket)) {
        if (packet->getShape() == nullptr || packet->getShape()->checkFlag(J3DShpFlag_Hidden)) {
          continue;
        }
        if (packet->getDisplayListObj() != nullptr) {
          packet->getDisplayListObj()->callDL();
        }
        packet->drawFast();
      }
    }
  } else {
    GXCallDisplayList(mDoExt_invisibleMaterialDL, mDoExt_invisibleMaterialDLSize);
    if (data->getShapeNum() != 0) {
      data->getShapeNodePointer(0)->loadPreDrawSetting();
    }
    for (J3DMaterial* material = joint->getMesh(); material != nullptr; material = material->getNext()) {
      J3DShape* shape = material->getShape();
      if (shape == nullptr || shape->checkFlag(J3DShpFlag_Hidden)) {
        continue;
      }
      mpModel->getShapePacket(shape->mIndex)->drawFast();
    }
  }
  J3DShape::sOldVcdVatCmd = nullptr;
  m_Do_ext::release_blend();
}
