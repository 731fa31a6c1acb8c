// THP pictures: a baseline JPEG subset (3 components, 4:2:0, 8-bit) decoded straight into the console's
// tiled 8-bit intensity texture layout.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "narwick/thp.h"

namespace {

// Zig-zag position -> natural (row-major) index.
constexpr std::array<u8, 64> kNaturalOrder = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// 1 and cos(k pi / 16) * sqrt(2) for k = 1..7, folded into the quantisation tables for the AAN IDCT.
constexpr std::array<float, 8> kAanScale = {1.0f,       1.3870399f, 1.3065630f, 1.1758755f,
                                            1.0f,       0.7856950f, 0.5411961f, 0.2758994f};

struct DecodeError {
  s32 code;
};

[[noreturn]] void fail(s32 code) { throw DecodeError{code}; }

struct HuffmanTable {
  bool present = false;
  std::array<u8, 17> counts{};  // by code length 1..16
  std::array<u8, 256> symbols{};
  std::array<s32, 17> mincode{};
  std::array<s32, 17> first{};
};

struct QuantTable {
  bool present = false;
  std::array<float, 64> values{};
};

struct Component {
  u8 quant = 0;
  u8 dcTable = 0;
  u8 acTable = 0;
  s32 predictor = 0;
};

struct Context {
  std::array<HuffmanTable, 4> huffman{};  // class + 2 * id
  std::array<QuantTable, 3> quant{};
  std::array<Component, 3> components{};
  bool haveFrame = false;
  u16 width = 0;
  u16 height = 0;
  u16 restartInterval = 0;
};

class ByteReader {
 public:
  ByteReader(const u8* data, size_t size) : m_data(data), m_size(size) {}
  size_t pos() const { return m_pos; }
  size_t remaining() const { return m_size - m_pos; }
  u8 u8_at(size_t offset) const { return m_data[m_pos + offset]; }
  u8 next() {
    if (m_pos >= m_size) fail(THP_VIDEO_ERR_MALFORMED);
    return m_data[m_pos++];
  }
  u16 be16() {
    u16 hi = next();
    return static_cast<u16>((hi << 8) | next());
  }
  void skip(size_t count) {
    if (count > remaining()) fail(THP_VIDEO_ERR_MALFORMED);
    m_pos += count;
  }
  const u8* here() const { return m_data + m_pos; }

 private:
  const u8* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Entropy-coded data is plain bytes, most significant bit first: no stuffing, no restart markers.
class BitReader {
 public:
  BitReader(const u8* data, size_t size) : m_data(data), m_size(size) {}
  u32 bit() {
    size_t byte = m_bit >> 3;
    if (byte >= m_size) fail(THP_VIDEO_ERR_MALFORMED);
    u32 value = (m_data[byte] >> (7 - (m_bit & 7))) & 1u;
    ++m_bit;
    return value;
  }
  u32 bits(u32 count) {
    u32 value = 0;
    for (u32 i = 0; i < count; ++i) value = (value << 1) | bit();
    return value;
  }
  void align() { m_bit = (m_bit + 7) & ~static_cast<size_t>(7); }

