#pragma once
// Objects a host I/O tool can show and edit. No tool ever attaches on this platform, so the event hooks
// have nothing to do; tuning records still derive from these bases to keep their shape.
#include "narwick/types.h"

class JORPropertyEvent;
class JORMContext;
class JORNodeEvent;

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
