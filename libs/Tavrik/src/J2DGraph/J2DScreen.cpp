#include "J2DGraph/J2DScreen.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "J2DGraph/J2DGrafContext.h"
#include "J2DGraph/J2DMaterial.h"
#include "J2DGraph/J2DMaterialFactory.h"
#include "J2DGraph/J2DPicture.h"
#include "J2DGraph/J2DPictureEx.h"
#include "J2DGraph/J2DTextBox.h"
#include "J2DGraph/J2DTextBoxEx.h"
#include "J2DGraph/J2DWindow.h"
#include "J2DGraph/J2DWindowEx.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRFileLoader.h"
#include "JSupport/JSUStream.h"
#include "JUtility/JUTNameTab.h"
#include "narwick/gx.h"

namespace j2d_screen {

constexpr u32 tag(char a, char b, char c, char d) {
  return static_cast<u32>(static_cast<u8>(a)) << 24 | static_cast<u32>(static_cast<u8>(b)) << 16 |
         static_cast<u32>(static_cast<u8>(c)) << 8 | static_cast<u8>(d);
}

constexpr u32 kScrn = tag('S', 'C', 'R', 'N');
constexpr u32 kBlo1 = tag('b', 'l', 'o', '1');
constexpr u32 kBlo2 = tag('b', 'l', 'o', '2');
constexpr u32 kInf1 = tag('I', 'N', 'F', '1');
constexpr u32 kTex1 = tag('T', 'E', 'X', '1');
constexpr u32 kFnt1 = tag('F', 'N', 'T', '1');
constexpr u32 kMat1 = tag('M', 'A', 'T', '1');
constexpr u32 kPan1 = tag('P', 'A', 'N', '1');
constexpr u32 kPan2 = tag('P', 'A', 'N', '2');
constexpr u32 kPic1 = tag('P', 'I', 'C', '1');
constexpr u32 kPic2 = tag('P', 'I', 'C', '2');
constexpr u32 kWin1 = tag('W', 'I', 'N', '1');
constexpr u32 kWin2 = tag('W', 'I', 'N', '2');
constexpr u32 kTbx1 = tag('T', 'B', 'X', '1');
constexpr u32 kTbx2 = tag('T', 'B', 'X', '2');
constexpr u32 kBgn1 = tag('B', 'G', 'N', '1');
constexpr u32 kEnd1 = tag('E', 'N', 'D', '1');
constexpr u32 kExt1 = tag('E', 'X', 'T', '1');
constexpr u32 kRoot = tag('r', 'o', 'o', 't');
constexpr u32 kExtendedLoading = 0x1F0000;

char g_nameBuffer[257];

// The 8-byte header at the stream's position, checked against what is left of the data.
bool peek_header(JSURandomInputStream* stream, J2DScrnBlockHeader* header) {
  u8 bytes[8];
  if (stream->getAvailable() < 8 || stream->peek(bytes, 8) != 8) {
    return false;
  }
  header->mTag = j2d_be::u32_at(bytes);
  header->mSize = j2d_be::u32_at(bytes + 4);
  return header->mSize >= 8 && header->mSize <= static_cast<u32>(stream->getAvailable());
}

}  // namespace j2d_screen

J2DDataManage* J2DScreen::mDataManage = nullptr;

J2DResReference::J2DResReference(const u8* bytes, u32 size) : mData(new u8[size]), mSize(size) {
  std::memcpy(mData, bytes, size);
}

J2DResReference::~J2DResReference() { delete[] mData; }

u16 J2DResReference::getCount() const { return mSize < 2 ? 0 : j2d_be::u16_at(mData); }

const u8* J2DResReference::getResReference(u16 index) const {
  const u16 count = getCount();
  // The offset table and the entry must both lie inside the list.
  if (index >= count || 2u + 2u * (index + 1u) > mSize) {
    return nullptr;
  }
  const u32 offset = j2d_be::u16_at(mData + 2 + 2 * index);
  if (offset + 2u > mSize || offset + 2u + mData[offset + 1] > mSize) {
    return nullptr;
  }
  return mData + offset;
}

