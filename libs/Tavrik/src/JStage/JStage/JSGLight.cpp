#include "JStage/JSGLight.h"

namespace JStage {

TLight::~TLight() {}

}  // namespace JStage
