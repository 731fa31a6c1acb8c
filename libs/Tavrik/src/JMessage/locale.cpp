#include "JMessage/locale.h"

namespace JMessage {
namespace locale {

namespace {

// Bytes left before end, or a count that never runs out for an unbounded text.
u32 locale_room(const char* at, const char* end) {
  if (end == nullptr) {
    return 4;
  }
  return at < end ? static_cast<u32>(end - at) : 0;
}

}  // namespace

u32 parseCharacter_1Byte(const char** cursor, const char* end) {
  const u8* p = reinterpret_cast<const u8*>(*cursor);
  if (locale_room(*cursor, end) < 1) {
    return 0;
  }
  *cursor += 1;
  return p[0];
}

u32 parseCharacter_2Byte(const char** cursor, const char* end) {
  const u8* p = reinterpret_cast<const u8*>(*cursor);
  if (locale_room(*cursor, end) < 2) {
    return 0;
  }
  *cursor += 2;
  return (static_cast<u32>(p[0]) << 8) | p[1];
}

u32 parseCharacter_ShiftJIS(const char** cursor, const char* end) {
  const u8* p = reinterpret_cast<const u8*>(*cursor);
  const u32 room = locale_room(*cursor, end);
  if (room < 1) {
    return 0;
  }
  const u8 first = p[0];
  if ((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC)) {
    if (room < 2) {
      return 0;
    }
    *cursor += 2;
    return (static_cast<u32>(first) << 8) | p[1];
  }
  *cursor += 1;
  return first;
}

u32 parseCharacter_UTF8(const char** cursor, const char* end) {
  const u8* p = reinterpret_cast<const u8*>(*cursor);
  const u32 room = locale_room(*cursor, end);
  if (room < 1) {
    return 0;
  }
  const u8 first = p[0];
  u32 length;
  u32 code;
  if (first < 0x80) {
    length = 1;
    code = first;
  } else if (first < 0xC0 || first >= 0xF8) {
    *cursor += 1;
    return 0xFFFFFFFF;
  } else if (first < 0xE0) {
    length = 2;
    code = first & 0x1F;
  } else if (first < 0xF0) {
    length = 3;
    code = first & 0x0F;
  } else {
    length = 4;
    code = first & 0x07;
  }
  if (room < length) {
    return 0;
  }
  for (u32 i = 1; i < length; ++i) {
    code = (code << 6) | (p[i] & 0x3F);
  }
  *cursor += length;
  return code;
}

}  // namespace locale
}  // namespace JMessage
