#pragma once
// Builds wave banks from wave system files.
#include <cstddef>

#include "narwick/types.h"

class JASWaveBank;
class JASSimpleWaveBank;
class JASBasicWaveBank;
class JKRHeap;

class JASWSParser {
 public:
  // One group makes a simple bank, any other count a basic bank. A null heap means JASDram.
  static JASWaveBank* createWaveBank(const void* data, JKRHeap* heap);
  // The same reading no byte at or past size; malformed files give null.
  static JASWaveBank* createWaveBank(const void* data, size_t size, JKRHeap* heap);
  static JASSimpleWaveBank* createSimpleWaveBank(const void* data, size_t size, JKRHeap* heap);
  static JASBasicWaveBank* createBasicWaveBank(const void* data, size_t size, JKRHeap* heap);
  static u32 getGroupCount(const void* data);
  static u32 getGroupCount(const void* data, size_t size);

  static u32 sUsedHeapSize;
};
