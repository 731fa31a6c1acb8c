#include "d/d_demo.h"

#include <cstdio>

#include <cstring>
#include <new>

#include "JKernel/JKRArchive.h"
#include "JStudio/stb-data-parse.h"
#include "JStudio/stb.h"
#include "JAudio2/JAISoundStarter.h"
#include "JStudio_JAudio2/control.h"
#include "JStudio_JStage/control.h"
#include "d/d_camera.h"
#include "d/d_com_inf_game.h"
#include "d/d_msg_object.h"
#include "d/d_resorce.h"
#include "d/d_stage.h"
#include "f_op/f_op_actor.h"
#include "f_op/f_op_actor_mng.h"
#include "d/d_msg_class.h"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_graphic.h"
#include "narwick/os.h"

namespace d_demo {
namespace {
jmessage_tControl l_mesgControl;
cXyz l_translation;
JStudio::TFactory* l_factory = nullptr;
JStudio_JStage::TCreateObject* l_stage = nullptr;
jstudio_tCreateObject_message* l_message = nullptr;
JStudio_JAudio2::TCreateObject* l_audio = nullptr;

// A file of the demo archive and its size; null when missing.
const u8* demoArchiveFile(const char* name, u32* size) {
  dRes_info_c* info = dComIfG_getObjectResInfo(dStage_roomControl_c::getDemoArcName());
  if (info == nullptr || info->getArchive() == nullptr) {
    return nullptr;
  }
  void* data = info->getArchive()->getResource(name);
  if (data != nullptr) {
    *size = info->getArchive()->getResSize(data);
  }
  return static_cast<const u8*>(data);
}

constexpr f32 kShortPerDegree = 182.04445f;
}  // namespace
}  // namespace d_demo

dDemo_system_c dDemo_c::m_system;
dDemo_object_c dDemo_c::m_object;
int dDemo_actor_c::m_idDataCursor = 0;

// ---- Actors

dDemo_actor_c::~dDemo_actor_c() {
  if (fopAc_ac_c* actor = getActor()) {
    actor->demo_actor_id = 0;
  }
}

fopAc_ac_c* dDemo_actor_c::getActor() const {
  u32 id = mActorPcId;
  fopAc_ac_c* actor = nullptr;
  if (id != 0xFFFFFFFF) {
    fopAcM_SearchByID(id, &actor);
  }
  return actor;
}

void dDemo_actor_c::setActor(fopAc_ac_c* actor) {
  mActorPcId = actor != nullptr ? actor->id : 0xFFFFFFFF;
  mModel = actor != nullptr ? actor->model : nullptr;
}

void dDemo_actor_c::JSGGetRotation(Vec* out) const {
  out->x = f32(mRotate.x) * (360.0f / 65536.0f);
  out->y = f32(mRotate.y) * (360.0f / 65536.0f);
  out->z = f32(mRotate.z) * (360.0f / 65536.0f);
}

void dDemo_actor_c::JSGSetRotation(const Vec& value) {
  auto angle = [](f32 degrees) { return s16(s32(degrees * d_demo::kShortPerDegree)); };
  mRotate.set(angle(value.x), angle(value.y), angle(value.z));
  mFlags |= FLAG_ROTATE;
}

void dDemo_actor_c::JSGSetData(u32 id, const void* data, u32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  switch (id) {
    case 1: {
      JStudio::stb::data::TParagraphElements elements;
      if (JStudio::stb::data::TParse_TParagraph_data(bytes, bytes + size).getData(&elements) &&
          elements.status == 0x32 && elements.count >= 1) {
        const u8* e = static_cast<const u8*>(elements.content);
        dDemo_c::setBranchType(static_cast<u16>(e[0] << 8 | e[1]));
      }
      break;
    }
    case 2: {
      // NUL-separated names; the chosen branch's entry, "-" for none.
      const char* name = reinterpret_cast<const char*>(bytes);
      const char* end = name + size;
      for (s32 i = 0; i < dDemo_c::m_branchId && name < end; ++i) {
        const void* nul = std::memchr(name, 0, size_t(end - name));
        name = nul != nullptr ? static_cast<const char*>(nul) + 1 : end;
      }
      if (dDemo_c::m_branchId < 0 || name >= end || std::memchr(name, 0, size_t(end - name)) == nullptr) {
        break;
      }
      if (std::strcmp(name, "-") != 0) {
        u32 fileSize = 0;
        if (const u8* file = d_demo::demoArchiveFile(name, &fileSize)) {
          dDemo_c::setBranchData(file, fileSize);
        }
      }
      break;
    }
    case 3: {
      if (size == 0 || std::memchr(bytes, 0, size) == nullptr) {
        break;
      }
      u32 fileSize = 0;
      if (const u8* file = d_demo::demoArchiveFile(reinterpret_cast<const char*>(bytes), &fileSize)) {
        dDemo_c::setBranchData(file, fileSize);
      }
      break;
    }
    default:
      mDataKind = id;
      mData = bytes;
      mDataSize = size;
      mFlags |= FLAG_DATA;
      break;
  }
}

