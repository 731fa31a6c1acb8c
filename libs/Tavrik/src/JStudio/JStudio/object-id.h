#pragma once
// Identity of studio, curve and camera-table objects: id bytes inside the file image and their length.
#include "narwick/types.h"

namespace JStudio {
namespace object {

class TIDData {
 public:
  TIDData() = default;
  TIDData(const void* id, u32 size) : mID(id), mIDSize(size) {}
  const void* getID() const { return mID; }
  u32 getIDSize() const { return mIDSize; }
  static bool isEqual(const TIDData& a, const TIDData& b);

 private:
  const void* mID = nullptr;
  u32 mIDSize = 0;
};

// Copies an id into a zero-terminated name of at most size - 1 bytes (ids need not end with a zero).
void copyIDName(const TIDData& id, char* name, u32 size);

}  // namespace object
}  // namespace JStudio
