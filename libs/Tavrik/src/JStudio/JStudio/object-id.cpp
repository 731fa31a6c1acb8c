#include "JStudio/object-id.h"

#include <cstring>

namespace JStudio {
namespace object {

bool TIDData::isEqual(const TIDData& a, const TIDData& b) {
  if (a.mIDSize != b.mIDSize) {
    return false;
  }
  if (a.mID == b.mID || a.mIDSize == 0) {
    return true;
  }
  if (a.mID == nullptr || b.mID == nullptr) {
    return false;
  }
  return std::memcmp(a.mID, b.mID, a.mIDSize) == 0;
}

void copyIDName(const TIDData& id, char* name, u32 size) {
  if (name == nullptr || size == 0) {
    return;
  }
  u32 length = 0;
  const char* text = static_cast<const char*>(id.getID());
  if (text != nullptr) {
    while (length < id.getIDSize() && length + 1 < size && text[length] != '\0') {
      ++length;
    }
    std::memcpy(name, text, length);
  }
  name[length] = '\0';
}

}  // namespace object
}  // namespace JStudio