f32 dDemo_actor_c::getPrm_Morf() const {
  if (checkEnable(FLAG_ANM_TRANSITION)) {
    return mAnimationTransition;
  }
  if (!checkEnable(FLAG_DATA) || mData == nullptr) {
    return 0.0f;
  }
  static constexpr struct {
    u32 kind;
    u32 offset;
  } kMorf[] = {{1, 4}, {2, 7}, {4, 6}, {5, 11}, {6, 15}};
  for (const auto& m : kMorf) {
    if (m.kind == mDataKind) {
      return mDataSize > m.offset ? f32(s8(mData[m.offset])) : 0.0f;
    }
  }
  return 0.0f;
}

int dDemo_actor_c::getDemoIDData(int* kind, int* id, int* subId, u16* value, u8* flag) const {
  JStudio::stb::data::TParagraphElements elements;
  if (mData == nullptr ||
      !JStudio::stb::data::TParse_TParagraph_data(mData, mData + mDataSize).getData(&elements) ||
      m_idDataCursor >= s32(elements.count)) {
    m_idDataCursor = 0;
    return 0;
  }
  const u8* e = static_cast<const u8*>(elements.content) + 4 * m_idDataCursor;
  const u32 v = u32(e[0]) << 24 | u32(e[1]) << 16 | u32(e[2]) << 8 | e[3];
  *kind = int(v >> 30);
  *id = int((v >> 24) & 0xF);
  *flag = u8((v >> 23) & 1);
  *subId = int((v >> 16) & 0xF);
  *value = u16(v);
  ++m_idDataCursor;
  return 1;
}

// ---- Camera: the values of the first window's camera

f32 dDemo_camera_c::JSGGetProjectionNear() const {
  camera_process_class* camera = dComIfGp_getCamera(0);
  return camera != nullptr ? camera->mNear : 0.0f;
}
f32 dDemo_camera_c::JSGGetProjectionFar() const {
  camera_process_class* camera = dComIfGp_getCamera(0);
  return camera != nullptr ? camera->mFar : 1.0f;
}
f32 dDemo_camera_c::JSGGetProjectionFovy() const {
  camera_process_class* camera = dComIfGp_getCamera(0);
  return camera != nullptr ? camera->mFovy : 60.0f;
}
f32 dDemo_camera_c::JSGGetProjectionAspect() const {
  camera_process_class* camera = dComIfGp_getCamera(0);
  return camera != nullptr ? camera->mAspect : mDoGph_gInf_c::m_aspect;
}
void dDemo_camera_c::JSGGetViewPosition(Vec* out) const {
  camera_process_class* camera = dComIfGp_getCamera(0);
  *out = camera != nullptr ? Vec(camera->mEye) : Vec{0.0f, 0.0f, 0.0f};
}
void dDemo_camera_c::JSGGetViewUpVector(Vec* out) const {
  camera_process_class* camera = dComIfGp_getCamera(0);
  *out = camera != nullptr ? Vec(camera->mUp) : Vec{0.0f, 1.0f, 0.0f};
}
void dDemo_camera_c::JSGGetViewTargetPosition(Vec* out) const {
  camera_process_class* camera = dComIfGp_getCamera(0);
  *out = camera != nullptr ? Vec(camera->mCenter) : Vec{0.0f, 0.0f, 1.0f};
}
f32 dDemo_camera_c::JSGGetViewRoll() const {
  camera_process_class* camera = dComIfGp_getCamera(0);
  return camera != nullptr ? f32(camera->mBank) * (360.0f / 65536.0f) : 0.0f;
}