const char* J2DResReference::getName(u16 index) const {
  char* out = j2d_screen::g_nameBuffer;
  out[0] = '\0';
  const u8* entry = getResReference(index);
  if (entry == nullptr || entry[0] < 2 || entry[0] > 4) {
    return out;
  }
  // The length byte is signed: a negative length names nothing.
  const int length = static_cast<s8>(entry[1]);
  if (length <= 0) {
    return out;
  }
  const char* name = reinterpret_cast<const char*>(entry + 2);
  int from = 0;
  if (entry[0] == 4) {
    for (int i = 0; i < length; ++i) {
      if (name[i] == '/' || name[i] == '\\') {
        from = i + 1;
      }
    }
  }
  std::memcpy(out, name + from, static_cast<size_t>(length - from));
  out[length - from] = '\0';
  return out;
}

J2DDataManage::~J2DDataManage() {
  while (mList != nullptr) {
    TEvtData* next = mList->mNext;
    delete mList;
    mList = next;
  }
}

void J2DDataManage::add(void* data, const char* name) {
  TEvtData** end = &mList;
  while (*end != nullptr) {
    end = &(*end)->mNext;
  }
  *end = new TEvtData{data, name, nullptr};
}

void* J2DDataManage::get(const char* name) const {
  for (const TEvtData* entry = mList; entry != nullptr; entry = entry->mNext) {
    if (std::strcmp(entry->mName, name) == 0) {
      return entry->mData;
    }
  }
  return nullptr;
}

void* J2DDataManage::get(JSUInputStream* stream) const {
  u8 head[2] = {0, 0};
  if (stream->read(head, 2) != 2 || head[1] == 0) {
    return nullptr;
  }
  char name[256];
  if (stream->read(static_cast<void*>(name), head[1]) != head[1]) {
    return nullptr;
  }
  name[head[1]] = '\0';
  return get(name);
}

J2DScreen::J2DScreen()
    : J2DPane(nullptr, true, j2d_screen::kRoot, JGeometry::TBox2<f32>{{0.0f, 0.0f}, {640.0f, 480.0f}}),
      mScissor(0),
      mMaterialCount(0),
      mMaterials(nullptr),
      mTextureRefs(nullptr),
      mFontRefs(nullptr),
      mMaterialNames(nullptr),
      mMaterialNameData(nullptr),
      mColor(255, 255, 255, 255) {
  mId = 0xFFFF;
  calcMtx();
}

J2DScreen::~J2DScreen() { clean(); }

void J2DScreen::clean() {
  delete[] mMaterials;
  delete mTextureRefs;
  delete mFontRefs;
  delete mMaterialNames;
  delete[] mMaterialNameData;
  mMaterials = nullptr;
  mTextureRefs = nullptr;
  mFontRefs = nullptr;
  mMaterialNames = nullptr;
  mMaterialNameData = nullptr;
  mMaterialCount = 0;
}

void* J2DScreen::getNameResource(const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  void* resource = JKRFileLoader::getGlbResource(name, nullptr);
  if (resource == nullptr && mDataManage != nullptr) {
    resource = mDataManage->get(name);
  }
  return resource;
}

bool J2DScreen::setPriority(const char* name, u32 flags, JKRArchive* archive) {
  if (archive == nullptr) {
    return false;
  }
  void* resource = JKRFileLoader::getGlbResource(name, archive);
  if (resource == nullptr) {
    return false;
  }
  JSUMemoryInputStream stream(resource, static_cast<s32>(archive->getExpandedResSize(resource)));
  return private_set(&stream, flags, archive);
}

bool J2DScreen::setPriority(JSURandomInputStream* stream, u32 flags, JKRArchive* archive) {
  if (archive == nullptr) {
    return false;
  }
  return private_set(stream, flags, archive);
}

bool J2DScreen::checkSignature(JSURandomInputStream* stream) {
  u8 header[32];
  if (stream->read(header, 32) != 32) {
    return false;
  }
  const u32 version = j2d_be::u32_at(header + 4);
  return j2d_be::u32_at(header) == j2d_screen::kScrn && (version == j2d_screen::kBlo1 || version == j2d_screen::kBlo2);
}

bool J2DScreen::getScreenInformation(JSURandomInputStream* stream) {
  J2DScrnBlockHeader header{};
  if (!j2d_screen::peek_header(stream, &header) || header.mTag != j2d_screen::kInf1 || header.mSize < 16) {
    return false;
  }
  const s32 start = stream->getPosition();
  u8 info[16];
  stream->read(info, 16);
  place(JGeometry::TBox2<f32>{{0.0f, 0.0f}, {static_cast<f32>(j2d_be::u16_at(info + 8)),
                                             static_cast<f32>(j2d_be::u16_at(info + 10))}});
  mColor = JUtility::TColor(info[12], info[13], info[14], info[15]);
  stream->seek(start + static_cast<s32>(header.mSize), JSUStreamSeekFrom_SET);
  return true;
}

