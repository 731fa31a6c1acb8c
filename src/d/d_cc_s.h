#pragma once
// The hit-check system with its mass-collision manager.
#include "narwick/types.h"

class dCcMassS_Mng {
 public:
  void Ct() { mMassNum = 0; }
  u8 mMassNum = 0;
};

class dCcS {
 public:
  dCcS() { Ct(); }
  void Ct() { mMass_Mng.Ct(); }
  void Dt() {}
  // Runs all hit checks of the frame.
  void Move() {}

  dCcMassS_Mng mMass_Mng;
};
