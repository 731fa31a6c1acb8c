#include "JUtility/JUTResFont.h"

#include <cstdint>

#include "JKernel/JKRHeap.h"
#include "JUtility/JUTConsole.h"
#include "narwick/gx.h"
#include "narwick/os.h"
#include "zuzuvavi/log.hpp"

namespace jut_res_font {

constexpr zuzuvavi::Log kLog("JUTResFont");

constexpr u32 tag(const char (&text)[5]) {
  return (static_cast<u32>(static_cast<u8>(text[0])) << 24) | (static_cast<u32>(static_cast<u8>(text[1])) << 16) |
         (static_cast<u32>(static_cast<u8>(text[2])) << 8) | static_cast<u32>(static_cast<u8>(text[3]));
}
constexpr u32 kInf1 = tag("INF1");
constexpr u32 kWid1 = tag("WID1");
constexpr u32 kMap1 = tag("MAP1");
constexpr u32 kGly1 = tag("GLY1");
constexpr u32 kHeaderSize = 32;

u16 be16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
u32 be32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

// Bits per texel of the GX texture formats a glyph sheet may use; 0 for any other.
u32 texel_bits(u16 format) {
  switch (format) {
    case GX_TF_I4:
    case GX_TF_C4:
    case GX_TF_CMPR:
      return 4;
    case GX_TF_I8:
    case GX_TF_IA4:
    case GX_TF_C8:
      return 8;
    case GX_TF_IA8:
    case GX_TF_RGB565:
    case GX_TF_RGB5A3:
    case GX_TF_C14X2:
      return 16;
    case GX_TF_RGBA8:
      return 32;
    default:
      return 0;
  }
}

// Sheets a GLY1 block holds, from its glyph range and cells per sheet.
u32 sheet_count(const u8* gly1) {
  const u32 first = be16(gly1 + 8);
  const u32 last = be16(gly1 + 10);
  const u32 perSheet = static_cast<u32>(be16(gly1 + 22)) * be16(gly1 + 24);
  if (perSheet == 0 || last < first) {
    return 1;
  }
  return (last - first) / perSheet + 1;
}

// Why a block is refused, or null when it lies whole inside the resource.
const char* check_block(const u8* block, u32 blockSize) {
  const u32 kind = be32(block);
  if (kind == kInf1) {
    if (blockSize < 20) return "INF1 block too short";
    if (be16(block + 8) >= 3) return "font type out of range";
  } else if (kind == kWid1) {
    if (blockSize < 12) return "WID1 block too short";
    const u32 first = be16(block + 8);
    const u32 last = be16(block + 10);
    if (first <= last && 12 + u64{last - first + 1} * 2 > blockSize) return "WID1 entries past the block";
  } else if (kind == kMap1) {
    if (blockSize < 16) return "MAP1 block too short";
    const u32 method = be16(block + 8);
    const u32 first = be16(block + 10);
    const u32 last = be16(block + 12);
    const u32 count = be16(block + 14);
    u64 entries = 0;
    if (method == 1) {
      entries = u64{count} * 2;
    } else if (method == 2) {
      entries = first <= last ? u64{last - first + 1} * 2 : 0;
    } else if (method == 3) {
      entries = u64{count} * 4;
    }
    if (16 + entries > blockSize) return "MAP1 entries past the block";
  } else if (kind == kGly1) {
    if (blockSize < 32) return "GLY1 block too short";
    const u32 bits = texel_bits(be16(block + 20));
    if (bits == 0) return "GLY1 texture format unknown";
    const u64 sheets = sheet_count(block);
    const u64 sheetBytes = u64{be16(block + 26)} * be16(block + 28) * bits / 8;
    if (sheetBytes > be32(block + 16)) return "GLY1 sheet size below its image";
    if (32 + sheets * be32(block + 16) > blockSize) return "GLY1 sheets past the block";
  }
  return nullptr;
}

// Checks the header and every block against the resource's size.
const char* check_resource(const u8* data, u32 size) {
  if (size < kHeaderSize) return "shorter than its header";
  const u32 blocks = be32(data + 12);
  u64 offset = kHeaderSize;
  bool info = false;
  for (u32 i = 0; i < blocks; ++i) {
    if (offset + 8 > size) return "block header past the end";
    const u32 blockSize = be32(data + offset + 4);
    if (blockSize < 8 || offset + blockSize > size) return "block past the end";
    if (const char* fault = check_block(data + offset, blockSize)) return fault;
    info = info || be32(data + offset) == kInf1;
    offset += blockSize;
  }
  if (!info) return "no INF1 block";
  return nullptr;
}

// Vertex format 0 and the descriptor of a glyph quad: position s16 xyz, colour RGBA8, coordinate u16 with 15 fraction
// bits, all direct.
void set_vertex_format() {
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
  GXSetVtxAttrFmt(0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
  GXSetVtxAttrFmt(0, GX_VA_TEX0, GX_TEX_ST, GX_U16, 15);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
}

}  // namespace jut_res_font

const JUTFont::IsLeadByte JUTResFont::saoAboutEncoding_[3] = {&JUTFont::isLeadByte_1Byte, &JUTFont::isLeadByte_2Byte,
                                                             &JUTFont::isLeadByte_ShiftJIS};

// Full-width forms of the printable ASCII characters 32-126.
const u16 JUTResFont::halftofull[95] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B,
    0x8143, 0x817C, 0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256,
    0x8257, 0x8258, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262,
    0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268, 0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E,
    0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276, 0x8277, 0x8278, 0x8279, 0x816D,
    0x818F, 0x816E, 0x814F, 0x8151, 0x8165, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285, 0x8286, 0x8287,
    0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293,
    0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,
};

