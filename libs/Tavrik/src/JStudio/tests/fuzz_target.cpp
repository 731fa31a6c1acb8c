#include "fuzz_target.hpp"

#include <vector>

#include "JStudio/jstudio-control.h"

namespace jstudio_fuzz {

namespace {

class FuzzCreator : public JStudio::TCreateObject {
 public:
  bool create(JStudio::stb::TObject** object, const JStudio::stb::data::TParse_TBlock_object& block) override {
    *object = new JStudio::stb::TObject(block);
    return true;
  }
};

}  // namespace

int sequence(const std::uint8_t* data, std::size_t size) {
  if (size > 0x100000) {
    return 0;
  }
  // An exact-size copy, so that any read past the end is caught.
  std::vector<std::uint8_t> image(data, data + size);
  FuzzCreator creator;
  JStudio::TFactory factory;
  factory.appendCreateObject(&creator);
  JStudio::TControl control;
  control.setFactory(&factory);
  {
    JStudio::TParse parse(&control);
    const void* at = image.data();
    parse.parse_next(&at, static_cast<u32>(size), 0x02 | 0x40);
  }
  control.forward(0);
  for (u32 frames : {1u, 7u, 100u}) {
    control.forward(frames);
  }
  JStudio::fvb::TControl& curves = control.fvb_referControl();
  for (u32 i = 0; i < curves.getObjectCount(); ++i) {
    for (double t : {-3.0, 0.0, 0.5, 2.0, 1000.0}) {
      curves.getObject_index(i)->referFunctionValue()->getValue(t);
    }
  }
  control.destroyObject_all();
  curves.destroyObject_all();
  control.ctb_referControl().destroyObject_all();
  return 0;
}

}  // namespace jstudio_fuzz
