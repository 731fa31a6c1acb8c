#pragma once
// Debug builds: texture and palette loads record a cheap checksum of the game memory they name, and the FIFO
// worker compares it when it reads that memory later. A difference means the game changed or freed the data
// while a draw that uses it was in flight; it is logged with the object and the address. Release builds keep
// nothing and check nothing.
#include <cstdint>

namespace dadaza::gx::data_check {

#ifdef NDEBUG
inline constexpr bool kEnabled = false;
#else
inline constexpr bool kEnabled = true;
#endif

enum class Kind : uint8_t { Texture, Tlut };

// Samples at most 64 words spread over the bytes, and the size.
uint64_t checksum(const void* data, uint64_t size);
// Game thread, at the load.
void record(Kind kind, uint32_t objId, const void* data, uint64_t size);
// Worker, when it reads the data. Returns false (and logs) on a difference; true when it matches or nothing
// was recorded for that address.
bool verify(Kind kind, const void* data, uint64_t size);
// Forgets every record.
void reset();

}  // namespace dadaza::gx::data_check
