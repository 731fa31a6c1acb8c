#pragma once
// Drawing packets of the machine layer.
#include "J3DGraphBase/J3DPacket.h"

// Colour writes off, alpha writes on.
class mDoExt_offCupOnAupPacket : public J3DPacket {
 public:
  ~mDoExt_offCupOnAupPacket() override;
};

// Colour writes on, alpha writes off.
class mDoExt_onCupOffAupPacket : public J3DPacket {
 public:
  ~mDoExt_onCupOffAupPacket() override;
};
