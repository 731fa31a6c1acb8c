#pragma once
// The cut-scene system's shared objects: the cut-scene controller, whose suspend count holds a
// cut-scene while a message is up, and the text control that cut-scenes and the message process share.
#include "JStudio/jstudio-control.h"

class jmessage_tControl;

class dDemo_c {
 public:
  static JStudio::TControl m_control;
  static jmessage_tControl* m_mesgControl;
};
