#pragma once
// Base of every draw packet.
class J3DDrawBuffer;

class J3DPacket {
 public:
  J3DPacket() = default;
  virtual bool entry(J3DDrawBuffer*) { return true; }
  virtual void draw() {}
  virtual ~J3DPacket() {}

  J3DPacket* mpNextPacket = nullptr;
  J3DPacket* mpFirstChild = nullptr;
  void* mpUserData = nullptr;
};
