#include "JKernel/JKRDecomp.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "JKernel/JKRAramPiece.h"
#include "JKernel/JKRByteOrder.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTConsole.h"

JKRDecomp* JKRDecomp::sDecompObject = nullptr;
OSMessageQueue JKRDecomp::sMessageQueue;
OSMessage JKRDecomp::sMessageBuffer[8];

namespace {

// Back-references reach at most 4096 bytes back: a skipping decode keeps that much history in front
// of the bytes it decodes into its scratch buffer.
constexpr u32 kDecompHistory = 0x1000;
constexpr u32 kDecompChunk = 0x10000;

// Whole groups are decoded without a check per token while nothing can stop one: every distance
// reaches produced bytes, the group's source is there, and its output fits before the token end with
// room for copies that run up to 7 bytes past their end. The source margins leave enough for 8 more
// bytes of output after the last whole group, so a block cut short later still overwrites every byte
// such a copy ran over.
constexpr u32 kMaxTokenLength = 0xFF + 0x12;
constexpr u32 kYaz0GroupSource = 36;  // a code byte and eight 3-byte references, plus the margin
constexpr u32 kYaz0GroupRoom = 8 * kMaxTokenLength + 8;
constexpr u32 kYay0GroupRoom = 32 * kMaxTokenLength + 8;

enum class DecodeStep { End, ChunkFull, Truncated, BadDistance };

// Where a decode stands between two runs: the source cursors, the code bits left, and a back-reference
// that a full chunk cut short.
struct DecodeState {
  u32 pos = 16;      // Yaz0: the one stream; Yay0: the flag words
  u32 linkPos = 0;   // Yay0: the back-references
  u32 bytePos = 0;   // Yay0: literals and long lengths
  u32 code = 0;      // the code bits, the next one in the top bit
  u32 codeBits = 0;
  u32 pendingDistance = 0;
  u32 pendingLength = 0;
};

// Copies `count` bytes from `distance` back; the source may overlap what is written. Nothing is
// written past the `count` bytes.
inline u8* copy_back(u8* out, u32 distance, u32 count) {
  if (distance < 8) {
    if (distance == 1) {
      std::memset(out, out[-1], count);
      return out + count;
    }
    // The bytes repeat with the distance, so any multiple of it reaches the same bytes once that many
    // lie behind: a few single bytes make room to read 8 at a time.
    u32 wide = distance;
    while (wide < 8) {
      wide *= 2;
    }
    const u32 single = wide - distance < count ? wide - distance : count;
    for (u32 i = 0; i < single; ++i) {
      out[i] = out[static_cast<s32>(i) - static_cast<s32>(distance)];
    }
    out += single;
    count -= single;
    if (count == 0) {
      return out;
    }
    distance = wide;
  }
  const u8* from = out - distance;
  while (count >= 8) {
    std::memcpy(out, from, 8);
    out += 8;
    from += 8;
    count -= 8;
  }
  if (count >= 4) {
    std::memcpy(out, from, 4);
    out += 4;
    from += 4;
    count -= 4;
  }
  while (count-- != 0) {
    *out++ = *from++;
  }
  return out;
}

// Copies like copy_back, but may write up to 7 bytes past the copy's end (they are produced again by
// what follows).
inline u8* copy_back_over(u8* out, u32 distance, u32 count) {
  if (distance < 8) {
    return copy_back(out, distance, count);
  }
  const u8* from = out - distance;
  u8* const end = out + count;
  do {
    std::memcpy(out, from, 8);
    out += 8;
    from += 8;
  } while (out < end);
  return end;
}

// Copies a run of `count` (at most 32) literal bytes.
inline u8* copy_literals(u8* out, const u8* from, u32 count) {
  if (count == 8) {
    std::memcpy(out, from, 8);
    return out + 8;
  }
  while (count >= 4) {
    std::memcpy(out, from, 4);
    out += 4;
    from += 4;
    count -= 4;
  }
  while (count-- != 0) {
    *out++ = *from++;
  }
  return out;
}

// The decode's output: bytes go to `out` up to `outEnd` (the chunk's end, never past `copyEnd`).
// `produced` counts every decoded byte, skipped ones included; tokens start only while it is below
// `end`, and back-references may run on up to `copyEnd`.
struct DecodeOutput {
  u8* out;
  u8* outEnd;
  u64 produced;
  u64 end;
  u64 copyEnd;
};

// The cursors of one run, all in locals: `produced` is origin + (out - start).
struct DecodeCursor {
  u8* out;
  u8* start;
  u8* outEnd;
  u8* tokenEnd;  // where tokens stop: the end or the chunk's end, whichever comes first
  u64 origin;
  u64 end;
  u64 copyEnd;