bool J2DScreen::private_set(JSURandomInputStream* stream, u32 flags, JKRArchive* archive) {
  if (!checkSignature(stream) || !getScreenInformation(stream)) {
    return false;
  }
  const s32 result = makeHierarchyPanes(this, stream, flags, archive);
  if ((flags & j2d_screen::kExtendedLoading) == 0) {
    clean();
  }
  // A file must end with its end block; running out of blocks is a failure.
  return result == 1 && stream->isGood();
}

s32 J2DScreen::makeHierarchyPanes(J2DPane* parent, JSURandomInputStream* stream, u32 flags, JKRArchive* archive) {
  return makeHierarchyPanes(parent, stream, flags, archive, 0);
}

s32 J2DScreen::makeHierarchyPanes(J2DPane* parent, JSURandomInputStream* stream, u32 flags, JKRArchive* archive,
                                  int depth) {
  J2DPane* last = parent;
  while (true) {
    J2DScrnBlockHeader header{};
    if (!j2d_screen::peek_header(stream, &header)) {
      return 2;  // a size of 0, a block past the end or no end block
    }
    const s32 start = stream->getPosition();
    const s32 next = start + static_cast<s32>(header.mSize);
    switch (header.mTag) {
      case j2d_screen::kBgn1: {
        stream->seek(next, JSUStreamSeekFrom_SET);
        if (depth + 1 > kMaxNesting) {
          return 2;
        }
        const s32 result = makeHierarchyPanes(last, stream, flags, archive, depth + 1);
        if (result != 0) {
          return result;
        }
        continue;  // the child level has moved the reader past its end block
      }
      case j2d_screen::kEnd1:
        stream->seek(next, JSUStreamSeekFrom_SET);
        return 0;
      case j2d_screen::kExt1:
        stream->seek(next, JSUStreamSeekFrom_SET);
        return 1;
      case j2d_screen::kTex1:
      case j2d_screen::kFnt1: {
        J2DResReference* list = getResReference(stream, flags);
        if (list == nullptr) {
          return 2;
        }
        J2DResReference*& slot = header.mTag == j2d_screen::kTex1 ? mTextureRefs : mFontRefs;
        delete slot;
        slot = list;
        break;
      }
      case j2d_screen::kMat1:
        if (!createMaterial(stream, flags, archive)) {
          return 2;
        }
        break;
      default:
        last = archive != nullptr ? createPane(header, stream, parent, flags, archive)
                                  : createPane(header, stream, parent, flags);
        if (last == nullptr) {
          return 2;
        }
        break;
    }
    // Every block ends where its size says, whatever its reader took.
    stream->seek(next, JSUStreamSeekFrom_SET);
  }
}

J2DResReference* J2DScreen::getResReference(JSURandomInputStream* stream, u32) {
  const s32 start = stream->getPosition();
  u8 head[16];
  if (stream->read(head, 16) != 16) {
    return nullptr;
  }
  const u32 size = j2d_be::u32_at(head + 4);
  const u32 offset = j2d_be::u32_at(head + 12);
  // The list lies between its offset and the end of the block.
  if (size < 16 || offset < 16 || offset > size) {
    return nullptr;
  }
  const u32 length = size - offset;
  u8* bytes = new (std::nothrow) u8[length == 0 ? 1 : length];
  if (bytes == nullptr) {
    return nullptr;
  }
  stream->seek(start + static_cast<s32>(offset), JSUStreamSeekFrom_SET);
  stream->read(bytes, static_cast<s32>(length));
  auto* list = new (std::nothrow) J2DResReference(bytes, length);
  delete[] bytes;
  return list;
}