// ---- The object table

dDemo_actor_c* dDemo_object_c::appendActor(fopAc_ac_c* actor) {
  if (actor == nullptr) {
    return nullptr;
  }
  if (actor->demo_actor_id != 0) {
    if (dDemo_actor_c* existing = getActor(actor->demo_actor_id)) {
      return existing;
    }
  }
  if (mNumActor >= ACTOR_MAX) {
    return nullptr;
  }
  auto* demo = new dDemo_actor_c();
  demo->setActor(actor);
  mActors[mNumActor++] = demo;
  demo->mNumber = mNumActor;
  actor->demo_actor_id = mNumActor;
  return demo;
}

dDemo_actor_c* dDemo_object_c::getActor(u8 number) const {
  return number >= 1 && number <= mNumActor ? mActors[number - 1] : nullptr;
}

dDemo_camera_c* dDemo_object_c::createCamera() {
  if (mCamera == nullptr) {
    mCamera = new dDemo_camera_c();
  }
  return mCamera;
}

dDemo_ambient_c* dDemo_object_c::createAmbient() {
  if (mAmbient == nullptr) {
    mAmbient = new dDemo_ambient_c();
  }
  return mAmbient;
}

dDemo_light_c* dDemo_object_c::appendLight() {
  if (mNumLight >= LIGHT_MAX) {
    return nullptr;
  }
  mLight[mNumLight] = new dDemo_light_c();
  return mLight[mNumLight++];
}

dDemo_fog_c* dDemo_object_c::createFog() {
  if (mFog == nullptr) {
    mFog = new dDemo_fog_c();
  }
  return mFog;
}

void dDemo_object_c::remove() {
  while (mNumActor > 0) {
    --mNumActor;
    delete mActors[mNumActor];
    mActors[mNumActor] = nullptr;
  }
  delete mCamera;
  mCamera = nullptr;
  delete mAmbient;
  mAmbient = nullptr;
  while (mNumLight > 0) {
    --mNumLight;
    delete mLight[mNumLight];
    mLight[mNumLight] = nullptr;
  }
  delete mFog;
  mFog = nullptr;
}

void jstudio_tAdaptor_message::adaptor_do_MESSAGE(u32 kind, const void* data, u32 size) {
  if (kind == 25 && size >= 4) {
    const u8* b = static_cast<const u8*>(data);
    dMsgObject_c::setDemoMessage(u32(b[0]) << 24 | u32(b[1]) << 16 | u32(b[2]) << 8 | b[3]);
  }
}

bool jstudio_tCreateObject_message::create(JStudio::stb::TObject** object,
                                           const JStudio::stb::data::TParse_TBlock_object& block) {
  if (block.get_type() != 0x4A4D5347) {  // "JMSG"
    return false;
  }
  auto* adaptor = new (std::nothrow) jstudio_tAdaptor_message();
  if (adaptor == nullptr) {
    return true;
  }
  auto* made = new (std::nothrow) JStudio::TObject_message(block, adaptor);
  if (made == nullptr) {
    delete adaptor;
    return true;
  }
  adaptor->adaptor_do_prepare();
  *object = made;
  return true;
}

s32 dDemo_system_c::JSGFindObject(JStage::TObject** object, const char* name, JStage::TEObject type) const {
  if (mObject == nullptr) {
    return 1;
  }
  switch (type) {
    case JStage::TOBJECT_UNDEFINED:
    case JStage::TOBJECT_ACTOR: {
      fopAc_ac_c* actor = fopAcM_searchFromName(name, 0, 0);
      dDemo_actor_c* demo = actor != nullptr ? mObject->appendActor(actor) : nullptr;
      if (demo == nullptr) {
        return 1;
      }
      *object = demo;
      return 0;
    }
    case JStage::TOBJECT_CAMERA:
      *object = mObject->createCamera();
      break;
    case JStage::TOBJECT_AMBIENTLIGHT:
      *object = mObject->createAmbient();
      break;
    case JStage::TOBJECT_LIGHT:
      *object = mObject->appendLight();
      break;
    case JStage::TOBJECT_FOG:
      *object = mObject->createFog();
      break;
    default:
      break;
  }
  return *object != nullptr ? 0 : 1;
}