  explicit DecodeCursor(const DecodeOutput& o)
      : out(o.out), start(o.out), outEnd(o.outEnd), origin(o.produced), end(o.end), copyEnd(o.copyEnd) {
    const u64 toEnd = end > origin ? end - origin : 0;
    tokenEnd = toEnd < static_cast<u64>(outEnd - out) ? out + toEnd : outEnd;
  }
  u64 produced() const { return origin + static_cast<u64>(out - start); }
  DecodeStep stopped() const { return produced() >= end ? DecodeStep::End : DecodeStep::ChunkFull; }
  void store(DecodeOutput& o) const {
    o.out = out;
    o.produced = produced();
  }

  // A back-reference, cut at the chunk's end (the rest kept for the next chunk while the copy end is
  // not reached); false for a distance before the first byte.
  bool copy(DecodeState& st, u32 distance, u32 length) {
    if (distance > produced()) {
      return false;
    }
    const u64 room = static_cast<u64>(outEnd - out);
    const u32 count = length < room ? length : static_cast<u32>(room);
    out = copy_back(out, distance, count);
    if (count < length && produced() < copyEnd) {
      st.pendingDistance = distance;
      st.pendingLength = length - count;
    }
    return true;
  }

  void finishPending(DecodeState& st) {
    if (st.pendingLength != 0) {
      const u32 length = st.pendingLength;
      st.pendingLength = 0;
      copy(st, st.pendingDistance, length);
    }
  }
};

// Where whole groups may start: once the history every distance can reach is produced.
inline u8* groups_from(const DecodeCursor& c) {
  return c.origin >= kDecompHistory ? c.start : c.start + (kDecompHistory - c.origin);
}

// Decodes whole Yaz0 groups from `pos` while nothing can stop one; returns the new source position.
inline u32 yaz0_groups(const u8* src, u32 srcLength, u32 pos, DecodeCursor& c) {
  u8* out = c.out;
  const u8* const groupsFrom = groups_from(c);
  if (out < groupsFrom) {
    return pos;
  }
  const u8* s = src + pos;
  const u8* const sourceEnd = srcLength >= kYaz0GroupSource ? src + (srcLength - kYaz0GroupSource) : src;
  while (s <= sourceEnd && c.tokenEnd - out >= static_cast<ptrdiff_t>(kYaz0GroupRoom)) {
    u32 code = *s++;
    if (code == 0xFF) {
      std::memcpy(out, s, 8);
      out += 8;
      s += 8;
      continue;
    }
    for (int token = 0; token < 8; ++token, code <<= 1) {
      if ((code & 0x80) != 0) {
        *out++ = *s++;
        continue;
      }
      const u32 b0 = s[0];
      const u32 b1 = s[1];
      s += 2;
      const u32 distance = (((b0 & 0x0F) << 8) | b1) + 1;
      u32 length = b0 >> 4;
      if (length != 0) {
        length += 2;
      } else {
        length = static_cast<u32>(*s++) + 0x12;
      }
      out = copy_back_over(out, distance, length);
    }
  }
  c.out = out;
  return static_cast<u32>(s - src);
}

DecodeStep run_yaz0(const u8* src, u32 srcLength, DecodeState& st, DecodeOutput& o) {
  DecodeCursor c(o);
  c.finishPending(st);
  u32 pos = st.pos;
  u32 code = st.code;
  u32 codeBits = st.codeBits;
  DecodeStep step = DecodeStep::End;
  for (;;) {
    if (codeBits == 0) {
      pos = yaz0_groups(src, srcLength, pos, c);
    }
    if (c.out >= c.tokenEnd) {
      step = c.stopped();
      break;
    }
    if (codeBits == 0) {
      if (pos >= srcLength) {
        step = DecodeStep::Truncated;
        break;
      }
      code = static_cast<u32>(src[pos++]) << 24;
      codeBits = 8;
    }
    // A run of literals at once, as far as the source and the token end allow.
    u32 run = static_cast<u32>(__builtin_clz(~code | (0xFFFFFFFFu >> codeBits)));
    if (run != 0) {
      const u64 room = static_cast<u64>(c.tokenEnd - c.out);
      if (run > room) {
        run = static_cast<u32>(room);
      }
      if (run > srcLength - pos) {
        run = srcLength - pos;
        if (run == 0) {
          step = DecodeStep::Truncated;
          break;
        }
      }
      c.out = copy_literals(c.out, src + pos, run);
      pos += run;
      code <<= run;
      codeBits -= run;
      continue;
    }
    if (pos + 2 > srcLength) {
      step = DecodeStep::Truncated;
      break;
    }
    const u32 b0 = src[pos];
    const u32 b1 = src[pos + 1];
    pos += 2;
    const u32 distance = (((b0 & 0x0F) << 8) | b1) + 1;
    u32 length;
    if ((b0 >> 4) != 0) {
      length = (b0 >> 4) + 2;
    } else {
      if (pos >= srcLength) {
        step = DecodeStep::Truncated;
        break;
      }
      length = static_cast<u32>(src[pos++]) + 0x12;
    }
    code <<= 1;
    --codeBits;
    if (!c.copy(st, distance, length)) {
      step = DecodeStep::BadDistance;
      break;
    }
  }
  c.store(o);
  st.pos = pos;
  st.code = code;
  st.codeBits = codeBits;
  return step;
}

// Decodes whole Yay0 groups (a flag word's 32 tokens) while nothing can stop one. Each stream keeps a
// margin past the group for the bytes after the last whole group (see kYaz0GroupSource).
inline void yay0_groups(const u8* src, u32 srcLength, u32& flagPos, u32& linkPos, u32& bytePos, DecodeCursor& c) {
  u8* out = c.out;
  if (out < groups_from(c)) {
    return;
  }
  const u64 length = srcLength;
  while (static_cast<u64>(flagPos) + 8 <= length && static_cast<u64>(linkPos) + 64 + 16 <= length &&
         static_cast<u64>(bytePos) + 32 + 8 <= length && c.tokenEnd - out >= static_cast<ptrdiff_t>(kYay0GroupRoom)) {
    u32 code = JKRReadBE32(src + flagPos);
    flagPos += 4;
    if (code == 0xFFFFFFFFu) {
      std::memcpy(out, src + bytePos, 32);
      out += 32;
      bytePos += 32;
      continue;
    }
    for (int token = 0; token < 32; ++token, code <<= 1) {
      if ((code & 0x80000000u) != 0) {
        *out++ = src[bytePos++];
        continue;
      }
      const u32 b0 = src[linkPos];
      const u32 b1 = src[linkPos + 1];
      linkPos += 2;
      const u32 distance = (((b0 & 0x0F) << 8) | b1) + 1;
      u32 count = b0 >> 4;
      if (count != 0) {
        count += 2;
      } else {
        count = static_cast<u32>(src[bytePos++]) + 0x12;
      }
      out = copy_back_over(out, distance, count);
    }
  }
  c.out = out;
}

DecodeStep run_yay0(const u8* src, u32 srcLength, DecodeState& st, DecodeOutput& o) {
  DecodeCursor c(o);
  c.finishPending(st);
  u32 flagPos = st.pos;
  u32 bytePos = st.bytePos;
  u32 linkPos = st.linkPos;
  u32 code = st.code;
  u32 codeBits = st.codeBits;
  DecodeStep step = DecodeStep::End;
  for (;;) {
    if (codeBits == 0) {
      yay0_groups(src, srcLength, flagPos, linkPos, bytePos, c);
    }
    if (c.out >= c.tokenEnd) {
      step = c.stopped();
      break;
    }
    if (codeBits == 0) {
      if (static_cast<u64>(flagPos) + 4 > srcLength) {
        step = DecodeStep::Truncated;
        break;
      }
      code = JKRReadBE32(src + flagPos);
      flagPos += 4;
      codeBits = 32;
    }
    u32 run = codeBits == 32 ? static_cast<u32>(code == 0xFFFFFFFFu ? 32 : __builtin_clz(~code))
                             : static_cast<u32>(__builtin_clz(~code | (0xFFFFFFFFu >> codeBits)));
    if (run != 0) {
      const u64 room = static_cast<u64>(c.tokenEnd - c.out);
      if (run > room) {
        run = static_cast<u32>(room);
      }
      const u32 source = bytePos < srcLength ? srcLength - bytePos : 0;
      if (run > source) {
        run = source;
        if (run == 0) {
          step = DecodeStep::Truncated;
          break;
        }
      }
      c.out = copy_literals(c.out, src + bytePos, run);
      bytePos += run;
      code = run == 32 ? 0 : code << run;
      codeBits -= run;
      continue;
    }
    if (static_cast<u64>(linkPos) + 2 > srcLength) {
      step = DecodeStep::Truncated;
      break;
    }
    const u32 b0 = src[linkPos];
    const u32 b1 = src[linkPos + 1];
    linkPos += 2;
    const u32 distance = (((b0 & 0x0F) << 8) | b1) + 1;
    u32 length;
    if ((b0 >> 4) != 0) {
      length = (b0 >> 4) + 2;
    } else {
      if (bytePos >= srcLength) {
        step = DecodeStep::Truncated;
        break;
      }
      length = static_cast<u32>(src[bytePos++]) + 0x12;
    }
    code <<= 1;
    --codeBits;
    if (!c.copy(st, distance, length)) {
      step = DecodeStep::BadDistance;
      break;
    }
  }
  c.store(o);
  st.pos = flagPos;
  st.bytePos = bytePos;
  st.linkPos = linkPos;
  st.code = code;
  st.codeBits = codeBits;
  return step;
}

using DecodeRun = DecodeStep (*)(const u8*, u32, DecodeState&, DecodeOutput&);

// Decodes `size` bytes, of which the first `skip` are dropped and at most `limit` kept at `dst`, with
// back-references allowed to run on up to `copyEnd`. Returns the bytes written, or -1 on a malformed
// or truncated block.
s32 decode_block(DecodeRun run, const u8* src, u32 srcLength, DecodeState& st, u8* dst, u32 limit, u32 skip,
                 u32 size, bool copiesStopAtSize) {
  const u64 keepEnd = static_cast<u64>(skip) + limit;
  DecodeOutput o;
  o.produced = 0;
  o.end = size < keepEnd ? size : keepEnd;
  o.copyEnd = copiesStopAtSize ? o.end : keepEnd;
  if (skip == 0) {
    o.out = dst;
    o.outEnd = dst + o.copyEnd;
    const DecodeStep step = run(src, srcLength, st, o);
    return step == DecodeStep::End ? static_cast<s32>(o.produced) : -1;
  }
  // While bytes are skipped, they go through a scratch buffer that keeps the last 4096 in front.
  std::unique_ptr<u8[]> scratch(new u8[kDecompHistory + kDecompChunk]);
  u8* chunk = scratch.get() + kDecompHistory;
  for (;;) {
    const u64 chunkStart = o.produced;
    o.out = chunk;
    const u64 room = o.copyEnd - chunkStart;
    o.outEnd = chunk + (room < kDecompChunk ? room : kDecompChunk);
    const DecodeStep step = run(src, srcLength, st, o);
    if (o.produced > skip) {
      const u64 from = chunkStart > skip ? chunkStart : skip;
      std::memcpy(dst + (from - skip), chunk + (from - chunkStart), static_cast<size_t>(o.produced - from));
    }
    if (step != DecodeStep::ChunkFull) {
      return step == DecodeStep::End ? static_cast<s32>(o.produced > skip ? o.produced - skip : 0) : -1;
    }
    if (o.produced >= static_cast<u64>(skip) + kDecompHistory) {
      // Every byte a back-reference can reach is in the output now: decode straight into it.
      o.out = dst + (o.produced - skip);
      o.outEnd = dst + (o.copyEnd - skip);
      const DecodeStep rest = run(src, srcLength, st, o);
      return rest == DecodeStep::End ? static_cast<s32>(o.produced - skip) : -1;
    }
    // The history is the last 4096 bytes in front of the next chunk.
    std::memmove(scratch.get(), scratch.get() + (o.produced - chunkStart), kDecompHistory);
  }
}

void report_malformed(const char* kind) { JUTWarningConsole_f("JKRDecomp: malformed %s block\n", kind); }

}  // namespace

