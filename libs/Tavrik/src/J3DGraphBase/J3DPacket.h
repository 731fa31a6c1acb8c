#pragma once
// Packets: what models and game code enter into the draw buffers, and the double-buffered display
// lists they carry.
#include "narwick/gd.h"
#include "narwick/types.h"

class J3DDrawBuffer;
class J3DMaterial;
class J3DMaterialAnm;
class J3DModel;
class J3DMtxBuffer;
class J3DShape;
class J3DTexMtxObj;
class J3DTexture;
class J3DVertexBuffer;

// What a shape packet reads of the model instance it belongs to when drawn. The model instance
// implements it; the packets stay below the model's library.
class J3DPacketModel {
 public:
  virtual ~J3DPacketModel() = default;
  virtual J3DVertexBuffer* getPacketVertexBuffer() = 0;
  virtual u32 getPacketModelFlags() const = 0;
  // Refreshes the own-view placement for the current view.
  virtual void preparePacketOwnView() = 0;
  // Points the shape at the current view's scale flags and draw, normal or bump matrices of `buffer`.
  virtual void setPacketShapeMtx(J3DMtxBuffer* buffer, J3DShape* shape) const = 0;
  // The model data's flags into the global 3D state.
  virtual void syncPacketSysFlags() const = 0;
};

// A display list in two 32-byte-aligned buffers (one for a single-buffered list).
class J3DDisplayListObj {
 public:
  s32 newDisplayList(u32 capacity);
  s32 newSingleDisplayList(u32 capacity);
  // A single-buffered list gets its second buffer, a copy of the first.
  s32 single_To_Double();
  void swapBuffer() {
    u8* first = mpDisplayList[0];
    mpDisplayList[0] = mpDisplayList[1];
    mpDisplayList[1] = first;
  }
  // Plays display list 0: a list the object wrote itself as the program's own, an adopted one as
  // outside data.
  void callDL() const;
  // Adopts an existing list (file bytes) without copying: both buffers are `list`.
  void setSingleDisplayList(void* list, u32 size);
  // Swaps the buffers and makes display list 0 the current GD list.
  void beginDL();
  // Pads the list to 32 bytes, records its size and closes it; returns the size.
  u32 endDL();
  // As beginDL, to overwrite commands in place.
  void beginPatch();
  // Closes the list and keeps the recorded size.
  u32 endPatch();
  u8* getDisplayList(int i) const { return mpDisplayList[i]; }
  u32 getDisplayListSize() const { return mSize; }

  u8* mpDisplayList[2] = {nullptr, nullptr};
  u32 mSize = 0;
  u32 mCapacity = 0;
  bool mAdopted = false;

  static GDLObj sGDLObj;
  static s32 sInterruptFlag;
};

// Base of every draw packet.
class J3DPacket {
 public:
  J3DPacket() = default;
  virtual bool entry(J3DDrawBuffer*) { return true; }
  virtual void draw() {}
  virtual ~J3DPacket() {}

  // Pushes `packet` in front of the child list.
  void addChildPacket(J3DPacket* packet);

  J3DPacket* mpNextPacket = nullptr;
  J3DPacket* mpFirstChild = nullptr;
  void* mpUserData = nullptr;
};

enum J3DDrawPacketFlag : u32 {
  J3DDrawPacketFlag_Locked = 1u << 0,
  J3DDrawPacketFlag_NoDraw = 1u << 4,
};

class J3DDrawPacket : public J3DPacket {
 public:
  void draw() override;
  s32 newDisplayList(u32 size);
  s32 newSingleDisplayList(u32 size);
  void lock() { mFlags |= J3DDrawPacketFlag_Locked; }
  void unlock() { mFlags &= ~J3DDrawPacketFlag_Locked; }
  bool isLocked() const { return (mFlags & J3DDrawPacketFlag_Locked) != 0; }
  J3DDisplayListObj* getDisplayListObj() const { return mpDisplayListObj; }
  void setDisplayListObj(J3DDisplayListObj* obj) { mpDisplayListObj = obj; }

  u32 mFlags = 0;
  J3DDisplayListObj* mpDisplayListObj = nullptr;
  J3DTexMtxObj* mpTexMtxObj = nullptr;
};

class J3DShapePacket : public J3DDrawPacket {
 public:
  void setShape(J3DShape* shape) { mpShape = shape; }
  J3DShape* getShape() const { return mpShape; }
  // `Model` is the model instance, which implements the packet's view of it.
  template <typename Model>
  void setModel(Model* model) {
    mpModel = model;
    mpPacketModel = model;
  }
  J3DModel* getModel() const { return mpModel; }
  void setMtxBuffer(J3DMtxBuffer* buffer) { mpMtxBuffer = buffer; }
  J3DMtxBuffer* getMtxBuffer() const { return mpMtxBuffer; }
  void setBaseMtxPtr(f32 (*mtx)[4]) { mpBaseMtxPtr = mtx; }
  f32 (*getBaseMtxPtr() const)[4] { return mpBaseMtxPtr; }
  // Stores the difference flags and makes a display list of the size they need.
  s32 newDifferedDisplayList(u32 flags);
  // Bytes a difference list with `flags` can need for this packet's shape's material.
  u32 calcDifferedBufferSize(u32 flags) const;
  // Hands the model's arrays, matrices and flags to the shape and the global 3D state.
  void prepareDraw();
  void draw() override;
  // As draw, without the packet's own display list.
  void drawFast();

  J3DShape* mpShape = nullptr;
  J3DMtxBuffer* mpMtxBuffer = nullptr;
  f32 (*mpBaseMtxPtr)[4] = nullptr;
  u32 mDiffFlag = 0;
  J3DModel* mpModel = nullptr;
  J3DPacketModel* mpPacketModel = nullptr;

 private:
  // The checks, preparation and texture-matrix statics shared by draw and drawFast; false draws nothing.
  bool beginShapeDraw();
};

class J3DMatPacket : public J3DDrawPacket {
 public:
  void setInitShapePacket(J3DShapePacket* packet) { mpInitShapePacket = packet; }
  // Pushes `packet` in front of the shape-packet list.
  void addShapePacket(J3DShapePacket* packet);
  // Whether this packet carries the same material state as `other`: equal keys that are not negative.
  bool isSame(const J3DMatPacket* other) const { return mSortKey >= 0 && mSortKey == other->mSortKey; }
  bool entry(J3DDrawBuffer* buffer) override;
  // Loads the material once and draws every shape packet of the list under it.
  void draw() override;
  void setMaterial(J3DMaterial* material) { mpMaterial = material; }
  J3DMaterial* getMaterial() const { return mpMaterial; }
  void setTexture(J3DTexture* texture) { mpTexture = texture; }
  J3DShapePacket* getShapePacket() const { return mpShapePacket; }
  void setShapePacket(J3DShapePacket* packet) { mpShapePacket = packet; }
  J3DMaterialAnm* getMaterialAnm() const { return mpMaterialAnm; }
  void setMaterialAnm(J3DMaterialAnm* anm) { mpMaterialAnm = anm; }
  // Difference lists are written into the initial shape packet's display list.
  void beginDiff();
  u32 endDiff();

  J3DShapePacket* mpInitShapePacket = nullptr;
  J3DShapePacket* mpShapePacket = nullptr;
  J3DMaterial* mpMaterial = nullptr;
  s32 mSortKey = -1;
  J3DTexture* mpTexture = nullptr;
  J3DMaterialAnm* mpMaterialAnm = nullptr;
};