const char* JUTResFont::checkResource(const ResFONT* resource, u32 size) {
  return jut_res_font::check_resource(reinterpret_cast<const u8*>(resource), size);
}

JUTResFont::JUTResFont() {
  initialize_state();
  JUTFont::initialize_state();
}

JUTResFont::JUTResFont(const ResFONT* resource, JKRHeap* heap) : JUTResFont() { initiate(resource, heap); }

JUTResFont::JUTResFont(const ResFONT* resource, u32 size, JKRHeap* heap) : JUTResFont() {
  initiate(resource, size, heap);
}

JUTResFont::~JUTResFont() {
  if (mValid) {
    deleteMemBlocks_ResFont();
  }
}

void JUTResFont::deleteMemBlocks_ResFont() {
  operator delete(mMemBlock, JKR_HEAP_TOKEN);
  mMemBlock = nullptr;
}

void JUTResFont::initialize_state() {
  mResFont = nullptr;
  mInf1 = nullptr;
  mMemBlock = nullptr;
  mWidthBlocks = nullptr;
  mGlyphBlocks = nullptr;
  mMapBlocks = nullptr;
  mWid1BlockNum = 0;
  mGly1BlockNum = 0;
  mMap1BlockNum = 0;
  mCurrentGlyphBlock = 0;
  mMinMapCode = 0xFFFF;
  mIsLeadByte = nullptr;
  mGlyphX = 0;
  mGlyphY = 0;
  mTexPageIdx = -1;
  mJoinedTexture = GXTexObj_{};
  mJoinedHeight = 0;
  mLoadedTexMap = 0xFFFFFFFF;
}

bool JUTResFont::initiate(const ResFONT* resource, JKRHeap* heap) {
  const u32 size = resource != nullptr ? jut_res_font::be32(resource->mFileSize) : 0;
  return initiate(resource, size, heap);
}

bool JUTResFont::initiate(const ResFONT* resource, u32 size, JKRHeap* heap) {
  if (!protected_initiate(resource, size, heap)) {
    deleteMemBlocks_ResFont();
    initialize_state();
    JUTFont::initialize_state();
    return false;
  }
  return true;
}

bool JUTResFont::protected_initiate(const ResFONT* resource, u32 size, JKRHeap* heap) {
  if (mValid) {
    deleteMemBlocks_ResFont();
  }
  initialize_state();
  JUTFont::initialize_state();
  if (resource == nullptr) {
    return false;
  }
  if (const char* fault = jut_res_font::check_resource(reinterpret_cast<const u8*>(resource), size)) {
    jut_res_font::kLog.warn("font refused: {} (resource of {} bytes)", fault, size);
    return false;
  }
  mResFont = resource;
  mValid = true;
  countBlock();
  const u32 total = static_cast<u32>(mWid1BlockNum) + mGly1BlockNum + mMap1BlockNum;
  mMemBlock = operator new(sizeof(const u8*) * (total == 0 ? 1 : total), JKR_HEAP_TOKEN, heap, 4);
  if (mMemBlock == nullptr) {
    mValid = false;
    return false;
  }
  mWidthBlocks = static_cast<const u8**>(mMemBlock);
  mGlyphBlocks = mWidthBlocks + mWid1BlockNum;
  mMapBlocks = mGlyphBlocks + mGly1BlockNum;
  setBlock();
  initJoinedTexture();
  return true;
}