JStudio::TControl dDemo_c::m_control;
jmessage_tControl* dDemo_c::m_mesgControl = &d_demo::l_mesgControl;
const u8* dDemo_c::m_data = nullptr;
u32 dDemo_c::m_size = 0;
s32 dDemo_c::m_frame = 0;
u32 dDemo_c::m_frameNoMsg = 0;
cXyz* dDemo_c::m_translation = nullptr;
f32 dDemo_c::m_rotationY = 0.0f;
s32 dDemo_c::m_mode = dDemo_c::MODE_NONE;
u32 dDemo_c::m_status = 0;
u16 dDemo_c::m_branchType = 0;
s16 dDemo_c::m_branchId = -1;
const u8* dDemo_c::m_branchData = nullptr;
u32 dDemo_c::m_branchSize = 0;
s32 dDemo_c::sJaiSkip = -1;
bool dDemo_c::m_created = false;

void dDemo_c::create() {
  m_control.setSecondPerFrame(static_cast<f32>(1.0f / 30.0f));
  if (d_demo::l_factory == nullptr) {
    d_demo::l_factory = new JStudio::TFactory();
  }
  m_system.mObject = &m_object;
  if (d_demo::l_stage == nullptr) {
    d_demo::l_stage = new JStudio_JStage::TCreateObject(&m_system);
    d_demo::l_factory->appendCreateObject(d_demo::l_stage);
  }
  // Sound objects need the sound starter; without one the sequence's sound blocks find no creator.
  if (d_demo::l_audio == nullptr && JAISoundStarter::getInstance() != nullptr) {
    d_demo::l_audio = new JStudio_JAudio2::TCreateObject(JAISoundStarter::getInstance(), &m_system);
    d_demo::l_audio->setPermit_onExit_notEnd(true);
    d_demo::l_factory->appendCreateObject(d_demo::l_audio);
  }
  if (d_demo::l_message == nullptr) {
    d_demo::l_message = new jstudio_tCreateObject_message();
    d_demo::l_factory->appendCreateObject(d_demo::l_message);
  }
  m_control.setFactory(d_demo::l_factory);
  m_data = nullptr;
  m_size = 0;
  m_mode = MODE_NONE;
  m_created = true;
  reset();
}

void dDemo_c::remove() {
  end();
  m_object.remove();
  m_control.setFactory(nullptr);
  delete d_demo::l_factory;
  d_demo::l_factory = nullptr;
  delete d_demo::l_stage;
  d_demo::l_stage = nullptr;
  delete d_demo::l_message;
  d_demo::l_message = nullptr;
  delete d_demo::l_audio;
  d_demo::l_audio = nullptr;
  m_system.mObject = nullptr;
  m_created = false;
}

void dDemo_c::reset() {
  m_frame = 0;
  m_frameNoMsg = 0;
  m_status = 0;
  m_branchData = nullptr;
  m_branchSize = 0;
}

int dDemo_c::start(const u8* data, u32 size, const cXyz* origin, f32 angle) {
  m_control.reset();
  JStudio::TParse parse(&m_control);
  const void* cursor = data;
  if (data == nullptr || !parse.parse_next(&cursor, size, 0)) {
    OSReport("デモデータ読み込みエラー！！\n");
    return 0;
  }
  if (m_mode == MODE_NONE) {
    m_control.setSuspend(0);
  }
  m_control.forward(0);
  if (origin != nullptr) {
    d_demo::l_translation = *origin;
    m_translation = &d_demo::l_translation;
    m_rotationY = angle;
    m_control.transform_enable(true);
    const JStudio::math::TVec3 at = {origin->x, origin->y, origin->z};
    m_control.transformOnSet_setOrigin_TxyzRy(at, angle);
    m_control.transformOnGet_setOrigin_TxyzRy(at, angle);
  } else {
    m_translation = nullptr;
  }
  m_mode = MODE_RUN;
  reset();
  m_data = nullptr;
  m_size = 0;
  m_branchData = data;
  m_branchSize = size;
  return 1;
}