JKRDecompCommand::JKRDecompCommand()
    : mSrcBuffer(nullptr),
      mDstBuffer(nullptr),
      mDstLength(0),
      mSkipCount(0),
      mCallback(nullptr),
      mThis(this),
      mCompletionQueue(nullptr),
      mType(0),
      mAMCommand(nullptr),
      mMessage(nullptr),
      mSrcLength(0),
      mResult(0) {
  OSInitMessageQueue(&mMessageQueue, &mMessage, 1);
}

u32 JKRDecompExpandSize(const u8* src) { return JKRReadBE32(src + 4); }

JKRDecomp::JKRDecomp(s32 priority) : JKRThread(0x800, 16, priority) {}

JKRDecomp::~JKRDecomp() = default;

JKRDecomp* JKRDecomp::create(s32 priority) {
  if (sDecompObject == nullptr) {
    // The queue is ready before the thread runs, so that no order sent in between is lost.
    OSInitMessageQueue(&sMessageQueue, sMessageBuffer, 8);
    sDecompObject = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), 0) JKRDecomp(priority);
    sDecompObject->resume();
  }
  return sDecompObject;
}

void JKRDecomp::destroy() {
  if (sDecompObject == nullptr) {
    return;
  }
  OSSendMessage(&sMessageQueue, nullptr, OS_MESSAGE_BLOCK);
  OSJoinThread(sDecompObject->getThreadRecord(), nullptr);
  // Later orders run on their callers instead of waiting for a thread that is gone.
  JKRDecomp* ended = sDecompObject;
  sDecompObject = nullptr;
  jkrDelete(ended);
}