void JUTResFont::countBlock() {
  mWid1BlockNum = 0;
  mGly1BlockNum = 0;
  mMap1BlockNum = 0;
  const u8* data = reinterpret_cast<const u8*>(mResFont);
  const u32 blocks = jut_res_font::be32(data + 12);
  const u8* block = data + jut_res_font::kHeaderSize;
  for (u32 i = 0; i < blocks; ++i) {
    const u32 kind = jut_res_font::be32(block);
    if (kind == jut_res_font::kWid1) {
      ++mWid1BlockNum;
    } else if (kind == jut_res_font::kGly1) {
      ++mGly1BlockNum;
    } else if (kind == jut_res_font::kMap1) {
      ++mMap1BlockNum;
    } else if (kind != jut_res_font::kInf1) {
      JUTReportConsole("JUTResFont: Unknown data block\n");
    }
    block += jut_res_font::be32(block + 4);
  }
}

void JUTResFont::setBlock() {
  u32 wid = 0;
  u32 gly = 0;
  u32 map = 0;
  mMinMapCode = 0xFFFF;
  const u8* data = reinterpret_cast<const u8*>(mResFont);
  const u32 blocks = jut_res_font::be32(data + 12);
  const u8* block = data + jut_res_font::kHeaderSize;
  for (u32 i = 0; i < blocks; ++i) {
    const u32 kind = jut_res_font::be32(block);
    if (kind == jut_res_font::kInf1) {
      mInf1 = block;
      mIsLeadByte = saoAboutEncoding_[jut_res_font::be16(block + 8)];
    } else if (kind == jut_res_font::kWid1) {
      mWidthBlocks[wid++] = block;
    } else if (kind == jut_res_font::kGly1) {
      mGlyphBlocks[gly++] = block;
    } else if (kind == jut_res_font::kMap1) {
      mMapBlocks[map++] = block;
      const u16 first = jut_res_font::be16(block + 10);
      if (first < mMinMapCode) {
        mMinMapCode = first;
      }
    } else {
      JUTReportConsole("Unknown data block\n");
    }
    block += jut_res_font::be32(block + 4);
  }
}

