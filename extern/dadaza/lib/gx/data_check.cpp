#include "gx/data_check.hpp"

#include <cstring>
#include <mutex>
#include <utility>

#include "absl/container/flat_hash_map.h"
#include "dadaza/logging.hpp"

namespace dadaza::gx::data_check {
namespace {

const Module Log("dadaza::gx");

struct Recorded {
  uint32_t objId = 0;
  uint64_t size = 0;
  uint64_t sum = 0;
};

// Records beyond this many are dropped wholesale: the check is a debugging aid, not a ledger.
constexpr size_t kMaxRecords = 8192;

std::mutex sMutex;
absl::flat_hash_map<std::pair<uint8_t, uintptr_t>, Recorded> sRecords;

std::pair<uint8_t, uintptr_t> key_of(Kind kind, const void* data) {
  return {static_cast<uint8_t>(kind), reinterpret_cast<uintptr_t>(data)};
}

}  // namespace

uint64_t checksum(const void* data, uint64_t size) {
  uint64_t hash = 0xCBF29CE484222325ull ^ size;
  if (data == nullptr || size < 4) {
    return hash;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint64_t words = size / 4;
  uint64_t step = words > 64 ? words / 64 : 1;
  for (uint64_t i = 0; i < words; i += step) {
    uint32_t word;
    std::memcpy(&word, bytes + i * 4, 4);
    hash = (hash ^ word) * 0x100000001B3ull;
  }
  return hash;
}

void record(Kind kind, uint32_t objId, const void* data, uint64_t size) {
  if (data == nullptr) {
    return;
  }
  uint64_t sum = checksum(data, size);
  std::lock_guard lock(sMutex);
  if (sRecords.size() >= kMaxRecords) {
    sRecords.clear();
  }
  sRecords[key_of(kind, data)] = {objId, size, sum};
}

bool verify(Kind kind, const void* data, uint64_t size) {
  Recorded recorded;
  {
    std::lock_guard lock(sMutex);
    auto found = sRecords.find(key_of(kind, data));
    if (found == sRecords.end()) {
      return true;
    }
    recorded = found->second;
  }
  if (recorded.size != size || checksum(data, size) == recorded.sum) {
    return true;
  }
  Log.report(DADAZA_LOG_WARNING, "{} object {} changed at {} between its load and its use",
             kind == Kind::Texture ? "texture" : "palette", recorded.objId, data);
  return false;
}

void reset() {
  std::lock_guard lock(sMutex);
  sRecords.clear();
}

}  // namespace dadaza::gx::data_check
