#pragma once
// Drawing packets of the machine layer.
#include "J3DGraphBase/J3DPacket.h"

class JUTFont;

// The message font that the game loads at start; none until the font loader sets it.
JUTFont* mDoExt_getMesgFont();
void mDoExt_setMesgFont(JUTFont* font);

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