void JUTResFont::initJoinedTexture() {
  if (mGly1BlockNum != 1) {
    OSPanic("libs/Tavrik/src/JUtility/JUTResFont", 62, "mGly1BlockNum must be 1!");
  }
  const u8* gly1 = mGlyphBlocks[0];
  const u16 sheetWidth = jut_res_font::be16(gly1 + 26);
  const u16 sheetHeight = jut_res_font::be16(gly1 + 28);
  if (sheetWidth % 8 != 0 || sheetHeight % 8 != 0) {
    OSPanic("libs/Tavrik/src/JUtility/JUTResFont", 68, "Texture size not divisible!");
  }
  mJoinedHeight = static_cast<u16>(jut_res_font::sheet_count(gly1) * sheetHeight);
  const auto format = static_cast<GXTexFmt>(jut_res_font::be16(gly1 + 20));
  GXInitTexObj(&mJoinedTexture, const_cast<u8*>(gly1 + 32), sheetWidth, mJoinedHeight, format, GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&mJoinedTexture, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
}

int JUTResFont::getLeading() const { return jut_res_font::be16(mInf1 + 16); }
int JUTResFont::getAscent() const { return jut_res_font::be16(mInf1 + 10); }
int JUTResFont::getDescent() const { return jut_res_font::be16(mInf1 + 12); }
int JUTResFont::getWidth() const { return jut_res_font::be16(mInf1 + 14); }
int JUTResFont::getFontType() const { return jut_res_font::be16(mInf1 + 8); }

int JUTResFont::getCellWidth() const {
  return mGly1BlockNum != 0 ? jut_res_font::be16(mGlyphBlocks[0] + 12) : getWidth();
}

int JUTResFont::getCellHeight() const {
  return mGly1BlockNum != 0 ? jut_res_font::be16(mGlyphBlocks[0] + 14) : getHeight();
}

int JUTResFont::convertSjis(int code, const u16* base) const {
  const int hi = (code >> 8) & 0xFF;
  const int lo = code & 0xFF;
  int glyph = (base != nullptr ? *base : 796) + hi * 188 + lo - 25726;
  if (lo >= 0x80) {
    --glyph;
  }
  return glyph;
}

int JUTResFont::getFontCode(int code) const {
  int glyph = jut_res_font::be16(mInf1 + 18);
  if (getFontType() == 2 && mMinMapCode >= 0x8000 && code >= 32 && code <= 126) {
    code = halftofull[code - 32];
  }
  for (u32 i = 0; i < mMap1BlockNum; ++i) {
    const u8* map = mMapBlocks[i];
    const int first = jut_res_font::be16(map + 10);
    const int last = jut_res_font::be16(map + 12);
    if (code < first || code > last) {
      continue;
    }
    const u16 method = jut_res_font::be16(map + 8);
    const u16 count = jut_res_font::be16(map + 14);
    const u8* entries = map + 16;
    if (method == 0) {
      glyph = code - first;
    } else if (method == 1) {
      if (count == 1) {
        const u16 base = jut_res_font::be16(entries);
        glyph = convertSjis(code, &base);
      } else {
        glyph = convertSjis(code, nullptr);
      }
    } else if (method == 2) {
      glyph = jut_res_font::be16(entries + (code - first) * 2);
    } else if (method == 3) {
      int low = 0;
      int high = static_cast<int>(count) - 1;
      while (low <= high) {
        const int middle = (low + high) / 2;
        const int pairCode = jut_res_font::be16(entries + middle * 4);
        if (code < pairCode) {
          high = middle - 1;
        } else if (code > pairCode) {
          low = middle + 1;
        } else {
          glyph = jut_res_font::be16(entries + middle * 4 + 2);
          break;
        }
      }
    }
    break;
  }
  return glyph;
}

void JUTResFont::getWidthEntry(int code, TWidth* width) const {
  const int glyph = getFontCode(code);
  width->mKerning = 0;
  width->mWidth = static_cast<u8>(getWidth());
  for (u32 i = 0; i < mWid1BlockNum; ++i) {
    const u8* wid = mWidthBlocks[i];
    const int first = jut_res_font::be16(wid + 8);
    const int last = jut_res_font::be16(wid + 10);
    if (glyph >= first && glyph <= last) {
      const u8* entry = wid + 12 + (glyph - first) * 2;
      width->mKerning = entry[0];
      width->mWidth = entry[1];
      break;
    }
  }
}

void JUTResFont::loadFont(int code, u32 texMap, TWidth* width, FontDrawContext* context) {
  if (width != nullptr) {
    getWidthEntry(code, width);
  }
  loadImage(getFontCode(code), texMap, context);
}

void JUTResFont::loadImage(int glyph, u32 texMap, FontDrawContext* context) {
  for (u32 i = 0; i < mGly1BlockNum; ++i) {
    const u8* gly1 = mGlyphBlocks[i];
    const int first = jut_res_font::be16(gly1 + 8);
    const int last = jut_res_font::be16(gly1 + 10);
    if (glyph < first || glyph > last) {
      continue;
    }
    const int perRow = jut_res_font::be16(gly1 + 22);
    const int perSheet = perRow * jut_res_font::be16(gly1 + 24);
    const int k = glyph - first;
    const int cell = perSheet != 0 ? k % perSheet : k;
    const int sheet = perSheet != 0 ? k / perSheet : 0;
    mGlyphX = (perRow != 0 ? cell % perRow : 0) * jut_res_font::be16(gly1 + 12);
    mGlyphY = (perRow != 0 ? cell / perRow : 0) * jut_res_font::be16(gly1 + 14) + sheet * jut_res_font::be16(gly1 + 28);
    mTexPageIdx = sheet;
    mCurrentGlyphBlock = static_cast<u16>(i);
    if (context == nullptr || !context->mTextureLoaded) {
      GXLoadTexObj(&mJoinedTexture, static_cast<GXTexMapID>(texMap));
      mLoadedTexMap = texMap;
      if (context != nullptr) {
        context->mTextureLoaded = true;
      }
    }
    return;
  }
}

void JUTResFont::pushDrawState() { GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0); }