bool J2DScreen::createMaterial(JSURandomInputStream* stream, u32 flags, JKRArchive* archive) {
  const s32 start = stream->getPosition();
  u8 head[12];
  if (stream->read(head, 12) != 12) {
    return false;
  }
  // The block loop has checked the size against the data.
  const u32 size = j2d_be::u32_at(head + 4);
  u8* block = new (std::nothrow) u8[size];
  if (block == nullptr) {
    clean();
    return false;
  }
  stream->seek(start, JSUStreamSeekFrom_SET);
  if (stream->read(block, static_cast<s32>(size)) != static_cast<s32>(size)) {
    delete[] block;
    return false;
  }
  const J2DMaterialFactory factory(block, size);
  const u16 count = factory.getMaterialNum();
  auto* materials = new (std::nothrow) J2DMaterial[count == 0 ? 1 : count];
  if (materials == nullptr) {
    delete[] block;
    clean();
    return false;
  }
  delete[] mMaterials;
  mMaterials = materials;
  mMaterialCount = count;
  for (u16 i = 0; i < count; ++i) {
    factory.create(&mMaterials[i], i, flags, mTextureRefs, mFontRefs, archive);
  }
  bool ok = true;
  if ((flags & j2d_screen::kExtendedLoading) != 0 && size >= 0x18) {
    ok = copyMaterialNames(block, size, j2d_be::u32_at(block + 0x14));
  }
  delete[] block;
  return ok;
}

bool J2DScreen::copyMaterialNames(const u8* block, u32 size, u32 offset) {
  delete mMaterialNames;
  delete[] mMaterialNameData;
  mMaterialNames = nullptr;
  mMaterialNameData = nullptr;
  if (offset == 0) {
    return true;
  }
  if (offset > size || size - offset < 4) {
    return false;
  }
  const u8* table = block + offset;
  const u32 avail = size - offset;
  const u32 names = j2d_be::u16_at(table);
  if (4u + 4u * names > avail) {
    return false;
  }
  // The copy runs to the end of the furthest name; every name must end inside the block.
  u32 end = 4u + 4u * names;
  for (u32 i = 0; i < names; ++i) {
    const u32 at = j2d_be::u16_at(table + 4 + 4 * i + 2);
    if (at >= avail) {
      return false;
    }
    const void* nul = std::memchr(table + at, '\0', avail - at);
    if (nul == nullptr) {
      return false;
    }
    const u32 stop = static_cast<u32>(static_cast<const u8*>(nul) - table) + 1;
    end = std::max(end, stop);
  }
  mMaterialNameData = new (std::nothrow) u8[end];
  if (mMaterialNameData == nullptr) {
    return false;
  }
  std::memcpy(mMaterialNameData, table, end);
  mMaterialNames = new (std::nothrow) JUTNameTab(reinterpret_cast<const ResNTAB*>(mMaterialNameData));
  return mMaterialNames != nullptr;
}

J2DPane* J2DScreen::createPane(const J2DScrnBlockHeader& header, JSURandomInputStream* stream, J2DPane* parent,
                               u32 flags, JKRArchive* archive) {
  const bool extended = (flags & j2d_screen::kExtendedLoading) != 0;
  switch (header.mTag) {
    case j2d_screen::kPan1:
      return new (std::nothrow) J2DPane(parent, stream, 0);
    case j2d_screen::kPan2:
      return new (std::nothrow) J2DPane(parent, stream, 1);
    case j2d_screen::kPic1:
      return new (std::nothrow) J2DPicture(parent, stream, archive);
    case j2d_screen::kPic2:
      if (extended) {
        return new (std::nothrow) J2DPictureEx(parent, stream, flags, mMaterials, mMaterialCount);
      }
      return new (std::nothrow) J2DPicture(parent, stream, mMaterials, mMaterialCount);
    case j2d_screen::kWin1:
      return new (std::nothrow) J2DWindow(parent, stream, archive);
    case j2d_screen::kWin2:
      if (extended) {
        return new (std::nothrow) J2DWindowEx(parent, stream, flags, mMaterials, mMaterialCount);
      }
      return new (std::nothrow) J2DWindow(parent, stream, mMaterials, mMaterialCount);
    case j2d_screen::kTbx1:
      return new (std::nothrow) J2DTextBox(parent, stream, archive);
    case j2d_screen::kTbx2:
      if (extended) {
        return new (std::nothrow) J2DTextBoxEx(parent, stream, flags, mMaterials, mMaterialCount);
      }
      return new (std::nothrow) J2DTextBox(parent, stream, flags, mMaterials, mMaterialCount);
    default:
      return new (std::nothrow) J2DPane(parent, stream, 0);
  }
}

