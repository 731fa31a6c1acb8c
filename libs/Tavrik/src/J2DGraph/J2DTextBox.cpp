#include "J2DGraph/J2DTextBox.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "J2DGraph/J2DMaterial.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTResFont.h"
#include "narwick/gx.h"

namespace j2d_text_box {

constexpr u32 kTextBoxKind = 0x54425831;  // "TBX1"
constexpr u32 kFontType = 0x464F4E54;     // "FONT"
constexpr s32 kMaxStringLength = 0xFFFE;

u8 read_byte(JSUInputStream& in, u8 fallback) {
  u8 v = 0;
  return in.read(&v, 1) == 1 ? v : fallback;
}

s16 read_s16(JSUInputStream& in) {
  u8 b[2] = {0, 0};
  in.read(b, 2);
  return static_cast<s16>(b[0] << 8 | b[1]);
}

JUtility::TColor read_color(JSUInputStream& in, JUtility::TColor fallback) {
  u8 c[4] = {0, 0, 0, 0};
  return in.read(c, 4) == 4 ? JUtility::TColor(c[0], c[1], c[2], c[3]) : fallback;
}

}  // namespace j2d_text_box

void J2DTextBox::clearFields() {
  mFont = nullptr;
  mString = nullptr;
  mStringSize = 0;
  mFontOwned = 1;
  mCharColor = mGradientColor = JUtility::TColor(255, 255, 255, 255);
  mWhite = JUtility::TColor(255, 255, 255, 255);
  mBlack = JUtility::TColor(0, 0, 0, 0);
  mTextOffsetX = mTextOffsetY = 0.0f;
  mCharSpace = mLineSpace = mFontSizeX = mFontSizeY = 0.0f;
  mBinding = 0;
  mKind = j2d_text_box::kTextBoxKind;
}

J2DTextBox::J2DTextBox() : J2DPane() {
  clearFields();
  initiate(nullptr, nullptr, 0, HBIND_LEFT, VBIND_TOP);
}

J2DTextBox::J2DTextBox(u64 tag, const JGeometry::TBox2<f32>& box, const ResFONT* font, const char* str, s16 size,
                       J2DTextBoxHBinding hBind, J2DTextBoxVBinding vBind)
    : J2DPane(nullptr, true, tag, box) {
  clearFields();
  initiate(font, str, size, hBind, vBind);
}

J2DTextBox::J2DTextBox(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive) : J2DPane() {
  clearFields();
  private_readStream(parent, stream, archive);
}

J2DTextBox::J2DTextBox(J2DPane* parent, JSURandomInputStream* stream, u32 flags, J2DMaterial* materials,
                       u16 materialCount)
    : J2DPane() {
  clearFields();
  std::vector<u8> block = copyBlock(stream);
  JSUMemoryInputStream in(block.data(), static_cast<s32>(block.size()));
  in.skip(8);
  makePaneExStream(parent, &in);
  u8 ext[32] = {};
  if (in.read(ext, sizeof(ext)) == sizeof(ext)) {
    if (J2DMaterial* material = J2DGetMaterial(materials, materialCount, j2d_be::u16_at(ext + 0x04))) {
      J2DTevBlock* tev = material->getTevBlock();
      if (tev != nullptr && tev->getFont() != nullptr) {
        mFont = tev->getFont();
        tev->setFontUndeleteFlag();
      }
      mAlpha = material->getColorBlock()->getMatColor(0)->a;
      if (tev != nullptr && tev->getTevStageNum() != 1) {
        mBlack = JUtility::TColor(J2DTevColorLowBytes(*tev->getTevColor(0)));
        mWhite = JUtility::TColor(J2DTevColorLowBytes(*tev->getTevColor(1)));
      }
    }
    mCharSpace = static_cast<s16>(j2d_be::u16_at(ext + 0x06));
    mLineSpace = static_cast<s16>(j2d_be::u16_at(ext + 0x08));
    mFontSizeX = j2d_be::u16_at(ext + 0x0A);
    mFontSizeY = j2d_be::u16_at(ext + 0x0C);
    mBinding = static_cast<u8>(ext[0x0E] * 4 + ext[0x0F]);
    mCharColor = JUtility::TColor(ext[0x10], ext[0x11], ext[0x12], ext[0x13]);
    mGradientColor = JUtility::TColor(ext[0x14], ext[0x15], ext[0x16], ext[0x17]);
    setConnectParent(ext[0x18] != 0);
    const u16 stored = j2d_be::u16_at(ext + 0x1C);
    const u16 length = j2d_be::u16_at(ext + 0x1E);
    if ((flags & 0x2000000) == 0) {
      const s32 bufferSize = stored == 0xFFFF ? std::min<s32>(length, 0xFFFE) + 1 : stored;
      if (bufferSize != 0) {
        mString = new (std::nothrow) char[static_cast<size_t>(bufferSize)];
        if (mString != nullptr) {
          const s32 wanted = std::min<s32>(length, bufferSize - 1);
          const s32 copied = std::max(0, in.read(static_cast<void*>(mString), wanted));
          mString[copied] = '\0';
          mStringSize = static_cast<u16>(bufferSize);
        }
      }
    }
  }
  mTextOffsetX = mTextOffsetY = 0.0f;
  mFontOwned = 1;
  mKind = j2d_text_box::kTextBoxKind;
}

