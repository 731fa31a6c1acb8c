#pragma once
// The treasure list of the map: the 20-byte treasure records of the rooms' TRES chunks, grouped by type.
#include "narwick/types.h"

class dTres_c {
 public:
  // A TRES chunk: big-endian entry count, then the offset of its records.
  struct list_class {
    u8 mNum[4];
    u8 mOffset[4];
  };
  // Adds the chunk's records to the list for the room.
  static void addData(list_class* list, s8 room);
};
