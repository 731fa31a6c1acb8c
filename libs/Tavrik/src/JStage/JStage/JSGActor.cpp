#include "JStage/JSGActor.h"

namespace JStage {

TActor::~TActor() {}

}  // namespace JStage