 private:
  const u8* m_data;
  size_t m_size;
  size_t m_bit = 0;
};

void parse_frame_header(Context& ctx, ByteReader seg, size_t length) {
  if (length <= 5) fail(THP_VIDEO_ERR_MALFORMED);
  if (seg.next() != 8) fail(THP_VIDEO_ERR_PRECISION);
  u16 height = seg.be16();
  u16 width = seg.be16();
  if (seg.next() != 3) fail(THP_VIDEO_ERR_COMPONENTS);
  if (length <= 14 || width == 0 || height == 0) fail(THP_VIDEO_ERR_MALFORMED);
  for (int i = 0; i < 3; ++i) {
    seg.next();  // component id: not checked
    u8 sampling = seg.next();
    if (sampling != (i == 0 ? 0x22 : 0x11)) fail(THP_VIDEO_ERR_SAMPLING);
    u8 quant = seg.next();
    if (quant > 2) fail(THP_VIDEO_ERR_MALFORMED);
    ctx.components[i].quant = quant;
  }
  ctx.width = width;
  ctx.height = height;
  ctx.haveFrame = true;
}

void parse_huffman(Context& ctx, ByteReader seg, size_t length) {
  size_t left = length;
  while (left > 0) {
    if (left < 17) fail(THP_VIDEO_ERR_MALFORMED);
    u8 classId = seg.next();
    u8 cls = classId >> 4;
    u8 id = classId & 0x0F;
    if (cls > 1 || id > 1) fail(THP_VIDEO_ERR_MALFORMED);
    HuffmanTable table;
    size_t total = 0;
    for (int l = 1; l <= 16; ++l) {
      table.counts[l] = seg.next();
      total += table.counts[l];
    }
    left -= 17;
    if (total > 256 || total > left) fail(THP_VIDEO_ERR_MALFORMED);
    for (size_t i = 0; i < total; ++i) table.symbols[i] = seg.next();
    left -= total;
    s32 code = 0;
    s32 index = 0;
    for (int l = 1; l <= 16; ++l) {
      table.mincode[l] = code;
      table.first[l] = index;
      code += table.counts[l];
      index += table.counts[l];
      if (code > (1 << l)) fail(THP_VIDEO_ERR_MALFORMED);
      code <<= 1;
    }
    table.present = true;
    ctx.huffman[cls + 2 * id] = table;
  }
}

void parse_quant(Context& ctx, ByteReader seg, size_t length) {
  size_t left = length;
  while (left > 0) {
    if (left < 65) fail(THP_VIDEO_ERR_MALFORMED);
    u8 id = seg.next();
    if (id > 2) fail(THP_VIDEO_ERR_MALFORMED);
    QuantTable& table = ctx.quant[id];
    for (int k = 0; k < 64; ++k) {
      u8 natural = kNaturalOrder[k];
      double scale = static_cast<double>(kAanScale[natural / 8]) * static_cast<double>(kAanScale[natural % 8]);
      table.values[natural] = static_cast<float>(seg.next() * scale);
    }
    table.present = true;
    left -= 65;
  }
}

void parse_scan(Context& ctx, ByteReader seg, size_t length) {
  if (seg.next() != 3) fail(THP_VIDEO_ERR_COMPONENTS);
  if (length <= 9) fail(THP_VIDEO_ERR_MALFORMED);
  for (auto& comp : ctx.components) {
    seg.next();  // component id: not checked
    u8 selectors = seg.next();
    u8 dc = selectors >> 4;
    u8 ac = selectors & 0x0F;
    if (dc > 1 || ac > 1 || !ctx.huffman[0 + 2 * dc].present || !ctx.huffman[1 + 2 * ac].present) {
      fail(THP_VIDEO_ERR_TABLE_SELECT);
    }
    comp.dcTable = dc;
    comp.acTable = ac;
  }
  u8 start = seg.next();
  u8 end = seg.next();
  u8 approx = seg.next();
  if (start != 0 || end != 63 || approx != 0) fail(THP_VIDEO_ERR_MALFORMED);
}

u8 decode_symbol(const HuffmanTable& table, BitReader& bits) {
  s32 code = 0;
  for (int l = 1; l <= 16; ++l) {
    code = (code << 1) | static_cast<s32>(bits.bit());
    s32 offset = code - table.mincode[l];
    if (offset >= 0 && offset < table.counts[l]) return table.symbols[table.first[l] + offset];
  }
  fail(THP_VIDEO_ERR_MALFORMED);
}

s32 receive_extend(BitReader& bits, u32 size) {
  if (size == 0) return 0;
  s32 value = static_cast<s32>(bits.bits(size));
  if (value < (1 << (size - 1))) value = value - (1 << size) + 1;
  return value;
}

// One 1-D pass of the AAN float IDCT over in[0], in[stride], ... in[7 * stride]. `bias` is added to
// the even part (level shift in the column pass).
inline void idct_1d(const float* in, int stride, float* out, int outStride, float bias) {
  float tmp0 = in[0] + bias;
  float tmp1 = in[2 * stride];
  float tmp2 = in[4 * stride];
  float tmp3 = in[6 * stride];

  float tmp10 = tmp0 + tmp2;
  float tmp11 = tmp0 - tmp2;
  float tmp13 = tmp1 + tmp3;
  float tmp12 = (tmp1 - tmp3) * 1.414213562f - tmp13;

  tmp0 = tmp10 + tmp13;
  tmp3 = tmp10 - tmp13;
  tmp1 = tmp11 + tmp12;
  tmp2 = tmp11 - tmp12;

  float tmp4 = in[1 * stride];
  float tmp5 = in[3 * stride];
  float tmp6 = in[5 * stride];
  float tmp7 = in[7 * stride];

  float z13 = tmp6 + tmp5;
  float z10 = tmp6 - tmp5;
  float z11 = tmp4 + tmp7;
  float z12 = tmp4 - tmp7;

  tmp7 = z11 + z13;
  tmp11 = (z11 - z13) * 1.414213562f;
  float z5 = (z10 + z12) * 1.847759065f;
  tmp10 = 1.082392200f * z12 - z5;
  tmp12 = -2.613125930f * z10 + z5;

  tmp6 = tmp12 - tmp7;
  tmp5 = tmp11 - tmp6;
  tmp4 = tmp10 + tmp5;

  out[0 * outStride] = tmp0 + tmp7;
  out[7 * outStride] = tmp0 - tmp7;
  out[1 * outStride] = tmp1 + tmp6;
  out[6 * outStride] = tmp1 - tmp6;
  out[2 * outStride] = tmp2 + tmp5;
  out[5 * outStride] = tmp2 - tmp5;
  out[4 * outStride] = tmp3 + tmp4;
  out[3 * outStride] = tmp3 - tmp4;
}

void inverse_dct(const std::array<s16, 64>& coefs, const QuantTable& quant, std::array<u8, 64>& pixels) {
  std::array<float, 64> work;
  for (int row = 0; row < 8; ++row) {
    const s16* c = &coefs[row * 8];
    const float* q = &quant.values[row * 8];
    float in[8];
    bool acZero = true;
    for (int i = 0; i < 8; ++i) {
      in[i] = static_cast<float>(c[i]) * q[i];
      if (i > 0 && c[i] != 0) acZero = false;
    }
    if (acZero) {
      // Zero terms add nothing: the full transform of a DC-only row is the DC value everywhere.
      for (int i = 0; i < 8; ++i) work[row * 8 + i] = in[0];
      continue;
    }
    idct_1d(in, 1, &work[row * 8], 1, 0.0f);
  }
  std::array<float, 64> out;
  for (int col = 0; col < 8; ++col) {
    // 1024 in the even part is +128 after the final 1/8 scaling.
    idct_1d(&work[col], 8, &out[col], 8, 1024.0f);
  }
  for (int i = 0; i < 64; ++i) {
    float v = out[i] * 0.125f;
    if (!(v > 0.0f)) {
      pixels[i] = 0;
    } else if (v > 255.0f) {
      pixels[i] = 255;
    } else {
      pixels[i] = static_cast<u8>(v);
    }
  }
}

struct Plane {
  u8* data;
  u32 width;
  u32 height;
  u32 tilesPerRow;
};

void store_block(const Plane& plane, u32 bx, u32 by, const std::array<u8, 64>& pixels) {
  for (u32 r = 0; r < 8; ++r) {
    u32 y = by + r;
    if (y >= plane.height) break;
    for (u32 c = 0; c < 8; ++c) {
      u32 x = bx + c;
      if (x >= plane.width) break;
      size_t offset = (static_cast<size_t>(y / 4) * plane.tilesPerRow + x / 8) * 32 + (y % 4) * 8 + (x % 8);
      plane.data[offset] = pixels[r * 8 + c];
    }
  }
}

void decode_block(Context& ctx, Component& comp, BitReader& bits, const Plane& plane, u32 bx, u32 by) {
  std::array<s16, 64> coefs{};
  const HuffmanTable& dcTable = ctx.huffman[0 + 2 * comp.dcTable];
  const HuffmanTable& acTable = ctx.huffman[1 + 2 * comp.acTable];

  u8 dcSize = decode_symbol(dcTable, bits);
  if (dcSize > 16) fail(THP_VIDEO_ERR_MALFORMED);
  comp.predictor += receive_extend(bits, dcSize);
  coefs[0] = static_cast<s16>(comp.predictor);

  for (u32 k = 1; k <= 63;) {
    u8 symbol = decode_symbol(acTable, bits);
    u32 run = symbol >> 4;
    u32 size = symbol & 0x0F;
    if (size > 0) {
      if (k + run > 63) fail(THP_VIDEO_ERR_MALFORMED);
      coefs[kNaturalOrder[k + run]] = static_cast<s16>(receive_extend(bits, size));
      k += run + 1;
    } else if (run < 15) {
      break;
    } else {
      k += 16;
    }
  }

  const QuantTable& quant = ctx.quant[comp.quant];
  if (!quant.present) fail(THP_VIDEO_ERR_MALFORMED);
  std::array<u8, 64> pixels;
  inverse_dct(coefs, quant, pixels);
  store_block(plane, bx, by, pixels);
}

u32 tiles_per_row(u32 width) { return (width + 7) / 8; }

u64 plane_size(u32 width, u32 height) {
  return static_cast<u64>((height + 3) / 4) * tiles_per_row(width) * 32;
}

s32 decode_video(const u8* frame, size_t frameSize, u8* planeY, u64 capY, u8* planeU, u64 capU, u8* planeV,
                 u64 capV) {
  if (frame == nullptr) return THP_VIDEO_ERR_NULL_FRAME;
  if (planeY == nullptr || planeU == nullptr || planeV == nullptr) return THP_VIDEO_ERR_PLANE;

  Context ctx;
  ByteReader in(frame, frameSize);
  for (bool scan = false; !scan;) {
    if (in.next() != 0xFF) fail(THP_VIDEO_ERR_MALFORMED);
    u8 code = in.next();
    while (code == 0xFF) code = in.next();
    if (code == 0xD8) continue;
    bool known = code == 0xC0 || code == 0xC4 || code == 0xDB || code == 0xDD || code == 0xDA || code == 0xFE ||
                 (code >= 0xE0 && code <= 0xEF);
    if (!known) fail(THP_VIDEO_ERR_MARKER);
    u16 length = in.be16();
    if (length < 2) fail(THP_VIDEO_ERR_MALFORMED);
    size_t payload = length - 2u;
    if (payload > in.remaining()) fail(THP_VIDEO_ERR_MALFORMED);
    ByteReader seg(in.here(), payload);
    switch (code) {
      case 0xC0: parse_frame_header(ctx, seg, payload); break;
      case 0xC4: parse_huffman(ctx, seg, payload); break;
      case 0xDB: parse_quant(ctx, seg, payload); break;
      case 0xDD:
        if (payload != 2) fail(THP_VIDEO_ERR_MALFORMED);
        ctx.restartInterval = seg.be16();
        break;
      case 0xDA:
        parse_scan(ctx, seg, payload);
        scan = true;
        break;
      default: break;  // application segments and comments
    }
    in.skip(payload);
  }
  // A scan without a frame header has no picture to decode.
  if (!ctx.haveFrame) fail(THP_VIDEO_ERR_MALFORMED);

  const u32 width = ctx.width;
  const u32 height = ctx.height;
  const u32 chromaW = (width + 1) / 2;
  const u32 chromaH = (height + 1) / 2;
  if (capY < plane_size(width, height) || capU < plane_size(chromaW, chromaH) ||
      capV < plane_size(chromaW, chromaH)) {
    return THP_VIDEO_ERR_PLANE;
  }
  const Plane y{planeY, width, height, tiles_per_row(width)};
  const Plane u{planeU, chromaW, chromaH, tiles_per_row(chromaW)};
  const Plane v{planeV, chromaW, chromaH, tiles_per_row(chromaW)};

  BitReader bits(in.here(), in.remaining());
  const u32 unitsX = (width + 15) / 16;
  const u32 unitsY = (height + 15) / 16;
  u32 sinceRestart = 0;
  for (u32 uy = 0; uy < unitsY; ++uy) {
    for (u32 ux = 0; ux < unitsX; ++ux) {
      decode_block(ctx, ctx.components[0], bits, y, 16 * ux, 16 * uy);
      decode_block(ctx, ctx.components[0], bits, y, 16 * ux + 8, 16 * uy);
      decode_block(ctx, ctx.components[0], bits, y, 16 * ux, 16 * uy + 8);
      decode_block(ctx, ctx.components[0], bits, y, 16 * ux + 8, 16 * uy + 8);
      decode_block(ctx, ctx.components[1], bits, u, 8 * ux, 8 * uy);
      decode_block(ctx, ctx.components[2], bits, v, 8 * ux, 8 * uy);
      if (ctx.restartInterval != 0 && ++sinceRestart == ctx.restartInterval) {
        bits.align();
        for (auto& comp : ctx.components) comp.predictor = 0;
        sinceRestart = 0;
      }
    }
  }
  return THP_VIDEO_OK;
}

s32 decode_video_guarded(const u8* frame, size_t frameSize, u8* planeY, u64 capY, u8* planeU, u64 capU,
                         u8* planeV, u64 capV) {
  try {
    return decode_video(frame, frameSize, planeY, capY, planeU, capU, planeV, capV);
  } catch (const DecodeError& error) {
    return error.code;
  }
}

}  // namespace

extern "C" {

BOOL THPInit(void) { return TRUE; }

s32 THPVideoDecode(const u8* frame, u8* planeY, u8* planeU, u8* planeV) {
  constexpr u64 kUnbounded = UINT64_MAX;
  return decode_video_guarded(frame, SIZE_MAX, planeY, kUnbounded, planeU, kUnbounded, planeV, kUnbounded);
}

s32 THPVideoDecodeSized(const u8* frame, u32 frameSize, u8* planeY, u32 capacityY, u8* planeU, u32 capacityU,
                        u8* planeV, u32 capacityV) {
  return decode_video_guarded(frame, frameSize, planeY, capacityY, planeU, capacityU, planeV, capacityV);
}

u32 THPVideoPlaneSize(u32 width, u32 height) {
  u64 size = plane_size(width, height);
  return size > UINT32_MAX ? UINT32_MAX : static_cast<u32>(size);
}

}  // extern "C"
