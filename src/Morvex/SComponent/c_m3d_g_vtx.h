#pragma once
// A vertex holder; nothing in the geometry library reads it.
#include "Morvex/SComponent/c_xyz.h"

class cM3dGVtx {
 public:
  ~cM3dGVtx() {}

  cXyz pos;
};