void* JKRDecomp::run() {
  for (;;) {
    OSMessage message = nullptr;
    OSReceiveMessage(&sMessageQueue, &message, OS_MESSAGE_BLOCK);
    auto* command = static_cast<JKRDecompCommand*>(message);
    if (command == nullptr) {
      return nullptr;
    }
    complete(command);
  }
}

void JKRDecomp::complete(JKRDecompCommand* command) {
  command->mResult =
      decode(command->mSrcBuffer, command->mSrcLength, command->mDstBuffer, command->mDstLength, command->mSkipCount);
  if (command->mType == 0) {
    if (command->mCallback != nullptr) {
      command->mCallback(reinterpret_cast<uintptr_t>(command));
    } else {
      OSMessageQueue* queue =
          command->mCompletionQueue != nullptr ? command->mCompletionQueue : &command->mMessageQueue;
      OSSendMessage(queue, reinterpret_cast<OSMessage>(1), OS_MESSAGE_NOBLOCK);
    }
  } else if (command->mType == 1) {
    JKRAramPiece::sendCommand(command->mAMCommand);
  }
}

JKRDecompCommand* JKRDecomp::prepareCommand(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount,
                                            JKRDecompCommand::AsyncCallback callback) {
  auto* command = new (JKR_HEAP_TOKEN, JKRHeap::getSystemHeap(), -4) JKRDecompCommand();
  command->mSrcBuffer = src;
  command->mSrcLength = srcLength;
  command->mDstBuffer = dst;
  command->mDstLength = dstLength;
  command->mSkipCount = skipCount;
  command->mCallback = callback;
  return command;
}

