#pragma once
// Big-endian binary helpers and the header-and-blocks parser that the message and cut-scene formats
// derive from.
#include "narwick/types.h"

namespace JGadget {
namespace binary {

// Receives the width (16 or 32) of a variable-length value.
struct TEBit {
  u32 value;
};

// Reads a 16-bit value and its 16-bit follower, or, with the top bit set, a 31-bit value and its 32-bit
// follower; returns the address after both.
const void* parseVariableUInt_16_32_following(const void* data, u32* value, u32* following, TEBit* bits);

class TParse_header_block {
 public:
  virtual ~TParse_header_block();
  virtual bool parseHeader_next(const void** data, u32* blockCount, u32 flags) = 0;
  virtual bool parseBlock_next(const void** data, u32* blockSize, u32 flags) = 0;

  // Flags: bit 0 goes on after a failed header, bit 1 parses every block whatever fails.
  bool parse_next(const void** data, u32 flags);
  // The same over data of a known size: headers and blocks that reach past it stop the parse.
  bool parse_next(const void** data, u32 size, u32 flags);

  // Whether size bytes at at lie inside the data being parsed (always, for the unbounded form).
  bool isInside(const void* at, u32 size) const;
  const void* getDataEnd() const { return mDataEnd; }

 protected:
  const u8* mDataEnd = nullptr;
};

}  // namespace binary
}  // namespace JGadget
