#include "JStudio_JAudio2/control.h"

#include <new>

#include "JStudio_JAudio2/object-sound.h"

namespace JStudio_JAudio2 {

TCreateObject::~TCreateObject() {}

bool TCreateObject::create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) {
  if (block.get_type() != 0x4A534E44) {  // "JSND"
    return false;
  }
  TAdaptor_sound* adaptor = new (std::nothrow) TAdaptor_sound(this);
  if (adaptor == nullptr) {
    return true;
  }
  JStudio::TObject_sound* sound = new (std::nothrow) JStudio::TObject_sound(block, adaptor);
  if (sound == nullptr) {
    delete adaptor;
    return true;
  }
  adaptor->adaptor_setObject_(sound);
  adaptor->adaptor_do_prepare();
  *object = sound;
  return true;
}

}  // namespace JStudio_JAudio2
