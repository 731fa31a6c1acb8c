#include "JStudio_JParticle/control.h"

#include <new>

#include "JParticle/JPAEmitterManager.h"
#include "JStudio_JParticle/object-particle.h"

namespace JStudio_JParticle {

TCreateObject::~TCreateObject() {}

bool TCreateObject::create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) {
  if (block.get_type() != 0x4A505443) {  // "JPTC"
    return false;
  }
  TAdaptor_particle* adaptor = new (std::nothrow) TAdaptor_particle(this);
  if (adaptor == nullptr) {
    return true;
  }
  JStudio::TObject_particle* particle = new (std::nothrow) JStudio::TObject_particle(block, adaptor);
  if (particle == nullptr) {
    delete adaptor;
    return true;
  }
  adaptor->adaptor_setObject_(particle);
  adaptor->adaptor_do_prepare();
  *object = particle;
  return true;
}

JPABaseEmitter* TCreateObject::emitter_create(u32 id) {
  const Vec origin{0, 0, 0};
  return mManager->createSimpleEmitterID(origin, static_cast<u16>(id), static_cast<u8>(id >> 24),
                                         static_cast<u8>(id >> 16), nullptr, nullptr);
}

void TCreateObject::emitter_destroy(JPABaseEmitter* emitter) { mManager->forceDeleteEmitter(emitter); }

}  // namespace JStudio_JParticle
