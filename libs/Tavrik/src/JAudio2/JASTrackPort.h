#pragma once
// Sixteen 16-bit ports between a sequence and the game, with a written flag for each direction.
#include "narwick/types.h"

class JASTrackPort {
 public:
  static constexpr u32 kPorts = 16;

  void init();
  // The game's writes are imports of the sequence, the sequence's writes exports; reading clears the flag.
  u16 readImport(u32 port);
  u16 readExport(u32 port);
  void writeImport(u32 port, u16 value);
  void writeExport(u32 port, u16 value);
  u32 checkImport(u32 port) const { return port < kPorts ? (mImportFlags >> port) & 1 : 0; }
  u32 checkExport(u32 port) const { return port < kPorts ? (mExportFlags >> port) & 1 : 0; }
  u16 get(u32 port) const { return port < kPorts ? mValues[port] : 0; }
  void set(u32 port, u16 value) {
    if (port < kPorts) {
      mValues[port] = value;
    }
  }

  u16 mImportFlags = 0;
  u16 mExportFlags = 0;
  u16 mValues[kPorts] = {};
};