void JKRDecomp::sendCommand(JKRDecompCommand* command) {
  if (sDecompObject == nullptr) {
    // Without the thread the order runs at once on the caller, so that no issuer waits for ever.
    complete(command);
    return;
  }
  // Blocks while the queue is full instead of dropping the order.
  OSSendMessage(&sMessageQueue, command, OS_MESSAGE_BLOCK);
}

JKRDecompCommand* JKRDecomp::orderAsync(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount,
                                        JKRDecompCommand::AsyncCallback callback) {
  JKRDecompCommand* command = prepareCommand(src, srcLength, dst, dstLength, skipCount, callback);
  sendCommand(command);
  return command;
}

bool JKRDecomp::sync(JKRDecompCommand* command, int noBlock) {
  OSMessage message = nullptr;
  if (noBlock == 0) {
    OSReceiveMessage(&command->mMessageQueue, &message, OS_MESSAGE_BLOCK);
    return true;
  }
  return OSReceiveMessage(&command->mMessageQueue, &message, OS_MESSAGE_NOBLOCK) != FALSE;
}

bool JKRDecomp::orderSync(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount) {
  JKRDecompCommand* command = orderAsync(src, srcLength, dst, dstLength, skipCount, nullptr);
  sync(command, 0);
  const bool ok = command->mResult >= 0;
  jkrDelete(command);
  return ok;
}