J2DTextBox::~J2DTextBox() {
  if (mFontOwned != 0) {
    delete mFont;
  }
  delete[] mString;
}

void J2DTextBox::initiate(const ResFONT* font, const char* str, s16 size, J2DTextBoxHBinding hBind,
                          J2DTextBoxVBinding vBind) {
  if (font != nullptr) {
    mFont = new JUTResFont(font, nullptr);
    mFontOwned = 1;
  }
  mCharColor = mGradientColor = JUtility::TColor(255, 255, 255, 255);
  mWhite = JUtility::TColor(255, 255, 255, 255);
  mBlack = JUtility::TColor(0, 0, 0, 0);
  mBinding = static_cast<u8>(vBind + 4 * hBind);
  if (str != nullptr && size != 0) {
    storeString(size, str);
  }
  mTextOffsetX = mTextOffsetY = 0.0f;
  mCharSpace = 0.0f;
  if (mFont != nullptr) {
    mLineSpace = static_cast<f32>(mFont->getLeading());
    mFontSizeX = static_cast<f32>(mFont->getWidth());
    mFontSizeY = static_cast<f32>(mFont->getHeight());
  } else {
    mLineSpace = mFontSizeX = mFontSizeY = 0.0f;
  }
}

s32 J2DTextBox::storeString(s32 size, const char* str) {
  delete[] mString;
  mString = nullptr;
  mStringSize = 0;
  const s32 length = static_cast<s32>(std::strlen(str));
  if (size == -1) {
    size = std::min(length, j2d_text_box::kMaxStringLength) + 1;
  }
  if (size > 0) {
    mString = new (std::nothrow) char[static_cast<size_t>(size)];
    if (mString != nullptr) {
      const s32 copied = std::min(length, size - 1);
      std::memcpy(mString, str, static_cast<size_t>(copied));
      mString[copied] = '\0';
      mStringSize = static_cast<u16>(size);
    }
  }
  return length;
}

s32 J2DTextBox::setString(const char* str, ...) {
  const s32 n = std::min(static_cast<s32>(std::strlen(str)), j2d_text_box::kMaxStringLength);
  storeString(n + 1, str);
  return n;
}

s32 J2DTextBox::setString(s16 size, const char* str, ...) {
  const s32 length = storeString(size, str);
  return size == -1 ? std::min(length, j2d_text_box::kMaxStringLength) : length;
}

void J2DTextBox::setFont(JUTFont* font) {
  if (font == nullptr) {
    return;
  }
  if (mFontOwned != 0 && font != mFont) {
    delete mFont;
  }
  mFont = font;
  mFontOwned = 0;
}

bool J2DTextBox::isUsed(const ResFONT* font) {
  if (mFont != nullptr && mFont->getResFont() == font) {
    return true;
  }
  return J2DPane::isUsed(font);
}

bool J2DTextBox::setConnectParent(bool connect) {
  const J2DPane* parent = getParentPane();
  if (parent == nullptr || parent->getTypeID() != 17) {
    return false;
  }
  mConnectParent = connect ? 1 : 0;
  return connect;
}

void J2DTextBox::resize(f32 width, f32 height) {
  J2DPane* parent = getParentPane();
  if (mConnectParent != 0 && parent != nullptr && parent->getTypeID() == 17) {
    parent->resize(parent->getWidth() - getWidth() + width, parent->getHeight() - getHeight() + height);
    return;
  }
  J2DPane::resize(width, height);
}

void J2DTextBox::setupPrinter(J2DPrint& printer) const {
  printer.setFontSize(std::max(mFontSizeX, 0.0f), std::max(mFontSizeY, 0.0f));
  printer.initchar();
  GXSetNumIndStages(0);
  for (u32 stage = 0; stage < 16; ++stage) {
    GXSetTevDirect(static_cast<GXTevStageID>(stage));
  }
  GXSetNumTexGens(1);
  GXSetTexCoordGen2(0, 1, 4, 60, 0, 125);
}

