#pragma once
// Dynamic module glue. Every process kind is part of the executable on this host, so linking is
// always complete; what remains of the module control is the module folder and archive of the game
// data, which the host reads for tables stored inside the modules.
#include "narwick/types.h"

class JKRArchive;
class JKRFileCache;

BOOL cDyl_IsLinked();
s32 cDyl_VoruASync();
BOOL cDyl_Unlink();

class DynamicModuleControl {
 public:
  // Forgets the mounts and mounts the module folder and archive again; true.
  static bool initialize();
  // Mounts "/rel/Final/Release" as a file cache and "RELS.arc" as a compressed archive on the archive
  // heap; the archive, or null with a warning when it is missing.
  static JKRArchive* mountCallback();

  static JKRArchive* sArchive;
  static JKRFileCache* sFileCache;
  static u32 sAllocBytes;
};