JKRCompression JKRDecomp::checkCompressed(const u8* src) {
  if (src[0] == 'Y' && src[1] == 'a' && src[3] == '0') {
    if (src[2] == 'y') {
      return COMPRESSION_YAY0;
    }
    if (src[2] == 'z') {
      return COMPRESSION_YAZ0;
    }
  }
  if (src[0] == 'A' && src[1] == 'S' && src[2] == 'R') {
    return COMPRESSION_ASR;
  }
  return COMPRESSION_NONE;
}

JKRCompression JKRDecomp::checkCompressed(const u8* src, u32 length) {
  if (src == nullptr || length < 4) {
    return COMPRESSION_NONE;
  }
  return checkCompressed(src);
}

s32 JKRDecomp::decode(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount) {
  switch (checkCompressed(src, srcLength)) {
    case COMPRESSION_YAZ0:
      return decodeSZS(src, srcLength, dst, dstLength, skipCount);
    case COMPRESSION_YAY0:
      return decodeSZP(src, srcLength, dst, dstLength, skipCount);
    default:
      return 0;
  }
}

s32 JKRDecomp::decodeSZS(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount) {
  if (dstLength == 0) {
    return 0;
  }
  if (srcLength < 16) {
    report_malformed("Yaz0");
    return -1;
  }
  DecodeState state;
  state.pos = 16;
  const s32 result =
      decode_block(&run_yaz0, src, srcLength, state, dst, dstLength, skipCount, JKRReadBE32(src + 4), false);
  if (result < 0) {
    report_malformed("Yaz0");
  }
  return result;
}

s32 JKRDecomp::decodeSZP(const u8* src, u32 srcLength, u8* dst, u32 dstLength, u32 skipCount) {
  if (dstLength == 0) {
    return 0;
  }
  if (srcLength < 16) {
    report_malformed("Yay0");
    return -1;
  }
  DecodeState state;
  state.pos = 16;
  state.linkPos = JKRReadBE32(src + 8);
  state.bytePos = JKRReadBE32(src + 12);
  const s32 result =
      decode_block(&run_yay0, src, srcLength, state, dst, dstLength, skipCount, JKRReadBE32(src + 4), true);
  if (result < 0) {
    report_malformed("Yay0");
  }
  return result;
}
