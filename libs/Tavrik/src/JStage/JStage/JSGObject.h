#pragma once
// The base of every stage object that a cut-scene reaches: a kind, flags, data, a parent and named nodes.
// Every operation has a neutral default, so a stage object overrides only what it supports.
#include "narwick/mtx.h"
#include "narwick/types.h"

namespace JStage {

enum TEObject {
  TOBJECT_UNDEFINED = 0,
  TOBJECT_SYSTEM = 1,
  TOBJECT_ACTOR = 2,
  TOBJECT_CAMERA = 3,
  TOBJECT_AMBIENTLIGHT = 4,
  TOBJECT_LIGHT = 5,
  TOBJECT_FOG = 6,
};

class TObject {
 public:
  // Flag bits: a cut-scene object drives this one, and the enable bit written by the enable data ids.
  static const u32 FLAG_DRIVEN = 1;
  static const u32 FLAG_ENABLE = 2;
  // Node index meaning no node.
  static const u32 NODE_NONE = 0xFFFFFFFF;

  virtual ~TObject();
  virtual s32 JSGFGetType() const = 0;
  virtual bool JSGGetName() const { return false; }
  virtual void JSGUpdate() {}
  virtual u32 JSGGetFlag() const { return 0; }
  virtual void JSGSetFlag(u32 /*flags*/) {}
  virtual bool JSGGetData(u32 /*id*/, void* /*buffer*/, u32 /*size*/) const { return false; }
  // id is 0xFFFFFFFF when the data came without one.
  virtual void JSGSetData(u32 /*id*/, const void* /*data*/, u32 /*size*/) {}
  virtual void JSGGetParent(TObject** /*parent*/, u32* /*node*/) const {}
  virtual void JSGSetParent(TObject* /*parent*/, u32 /*node*/) {}
  virtual void JSGSetRelation(bool /*on*/, TObject* /*related*/, u32 /*node*/) {}
  virtual s32 JSGFindNodeID(const char* /*name*/) const { return -1; }
  // False when there is no such node; the default has no nodes and gives a zero matrix.
  virtual bool JSGGetNodeTransformation(u32 node, Mtx out) const;
};

}  // namespace JStage