int dDemo_c::update() {
  if (m_data == nullptr) {
    if (m_branchData == nullptr) {
      return 0;
    }
    m_data = m_branchData;
    m_size = m_branchSize;
    m_branchData = nullptr;
    m_branchSize = 0;
    return 1;
  }
  if (m_status & 1) {
    return 1;
  }
  if (m_control.forward(1)) {
    ++m_frame;
    if (m_control.getSuspend() <= 0) {
      ++m_frameNoMsg;
    }
  } else {
    m_mode = MODE_END;
  }
  if (m_branchData != nullptr) {
    branch();
  }
  if (const u8 staffroll = dComIfGs_staffroll_next_go_check()) {
    if (staffroll == 1) {
      mDoGph_gInf_c::fadeOut(0.1f, GXColor{0, 0, 0, 255});
    }
    if (staffroll + 1 > 10) {
      dComIfGs_staffroll_next_set(0);
      m_mode = MODE_END;
    } else {
      dComIfGs_staffroll_next_set(static_cast<u8>(staffroll + 1));
    }
  }
  return 1;
}

namespace d_demo {

// Animation resources still held as their file images are no animation objects.
bool is_file_image(const void* res) { return res != nullptr && std::memcmp(res, "J3D1", 4) == 0; }

}  // namespace d_demo

int dDemo_setDemoData(fopAc_ac_c* actor, u8 mask, mDoExt_McaMorf* morf, const char* archive, int count,
                      const u16* soundTable, u32 playFlags, s8 playParam) {
  dDemo_actor_c* demo = actor != nullptr ? dDemo_c::getActor(actor->demo_actor_id) : nullptr;
  if (demo == nullptr) {
    return 0;
  }
  const u16 flags = static_cast<u16>(mask & demo->mFlags);
  if (flags & dDemo_actor_c::FLAG_TRANS) {
    actor->current.pos = demo->mTrans;
    actor->old.pos = demo->mTrans;
  }
  if (flags & dDemo_actor_c::FLAG_ROTATE) {
    actor->shape_angle = demo->mRotate;
  }
  if (flags & dDemo_actor_c::FLAG_SCALE) {
    actor->scale = demo->mScale;
  }
  if (morf == nullptr) {
    return 1;
  }
  demo->mModel = morf->getModel();
  if ((flags & dDemo_actor_c::FLAG_ANM) != 0 && demo->mAnmId != demo->mBckId) {
    const u32 id = demo->mAnmId;
    demo->mBckId = id;
    const char* source = (id & 0x10000) != 0 ? dStage_roomControl_c::getDemoArcName() : archive;
    void* res = source != nullptr ? dComIfG_getObjectIDRes(source, static_cast<u16>(id)) : nullptr;
    if (!d_demo::is_file_image(res)) {
      auto* anm = static_cast<J3DAnmTransform*>(res);
      void* sound = const_cast<void*>(dDemo_getJaiPointer(source, id, count, soundTable));
      morf->setAnm(anm, -1, demo->getPrm_Morf(), 1.0f, 0.0f, -1.0f, sound);
      demo->mAnimationFrameMax = morf->getEndFrame();
    }
  }
  if ((flags & dDemo_actor_c::FLAG_ANM_FRAME) != 0) {
    const f32 frame = demo->mAnimationFrame;
    if (frame > 1.0f) {
      morf->setFrame(static_cast<f32>(static_cast<s32>(frame - 1.0f)));
      morf->play(&actor->current.pos, playFlags, playParam);
    } else {
      morf->setFrame(static_cast<f32>(static_cast<s32>(frame)));
    }
  } else {
    morf->play(&actor->current.pos, playFlags, playParam);
  }
  return 1;
}

const void* dDemo_getJaiPointer(const char* archive, u32 animationId, int count, const u16* table) {
  if (table == nullptr || count <= 0 || archive == nullptr) {
    return nullptr;
  }
  for (int i = 0; i < count; ++i) {
    if (table[2 * i] == (animationId & 0xFFFF)) {
      return dComIfG_getObjectIDRes(archive, table[2 * i + 1]);
    }
  }
  return nullptr;
}

void dDemo_c::end() {
  m_control.destroyObject_all();
  m_control.fvb_referControl().destroyObject_all();
  m_control.ctb_referControl().destroyObject_all();
  m_object.remove();
  m_data = nullptr;
  m_size = 0;
  m_mode = MODE_NONE;
  sJaiSkip = -1;
}

void dDemo_c::branch() {
  const u8* next = m_branchData;
  const u32 size = m_branchSize;
  m_branchData = nullptr;
  m_branchSize = 0;
  m_control.destroyObject_all();
  start(next, size, m_translation, m_rotationY);
}
