#include "JStage/JSGFog.h"

namespace JStage {

TFog::~TFog() {}

}  // namespace JStage
