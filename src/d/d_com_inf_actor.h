#pragma once
// The actor layer's game record.
#include "narwick/types.h"

struct dComIfAc_info_c {
  // Set by the host's freeze command: every actor's execute step returns at once.
  u8 freeze;
};

extern dComIfAc_info_c g_dComIfAc_gameInfo;
