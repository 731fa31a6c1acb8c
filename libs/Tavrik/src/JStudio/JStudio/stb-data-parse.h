#pragma once
// Decoders of the sequence file's object blocks, commands, paragraphs and data elements. Each decoder
// is given the end of the bytes it may read and reports data that does not fit.
#include "narwick/types.h"

namespace JStudio {
namespace stb {
namespace data {

extern const u32 gauDataSize_TEParagraph_data[8];

// An object block of the sequence file, size already checked against the image.
class TParse_TBlock_object {
 public:
  TParse_TBlock_object(const void* block, u32 size) : mBlock(static_cast<const u8*>(block)), mSize(size) {}
  // Whether the fixed head and the id fit in the block.
  bool isValid() const;
  u32 get_type() const;
  u16 get_flag() const;
  u16 get_IDSize() const;
  const void* get_ID() const;
  const void* getContent() const;
  const void* getContentEnd() const { return mBlock + mSize; }

 private:
  const u8* mBlock;
  u32 mSize;
};

struct TSequenceData {
  u32 head = 0;
  u8 type = 0;
  u32 value = 0;
  const void* content = nullptr;
  const void* next = nullptr;
};

class TParse_TSequence {
 public:
  TParse_TSequence(const void* at, const void* end) : mAt(at), mEnd(end) {}
  // False when the head word or its payload does not fit before the end.
  bool getData(TSequenceData* out) const;

 private:
  const void* mAt;
  const void* mEnd;
};

struct TParagraphData {
  u32 size = 0;
  u32 type = 0;
  const void* content = nullptr;
  const void* next = nullptr;
};

class TParse_TParagraph {
 public:
  TParse_TParagraph(const void* at, const void* end) : mAt(at), mEnd(end) {}
  // False when the head or the content does not fit before the end; the next paragraph never lies
  // past the end.
  bool getData(TParagraphData* out) const;

 private:
  const void* mAt;
  const void* mEnd;
};

struct TParagraphElements {
  u32 status = 0;  // the description byte with bit 3 cleared; 0 without data
  u32 count = 0;
  const void* content = nullptr;
  const void* next = nullptr;  // null when the element size is unknown
};

class TParse_TParagraph_data {
 public:
  TParse_TParagraph_data(const void* at, const void* end) : mAt(at), mEnd(end) {}
  // False when the description or the elements do not fit before the end.
  bool getData(TParagraphElements* out) const;

 private:
  const void* mAt;
  const void* mEnd;
};

}  // namespace data
}  // namespace stb
}  // namespace JStudio
