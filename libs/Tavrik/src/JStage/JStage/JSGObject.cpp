#include "JStage/JSGObject.h"

#include <cstring>

namespace JStage {

TObject::~TObject() {}

bool TObject::JSGGetNodeTransformation(u32 /*node*/, Mtx out) const {
  std::memset(out, 0, sizeof(Mtx));
  return false;
}

}  // namespace JStage