void JUTResFont::popDrawState() { GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0); }

void JUTResFont::setGX() {
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 1, 0, 0, 2);
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(0, 1, 4, 60, 0, 125);  // coordinate 0 from texture coordinate 0, identity
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_SET);
  jut_res_font::set_vertex_format();
}

void JUTResFont::setGX(JUtility::TColor black, JUtility::TColor white) {
  if (black.toUInt32() == 0 && white.toUInt32() == 0xFFFFFFFF) {
    setGX();
    return;
  }
  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 1, 0, 0, 2);
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(0, 1, 4, 60, 0, 125);
  GXSetNumTevStages(2);
  // Stage 0 maps the texture from the black to the white colour; stage 1 tints that with the vertex colour.
  GXSetTevColor(GX_TEVREG0, GXColor{black.r, black.g, black.b, black.a});
  GXSetTevColor(GX_TEVREG1, GXColor{white.r, white.g, white.b, white.a});
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C0, GX_CC_C1, GX_CC_TEXC, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_A0, GX_CA_A1, GX_CA_TEXA, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, 0, 0, 0, 1, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, 0, 0, 0, 1, GX_TEVPREV);
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE1, 0, 0, 0, 1, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, 0, 0, 0, 1, GX_TEVPREV);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_SET);
  jut_res_font::set_vertex_format();
}

f32 JUTResFont::drawChar_scale(f32 x, f32 y, f32 width, f32 height, int code, bool proportional,
                               FontDrawContext* context) {
  TWidth entry;
  loadFont(code, 0, &entry, context);
  const f32 cellWidth = static_cast<f32>(getCellWidth());
  const f32 scaleX = width / cellWidth;
  if (proportional && !mFixed) {
    x -= scaleX * entry.mKerning;
  }
  f32 advance;
  if (mFixed) {
    advance = static_cast<f32>(mFixedWidth);
  } else if (proportional) {
    advance = entry.mWidth;
  } else {
    advance = static_cast<f32>(entry.mKerning + entry.mWidth);
  }
  const f32 fontHeight = static_cast<f32>(getHeight());
  const f32 top = y - (height / fontHeight) * getAscent();
  const f32 bottom = y + (height / fontHeight) * getDescent();

  const u8* gly1 = mGlyphBlocks[mCurrentGlyphBlock];
  int texWidth = jut_res_font::be16(gly1 + 26);
  int texHeight = mJoinedHeight != 0 ? mJoinedHeight : jut_res_font::be16(gly1 + 28);
  if (texWidth < 2) texWidth = 1;
  if (texHeight < 2) texHeight = 1;
  const int cellW = jut_res_font::be16(gly1 + 12);
  const int cellH = jut_res_font::be16(gly1 + 14);
  const u16 s0 = static_cast<u16>(mGlyphX * 32768 / texWidth);
  const u16 s1 = static_cast<u16>((mGlyphX + cellW) * 32768 / texWidth);
  const u16 t0 = static_cast<u16>(mGlyphY * 32768 / texHeight);
  const u16 t1 = static_cast<u16>((mGlyphY + cellH) * 32768 / texHeight);

  if (context == nullptr) {
    pushDrawState();
  }
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(x, top, 0.0f);
  GXColor1u32(mTopLeftColor.toUInt32());
  GXTexCoord2u16(s0, t0);
  GXPosition3f32(x + width, top, 0.0f);
  GXColor1u32(mTopRightColor.toUInt32());
  GXTexCoord2u16(s1, t0);
  GXPosition3f32(x + width, bottom, 0.0f);
  GXColor1u32(mBottomRightColor.toUInt32());
  GXTexCoord2u16(s1, t1);
  GXPosition3f32(x, bottom, 0.0f);
  GXColor1u32(mBottomLeftColor.toUInt32());
  GXTexCoord2u16(s0, t1);
  GXEnd();
  if (context == nullptr) {
    popDrawState();
  }
  return scaleX * advance;
}
