#pragma once
// Numbers with their units inside message texts.
#include "helpers/text_span.h"
#include "narwick/types.h"

class dMsgUnit_c {
 public:
  dMsgUnit_c() {}
  virtual ~dMsgUnit_c();

  // Writes the value with its unit into out (never past its size). The unit names of the unit file
  // are not read yet: every unit but the two fixed formats writes the bare value.
  void setTag(int unit, int value, TextSpan out, bool inMessage);
  void setTag_jpn(int unit, int value, TextSpan out, bool inMessage);
};
