#pragma once
// Character readers of the message encodings. Each reads one character at *cursor, advances the cursor
// and returns the code. The bounded forms never read at or past `end` (null: no bound): at the end, or
// where a character would cross it, they return 0 and leave the cursor, so the text ends there.
#include "narwick/types.h"

namespace JMessage {
namespace locale {

u32 parseCharacter_1Byte(const char** cursor, const char* end);
u32 parseCharacter_2Byte(const char** cursor, const char* end);
u32 parseCharacter_ShiftJIS(const char** cursor, const char* end);
u32 parseCharacter_UTF8(const char** cursor, const char* end);

inline u32 parseCharacter_1Byte(const char** cursor) { return parseCharacter_1Byte(cursor, nullptr); }
inline u32 parseCharacter_2Byte(const char** cursor) { return parseCharacter_2Byte(cursor, nullptr); }
inline u32 parseCharacter_ShiftJIS(const char** cursor) { return parseCharacter_ShiftJIS(cursor, nullptr); }
inline u32 parseCharacter_UTF8(const char** cursor) { return parseCharacter_UTF8(cursor, nullptr); }

}  // namespace locale
}  // namespace JMessage