void J2DTextBox::drawSelf(f32 x, f32 y, Mtx* viewMtx) {
  J2DPrint printer(mFont, mCharSpace, mLineSpace, mCharColor, mGradientColor, mBlack, mWhite);
  setupPrinter(printer);
  Mtx m;
  C_MTXConcat(*viewMtx, mGlobalMtx, m);
  GXLoadPosMtxImm(m, 0);
  printer.locate(x + mBounds.i.x, y + mBounds.i.y);
  if (mString != nullptr) {
    printer.printReturn(mString, getWidth() + 0.0001f, getHeight(), static_cast<J2DTextBoxHBinding>((mBinding >> 2) & 3),
                        static_cast<J2DTextBoxVBinding>(mBinding & 3), mTextOffsetX, mTextOffsetY, mColorAlpha);
  }
}

void J2DTextBox::drawSelf(f32 x, f32 y) {
  Mtx identity;
  C_MTXIdentity(identity);
  drawSelf(x, y, &identity);
}

void J2DTextBox::draw(f32 x, f32 y) {
  if (mVisible != 1) {
    return;
  }
  J2DPrint printer(mFont, mCharSpace, mLineSpace, mCharColor, mGradientColor, mBlack, mWhite);
  setupPrinter(printer);
  makeMatrix(x, y, 0.0f, 0.0f);
  GXLoadPosMtxImm(mPositionMtx, 0);
  if (mString != nullptr) {
    printer.print(0.0f, 0.0f, mAlpha, "%s", mString);
  }
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, 0);
}

void J2DTextBox::draw(f32 x, f32 y, f32 width, J2DTextBoxHBinding hBind) {
  if (mVisible != 1) {
    return;
  }
  J2DPrint printer(mFont, mCharSpace, mLineSpace, mCharColor, mGradientColor, mBlack, mWhite);
  setupPrinter(printer);
  makeMatrix(x, y, 0.0f, 0.0f);
  GXLoadPosMtxImm(mPositionMtx, 0);
  if (mString != nullptr) {
    printer.printReturn(mString, width, 0.0f, hBind, VBIND_TOP, 0.0f, -mFontSizeY, mAlpha);
  }
  Mtx identity;
  C_MTXIdentity(identity);
  GXLoadPosMtxImm(identity, 0);
}

void J2DTextBox::private_readStream(J2DPane* parent, JSURandomInputStream* stream, JKRArchive* archive) {
  const s32 start = stream->getPosition();
  u32 tag = 0;
  s32 size = 0;
  readBlockHeader(stream, &tag, &size);
  makePaneStream(parent, stream);
  mKind = tag;
  // The text-box fields are read from a copy of the rest of the block.
  const s32 rest = std::max(0, start + size - stream->getPosition());
  std::vector<u8> body(static_cast<size_t>(rest));
  stream->read(body.data(), rest);
  stream->seek(start + size, JSUStreamSeekFrom_SET);
  JSUMemoryInputStream in(body.data(), rest);
  const u8 count = j2d_text_box::read_byte(in, 0);
  const auto* font = static_cast<const ResFONT*>(getPointer(&in, j2d_text_box::kFontType, archive));
  if (font != nullptr) {
    mFont = new JUTResFont(font, nullptr);
  }
  mCharColor = j2d_text_box::read_color(in, mCharColor);
  mGradientColor = j2d_text_box::read_color(in, mGradientColor);
  mBinding = j2d_text_box::read_byte(in, 0);
  mCharSpace = j2d_text_box::read_s16(in);
  mLineSpace = j2d_text_box::read_s16(in);
  mFontSizeX = static_cast<u16>(j2d_text_box::read_s16(in));
  mFontSizeY = static_cast<u16>(j2d_text_box::read_s16(in));
  const s16 length = j2d_text_box::read_s16(in);
  const s32 available = std::max(0, in.getAvailable());
  const s32 stored = std::clamp<s32>(length, 0, available);
  mString = new (std::nothrow) char[static_cast<size_t>(stored) + 1];
  if (mString != nullptr) {
    in.read(static_cast<void*>(mString), stored);
    mString[stored] = '\0';
    mStringSize = static_cast<u16>(stored + 1);
  } else {
    in.skip(stored);
  }
  if (count != 10) {
    if (j2d_text_box::read_byte(in, 0) != 0) {
      setConnectParent(true);
    }
    if (count >= 12) {
      mBlack = j2d_text_box::read_color(in, mBlack);
    }
    if (count >= 13) {
      mWhite = j2d_text_box::read_color(in, mWhite);
    }
  }
  mTextOffsetX = mTextOffsetY = 0.0f;
  mFontOwned = 1;
}