void J2DScreen::draw(f32 x, f32 y, const J2DGrafContext* ctx) {
  u32 saved[4] = {0, 0, 0, 0};
  if (mScissor != 0) {
    GXGetScissor(&saved[0], &saved[1], &saved[2], &saved[3]);
  }
  J2DOrthoGraph fallback(0.0f, 0.0f, 640.0f, 480.0f, -1.0f, 1.0f);
  if (ctx == nullptr) {
    fallback.setPort();
    ctx = &fallback;
  }
  J2DPane::draw(x, y, ctx, mScissor != 0, true);
  if (mScissor != 0) {
    GXSetScissor(saved[0], saved[1], saved[2], saved[3]);
  }
  GXSetNumIndStages(0);
  for (u32 stage = 0; stage < 16; ++stage) {
    GXSetTevDirect(static_cast<GXTevStageID>(stage));
  }
  GXSetNumTevStages(1);
  GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetVtxDesc(GX_VA_TEX0, GX_NONE);
  GXSetCullMode(GX_CULL_NONE);
  GXSetNumTexGens(0);
  GXSetChanCtrl(GX_COLOR0A0, 0, 0, 1, 0, 0, 2);
  for (u32 table = 0; table < 4; ++table) {
    GXSetTevSwapModeTable(table, 0, 1, 2, 3);
  }
}

void J2DScreen::drawSelf(f32, f32, Mtx*) {
  const u32 a = static_cast<u32>(mAlpha) * mColor.a;
  if (a < 255) {
    return;
  }
  const JUtility::TColor color(mColor.r, mColor.g, mColor.b, static_cast<u8>(a / 255));
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_SET);
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  const f32 w = getWidth();
  const f32 h = getHeight();
  GXBegin(GX_QUADS, 0, 4);
  GXPosition3f32(0.0f, 0.0f, 0.0f);
  GXColor1u32(color.toUInt32());
  GXPosition3f32(w, 0.0f, 0.0f);
  GXColor1u32(color.toUInt32());
  GXPosition3f32(w, h, 0.0f);
  GXColor1u32(color.toUInt32());
  GXPosition3f32(0.0f, h, 0.0f);
  GXColor1u32(color.toUInt32());
  GXEnd();
  GXSetVtxAttrFmt(0, GX_VA_POS, GX_POS_XYZ, GX_S16, 0);
}

J2DMaterial* J2DScreen::getMaterial(u16 index) const {
  return index < mMaterialCount ? &mMaterials[index] : nullptr;
}

void J2DScreen::animation() {
  animationPane(mTransformAnm);
  for (u16 i = 0; i < mMaterialCount; ++i) {
    mMaterials[i].animation();
  }
}

void J2DScreen::setAnimation(J2DAnmColor* anm) {
  if (anm == nullptr) {
    return;
  }
  anm->searchUpdateMaterialID(this);
  for (u16 i = 0; i < anm->getUpdateMaterialNum(); ++i) {
    const u16 id = anm->getUpdateMaterialID(i);
    if (id < mMaterialCount) {
      mMaterials[id].setAnimation(anm);
    }
  }
}

void J2DScreen::setAnimation(J2DAnmTextureSRTKey* anm) {
  if (anm == nullptr) {
    return;
  }
  anm->searchUpdateMaterialID(this);
  for (u16 i = 0; i < anm->getUpdateMaterialNum(); ++i) {
    const u16 id = anm->getUpdateMaterialID(i);
    if (id < mMaterialCount) {
      mMaterials[id].setAnimation(anm);
    }
  }
}

void J2DScreen::setAnimation(J2DAnmTexPattern* anm) {
  if (anm == nullptr) {
    return;
  }
  anm->searchUpdateMaterialID(this);
  for (u16 i = 0; i < anm->getUpdateMaterialNum(); ++i) {
    const u16 id = anm->getUpdateMaterialID(i);
    if (id < mMaterialCount) {
      mMaterials[id].setAnimation(anm);
    }
  }
}

void J2DScreen::setAnimation(J2DAnmTevRegKey* anm) {
  if (anm == nullptr) {
    return;
  }
  anm->searchUpdateMaterialID(this);
  for (u16 i = 0; i < anm->getCRegUpdateMaterialNum(); ++i) {
    const u16 id = anm->getCRegUpdateMaterialID(i);
    if (id < mMaterialCount) {
      mMaterials[id].setAnimation(anm);
    }
  }
  for (u16 i = 0; i < anm->getKRegUpdateMaterialNum(); ++i) {
    const u16 id = anm->getKRegUpdateMaterialID(i);
    if (id < mMaterialCount) {
      mMaterials[id].setAnimation(anm);
    }
  }
}
