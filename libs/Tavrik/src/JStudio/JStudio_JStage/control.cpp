#include "JStudio_JStage/control.h"

#include <new>

#include "JStage/JSGActor.h"
#include "JStage/JSGAmbientLight.h"
#include "JStage/JSGCamera.h"
#include "JStage/JSGFog.h"
#include "JStage/JSGLight.h"
#include "JStudio/object-id.h"
#include "JStudio_JStage/object-actor.h"
#include "JStudio_JStage/object-ambientlight.h"
#include "JStudio_JStage/object-camera.h"
#include "JStudio_JStage/object-fog.h"
#include "JStudio_JStage/object-light.h"

namespace JStudio_JStage {

namespace jstage_control {

template <class TAdaptor, class TStudioObject, class TStageObject>
JStudio::TObject* createObject_JSG_(const JStudio::stb::data::TParse_TBlock_object& block, JStage::TObject* found,
                                    const JStage::TSystem* system) {
  TAdaptor* adaptor = new (std::nothrow) TAdaptor(system, static_cast<TStageObject*>(found));
  if (adaptor == nullptr) {
    return nullptr;
  }
  TStudioObject* object = new (std::nothrow) TStudioObject(block, adaptor);
  if (object == nullptr) {
    delete adaptor;
    return nullptr;
  }
  adaptor->adaptor_setObject_(object);
  adaptor->adaptor_do_prepare();
  return object;
}

Vec toVec(const JStudio::math::TVec3& v) { return Vec{v.x, v.y, v.z}; }
JStudio::math::TVec3 toTVec3(const Vec& v) {
  JStudio::math::TVec3 out;
  out.x = v.x;
  out.y = v.y;
  out.z = v.z;
  return out;
}

// The node matrix of object, or its inverse.
bool nodeMatrix(Mtx out, const JStage::TObject* object, u32 node, bool inverse) {
  if (object == nullptr) {
    return false;
  }
  Mtx m;
  if (!object->JSGGetNodeTransformation(node, m)) {
    return false;
  }
  if (!inverse) {
    C_MTXCopy(m, out);
    return true;
  }
  return C_MTXInverse(m, out) != 0;
}

bool transformTranslation(Vec* out, const JStage::TObject* object, u32 node, const Vec& translation, bool inverse) {
  Mtx n;
  if (!nodeMatrix(n, object, node, inverse)) {
    return false;
  }
  *out = multiplyPoint(n, translation);
  return true;
}

bool transformSRT(JStudio::math::TMatrix out, const JStage::TObject* object, u32 node, const Vec& scaling,
                  const Vec& rotation, const Vec& translation, bool inverse) {
  Mtx n;
  if (!nodeMatrix(n, object, node, inverse)) {
    return false;
  }
  JStudio::math::TMatrix local;
  JStudio::math::getTransformation_SRxyzT(local, toTVec3(scaling), toTVec3(rotation), toTVec3(translation));
  C_MTXConcat(n, local, out);
  return true;
}

}  // namespace jstage_control

TCreateObject::~TCreateObject() {}

bool TCreateObject::create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) {
  JStage::TEObject type;
  switch (block.get_type()) {
    case 0x4A414354:  // "JACT"
      type = JStage::TOBJECT_ACTOR;
      break;
    case 0x4A434D52:  // "JCMR"
      type = JStage::TOBJECT_CAMERA;
      break;
    case 0x4A41424C:  // "JABL"
      type = JStage::TOBJECT_AMBIENTLIGHT;
      break;
    case 0x4A4C4954:  // "JLIT"
      type = JStage::TOBJECT_LIGHT;
      break;
    case 0x4A464F47:  // "JFOG"
      type = JStage::TOBJECT_FOG;
      break;
    default:
      return false;
  }
  char name[256];
  JStudio::object::copyIDName(JStudio::object::TIDData(block.get_ID(), block.get_IDSize()), name, sizeof(name));
  JStage::TObject* found = nullptr;
  const s32 result = mSystem->JSGFindObject(&found, name, type);
  if (result == 2) {
    return true;
  }
  if (result != 0) {
    return false;
  }
  if (found == nullptr) {
    return true;
  }
  switch (type) {
    case JStage::TOBJECT_ACTOR:
      *object = jstage_control::createObject_JSG_<TAdaptor_actor, JStudio::TObject_actor, JStage::TActor>(
          block, found, mSystem);
      break;
    case JStage::TOBJECT_CAMERA:
      *object = jstage_control::createObject_JSG_<TAdaptor_camera, JStudio::TObject_camera, JStage::TCamera>(
          block, found, mSystem);
      break;
    case JStage::TOBJECT_AMBIENTLIGHT:
      *object = jstage_control::createObject_JSG_<TAdaptor_ambientLight, JStudio::TObject_ambientLight,
                                                  JStage::TAmbientLight>(block, found, mSystem);
      break;
    case JStage::TOBJECT_LIGHT:
      *object = jstage_control::createObject_JSG_<TAdaptor_light, JStudio::TObject_light, JStage::TLight>(
          block, found, mSystem);
      break;
    default:
      *object = jstage_control::createObject_JSG_<TAdaptor_fog, JStudio::TObject_fog, JStage::TFog>(block, found,
                                                                                                       mSystem);
      break;
  }
  return true;
}

bool transform_toGlobalFromLocal(Vec* out, const JStage::TObject* object, u32 node, const Vec& translation) {
  return jstage_control::transformTranslation(out, object, node, translation, false);
}

bool transform_toLocalFromGlobal(Vec* out, const JStage::TObject* object, u32 node, const Vec& translation) {
  return jstage_control::transformTranslation(out, object, node, translation, true);
}

bool transform_toGlobalFromLocal(JStudio::math::TMatrix out, const JStage::TObject* object, u32 node,
                                 const Vec& scaling, const Vec& rotation, const Vec& translation) {
  return jstage_control::transformSRT(out, object, node, scaling, rotation, translation, false);
}

bool transform_toLocalFromGlobal(JStudio::math::TMatrix out, const JStage::TObject* object, u32 node,
                                 const Vec& scaling, const Vec& rotation, const Vec& translation) {
  return jstage_control::transformSRT(out, object, node, scaling, rotation, translation, true);
}

void splitTransformation(const JStudio::math::TMatrix m, Vec* scaling, Vec* rotation, Vec* translation) {
  JStudio::math::TVec3 s;
  JStudio::math::TVec3 r;
  JStudio::math::TVec3 t;
  JStudio::math::getFromTransformation_SRxyzT(&s, &r, &t, m);
  *scaling = jstage_control::toVec(s);
  *rotation = jstage_control::toVec(r);
  *translation = jstage_control::toVec(t);
}

Vec multiplyPoint(const JStudio::math::TMatrix m, const Vec& v) {
  return Vec{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3],
             m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3],
             m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3]};
}

Vec multiplyDirection(const JStudio::math::TMatrix m, const Vec& v) {
  return Vec{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
             m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

}  // namespace JStudio_JStage
