#pragma once
// Builds instrument banks from bank files (two layouts).
#include <cstddef>

#include "narwick/types.h"

class JASBank;
class JASBasicBank;
class JKRHeap;

class JASBNKParser {
 public:
  // A null heap means JASDram; an unknown layout gives null.
  static JASBank* createBank(const void* data, JKRHeap* heap);
  // The same reading no byte at or past size.
  static JASBank* createBank(const void* data, size_t size, JKRHeap* heap);
  static JASBasicBank* createBasicBank(const void* data, JKRHeap* heap);
  static JASBasicBank* createBasicBank(const void* data, size_t size, JKRHeap* heap);

  static u32 sUsedHeapSize;
};
