#include "JStage/JSGSystem.h"

namespace JStage {

TSystem::~TSystem() {}

}  // namespace JStage
