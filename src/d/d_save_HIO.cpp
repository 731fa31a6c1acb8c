#include "d/d_save_HIO.h"

dSvBit_HIO_c g_save_bit_HIO;

// No tuning display reads the mirror yet, so there is nothing to copy.
void dSvBit_HIO_c::init() {}
