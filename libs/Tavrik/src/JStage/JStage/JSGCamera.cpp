#include "JStage/JSGCamera.h"

namespace JStage {

TCamera::~TCamera() {}

}  // namespace JStage
