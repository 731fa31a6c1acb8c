#include "JGadget/search.h"

#include <cstring>

namespace JGadget {

const char* toStringFromIndex(int index, const char* const* table, u32 count, const char* fallback) {
  return static_cast<u32>(index) < count ? table[index] : fallback;
}

int toIndexFromString_linear(const char* text, const char* const* table, u32 count, int fallback) {
  for (u32 i = 0; i < count; ++i) {
    if (text == nullptr ? table[i] == nullptr : table[i] != nullptr && std::strcmp(table[i], text) == 0) {
      return static_cast<int>(i);
    }
  }
  return fallback;
}

}  // namespace JGadget
