#include "JStage/JSGAmbientLight.h"

namespace JStage {

TAmbientLight::~TAmbientLight() {}

}  // namespace JStage
