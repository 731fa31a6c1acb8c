#pragma once
// Objects a host I/O tool can show and edit as nodes of its tree. No tool ever attaches on this platform, so
// the event hooks have nothing to do; tuning records still derive from these bases to keep their shape.
#include "narwick/types.h"

class JORMContext;

// A tool event on one property of a node's panel.
struct JORPropertyEvent {
  u32 mKind;
  u32 mId;
};

// A tool event on a node: 3 selected, 4 and 5 the tool's own.
struct JORNodeEvent {
  u32 mEvent;
};

class JOREventListener {
 public:
  virtual ~JOREventListener() {}
};

class JORReflexible : public JOREventListener {
 public:
  virtual void listenPropertyEvent(const JORPropertyEvent*) {}
  virtual void genMessage(JORMContext*) {}
  virtual void listenNodeEvent(const JORNodeEvent*) {}
};
