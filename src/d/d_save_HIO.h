#pragma once
// The save-bit tuning mirror: the bits of the current stage, dungeon and player copied for a tuning display.

class dSvBit_HIO_c {
 public:
  // Reads the bits of the current stage again.
  void init();
};

extern dSvBit_HIO_c g_save_bit_HIO;
