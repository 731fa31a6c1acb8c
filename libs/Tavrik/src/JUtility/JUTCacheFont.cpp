#include "JUtility/JUTCacheFont.h"

#include <cstring>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramBlock.h"
#include "JKernel/JKRAramHeap.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTConsole.h"
#include "JUtility/JUTException.h"
#include "narwick/gx.h"

namespace jut_cache_font {

constexpr u32 tag(const char (&text)[5]) {
  return (static_cast<u32>(static_cast<u8>(text[0])) << 24) | (static_cast<u32>(static_cast<u8>(text[1])) << 16) |
         (static_cast<u32>(static_cast<u8>(text[2])) << 8) | static_cast<u32>(static_cast<u8>(text[3]));
}
constexpr u32 kInf1 = tag("INF1");
constexpr u32 kWid1 = tag("WID1");
constexpr u32 kMap1 = tag("MAP1");
constexpr u32 kGly1 = tag("GLY1");
constexpr u32 kFileHeaderSize = 32;
constexpr u32 kBlockHeaderSize = 32;

u16 be16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
u32 be32(const u8* p) {
  return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

// Calls fn(block, kind, size) for every block of a resource that passed the resource font's checks.
template <typename Fn>
void for_each_block(const ResFONT* resource, Fn&& fn) {
  const u8* data = reinterpret_cast<const u8*>(resource);
  const u32 blocks = be32(data + 12);
  const u8* block = data + kFileHeaderSize;
  for (u32 i = 0; i < blocks; ++i) {
    const u32 size = be32(block + 4);
    fn(block, be32(block), size);
    block += size;
  }
}

void free_block(void*& block) {
  operator delete(block, JKR_HEAP_TOKEN);
  block = nullptr;
}

}  // namespace jut_cache_font

JUTCacheFont::JUTCacheFont(const ResFONT* resource, u32 cacheSize, JKRHeap* heap) {
  reset_cache_state();
  initiate(resource, nullptr, cacheSize, heap);
}

JUTCacheFont::~JUTCacheFont() {
  if (mValid) {
    deleteMemBlocks_CacheFont();
    reset_cache_state();
    initialize_state();
    JUTFont::initialize_state();
  }
}

void JUTCacheFont::reset_cache_state() {
  mTotalWidSize = 0;
  mTotalGlySize = 0;
  mTotalMapSize = 0;
  mWidthBuffer = nullptr;
  mGlyphInfo = nullptr;
  mMapBuffer = nullptr;
  mMaxSheetSize = 0;
  mPagingType = cPagingType_KEEP;
  mCacheBuffer = nullptr;
  mCacheBufferOwned = false;
  mPageSize = 0;
  mPageCount = 0;
  mUsedHead = nullptr;
  mUsedTail = nullptr;
  mFreeHead = nullptr;
  mAramBlock = nullptr;
  mInf1Copy = nullptr;
  mResourceSize = 0;
}

int JUTCacheFont::initiate(const ResFONT* resource, void* cacheBuffer, u32 cacheSize, JKRHeap* heap) {
  if (!internal_initiate(resource, cacheBuffer, cacheSize, heap)) {
    deleteMemBlocks_CacheFont();
    reset_cache_state();
    initialize_state();
    JUTFont::initialize_state();
    mValid = false;
    return 0;
  }
  return 1;
}

bool JUTCacheFont::internal_initiate(const ResFONT* resource, void* cacheBuffer, u32 cacheSize, JKRHeap* heap) {
  deleteMemBlocks_CacheFont();
  reset_cache_state();
  initialize_state();
  JUTFont::initialize_state();
  if (resource == nullptr) {
    return false;
  }
  // The blocks are walked by their own sizes: refuse a resource whose blocks leave its file size.
  const u32 size = jut_cache_font::be32(resource->mFileSize);
  if (const char* fault = JUTResFont::checkResource(resource, size)) {
    JUTReportConsole_f("JUTCacheFont: font refused: %s\n", fault);
    return false;
  }
  mResFont = resource;
  mResourceSize = size;
  mValid = true;
  getMemorySize(resource, &mWid1BlockNum, &mTotalWidSize, &mGly1BlockNum, &mTotalGlySize, &mMap1BlockNum,
                &mTotalMapSize, &mMaxSheetSize);
  if (mGly1BlockNum == 0) {
    // Binding needs the ARAM block of the sheets.
    JUTReportConsole("JUTCacheFont: no glyph block\n");
    return false;
  }
  if (!allocArea(cacheBuffer, cacheSize, heap) || !allocArray(heap)) {
    return false;
  }
  setBlock();
  return true;
}

bool JUTCacheFont::getMemorySize(const ResFONT* resource, u16* wid1Count, u32* wid1Size, u16* gly1Count,
                                 u32* gly1Size, u16* map1Count, u32* map1Size, u32* maxSheetSize) {
  if (resource == nullptr) {
    return false;
  }
  u16 widCount = 0, glyCount = 0, mapCount = 0;
  u32 widSize = 0, glySize = 0, mapSize = 0, maxSheet = 0;
  jut_cache_font::for_each_block(resource, [&](const u8* block, u32 kind, u32 size) {
    if (kind == jut_cache_font::kWid1) {
      ++widCount;
      widSize += size;
    } else if (kind == jut_cache_font::kGly1) {
      ++glyCount;
      glySize += size;
      const u32 sheet = jut_cache_font::be32(block + 16);
      if (sheet > maxSheet) {
        maxSheet = sheet;
      }
    } else if (kind == jut_cache_font::kMap1) {
      ++mapCount;
      mapSize += size;
    } else if (kind != jut_cache_font::kInf1) {
      JUTReportConsole("JUTCacheFont: Unknown data block\n");
    }
  });
  if (wid1Count != nullptr) *wid1Count = widCount;
  if (wid1Size != nullptr) *wid1Size = widSize;
  if (gly1Count != nullptr) *gly1Count = glyCount;
  if (gly1Size != nullptr) *gly1Size = glySize;
  if (map1Count != nullptr) *map1Count = mapCount;
  if (map1Size != nullptr) *map1Size = mapSize;
  if (maxSheetSize != nullptr) *maxSheetSize = maxSheet;
  return true;
}

bool JUTCacheFont::allocArea(void* cacheBuffer, u32 cacheSize, JKRHeap* heap) {
  mInf1Copy = static_cast<u8*>(operator new(jut_cache_font::kBlockHeaderSize, JKR_HEAP_TOKEN, heap, 4));
  if (mInf1Copy == nullptr) {
    return false;
  }
  if (mTotalWidSize != 0) {
    mWidthBuffer = operator new(mTotalWidSize, JKR_HEAP_TOKEN, heap, 4);
    if (mWidthBuffer == nullptr) {
      return false;
    }
  }
  if (mGly1BlockNum != 0) {
    mGlyphInfo = operator new(sizeof(TGlyphCacheInfo) * mGly1BlockNum, JKR_HEAP_TOKEN, heap, 4);
    if (mGlyphInfo == nullptr) {
      return false;
    }
    JKRAramHeap* aramHeap = JKRAram::getAramHeap();
    const u32 sheets = mTotalGlySize - jut_cache_font::kBlockHeaderSize * mGly1BlockNum;
    mAramBlock = aramHeap != nullptr ? aramHeap->alloc(sheets, JKRAramHeap::HEAD) : nullptr;
    if (mAramBlock == nullptr) {
      return false;
    }
  }
  if (mTotalMapSize != 0) {
    mMapBuffer = operator new(mTotalMapSize, JKR_HEAP_TOKEN, heap, 4);
    if (mMapBuffer == nullptr) {
      return false;
    }
  }
  // Rounded to 8 bytes so that every page header stays aligned.
  mPageSize = static_cast<int>((mMaxSheetSize + kPageHeaderSize + 7) & ~7u);
  mPageCount = cacheSize / static_cast<u32>(mPageSize);
  if (mPageCount == 0) {
    return false;
  }
  if (cacheBuffer != nullptr) {
    mCacheBuffer = cacheBuffer;
    mCacheBufferOwned = false;
  } else {
    mCacheBuffer = operator new(static_cast<size_t>(mPageSize) * mPageCount, JKR_HEAP_TOKEN, heap, 32);
    if (mCacheBuffer == nullptr) {
      return false;
    }
    mCacheBufferOwned = true;
  }
  invalidiateAllCache();
  return true;
}

bool JUTCacheFont::allocArray(JKRHeap* heap) {
  const u32 total = static_cast<u32>(mWid1BlockNum) + mGly1BlockNum + mMap1BlockNum;
  mMemBlock = operator new(sizeof(const u8*) * (total == 0 ? 1 : total), JKR_HEAP_TOKEN, heap, 4);
  if (mMemBlock == nullptr) {
    return false;
  }
  mWidthBlocks = static_cast<const u8**>(mMemBlock);
  mGlyphBlocks = mWidthBlocks + mWid1BlockNum;
  mMapBlocks = mGlyphBlocks + mGly1BlockNum;
  return true;
}

void JUTCacheFont::setBlock() {
  u32 wid = 0, gly = 0, map = 0;
  u8* widNext = static_cast<u8*>(mWidthBuffer);
  u8* mapNext = static_cast<u8*>(mMapBuffer);
  auto* info = static_cast<TGlyphCacheInfo*>(mGlyphInfo);
  u32 aramAddress = mAramBlock->getAddress();
  mMinMapCode = 0xFFFF;
  jut_cache_font::for_each_block(mResFont, [&](const u8* block, u32 kind, u32 size) {
    if (kind == jut_cache_font::kInf1) {
      std::memcpy(mInf1Copy, block, jut_cache_font::kBlockHeaderSize);
      mInf1 = mInf1Copy;
      mIsLeadByte = saoAboutEncoding_[jut_cache_font::be16(mInf1Copy + 8)];
    } else if (kind == jut_cache_font::kWid1) {
      std::memcpy(widNext, block, size);
      mWidthBlocks[wid++] = widNext;
      widNext += size;
    } else if (kind == jut_cache_font::kMap1) {
      std::memcpy(mapNext, block, size);
      mMapBlocks[map++] = mapNext;
      mapNext += size;
      const u16 first = jut_cache_font::be16(block + 10);
      if (first < mMinMapCode) {
        mMinMapCode = first;
      }
    } else if (kind == jut_cache_font::kGly1) {
      TGlyphCacheInfo* record = &info[gly];
      std::memcpy(record, block, jut_cache_font::kBlockHeaderSize);
      const u32 dataSize = size - jut_cache_font::kBlockHeaderSize;
      JKRAramBlock* sent = JKRAram::mainRamToAram(const_cast<u8*>(block) + jut_cache_font::kBlockHeaderSize,
                                                  aramAddress, dataSize, EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1,
                                                  nullptr);
      if (sent == nullptr) {
        JUTException::panic_f("JUTCacheFont.cpp", 477, "%s", "trouble occurred in JKRMainRamToAram.");
      }
      record->mAramAddress = aramAddress;
      const u32 sheet = jut_cache_font::be32(record->mSheetSize);
      if (sheet > mMaxSheetSize) {
        mMaxSheetSize = sheet;
      }
      mGlyphBlocks[gly++] = reinterpret_cast<const u8*>(record);
      aramAddress += dataSize;
    } else {
      JUTReportConsole("Unknown data block\n");
    }
  });
}

void JUTCacheFont::invalidiateAllCache() {
  u8* base = static_cast<u8*>(mCacheBuffer);
  TCachePage* prev = nullptr;
  for (u32 i = 0; i < mPageCount; ++i) {
    auto* page = reinterpret_cast<TCachePage*>(base + static_cast<size_t>(i) * static_cast<u32>(mPageSize));
    std::memset(page, 0, sizeof(TCachePage));
    page->mPrev = prev;
    if (prev != nullptr) {
      prev->mNext = page;
    }
    prev = page;
  }
  mFreeHead = mPageCount != 0 ? reinterpret_cast<TCachePage*>(base) : nullptr;
  mUsedHead = nullptr;
  mUsedTail = nullptr;
}

JUTCacheFont::TCachePage* JUTCacheFont::loadCache_char_subroutine(int* glyph, bool lock) {
  for (TCachePage* page = mUsedHead; page != nullptr; page = page->mNext) {
    if (page->mFirstGlyph <= *glyph && *glyph <= page->mLastGlyph) {
      *glyph -= page->mFirstGlyph;
      if (lock) {
        page->mLocked = 1;
      }
      return page;
    }
  }
  auto* infos = static_cast<TGlyphCacheInfo*>(mGlyphInfo);
  for (u32 i = 0; i < mGly1BlockNum; ++i) {
    TGlyphCacheInfo* info = &infos[i];
    const int first = jut_cache_font::be16(info->mFirstGlyph);
    const int last = jut_cache_font::be16(info->mLastGlyph);
    if (*glyph < first || *glyph > last) {
      continue;
    }
    *glyph -= first;
    TCachePage* page = determineBlankPage();
    if (page == nullptr) {
      return nullptr;
    }
    getGlyphFromAram(info, page, glyph);
    const int perSheet = jut_cache_font::be16(info->mRowCount) * jut_cache_font::be16(info->mColumnCount);
    mTexPageIdx = perSheet != 0 ? (page->mFirstGlyph - first) / perSheet : 0;
    mCurrentGlyphBlock = static_cast<u16>(i);
    if (lock) {
      page->mLocked = 1;
    }
    return page;
  }
  return nullptr;
}

JUTCacheFont::TCachePage* JUTCacheFont::determineBlankPage() {
  if (TCachePage* page = mFreeHead) {
    mFreeHead = page->mNext;
    return page;
  }
  for (TCachePage* page = mUsedTail; page != nullptr; page = page->mPrev) {
    if (page->mLocked == 0) {
      unlink(page);
      return page;
    }
  }
  return nullptr;
}

void JUTCacheFont::getGlyphFromAram(TGlyphCacheInfo* info, TCachePage* page, int* glyph) {
  page->mFirstGlyph = jut_cache_font::be16(info->mFirstGlyph);
  page->mLastGlyph = jut_cache_font::be16(info->mLastGlyph);
  page->mCellWidth = jut_cache_font::be16(info->mCellWidth);
  page->mCellHeight = jut_cache_font::be16(info->mCellHeight);
  page->mSheetSize = jut_cache_font::be32(info->mSheetSize);
  page->mTextureFormat = jut_cache_font::be16(info->mTextureFormat);
  page->mRowCount = jut_cache_font::be16(info->mRowCount);
  page->mColumnCount = jut_cache_font::be16(info->mColumnCount);
  page->mTextureWidth = jut_cache_font::be16(info->mTextureWidth);
  page->mTextureHeight = jut_cache_font::be16(info->mTextureHeight);
  page->mLocked = 0;
  prepend(page);
  const int perSheet = page->mRowCount * page->mColumnCount;
  const int sheet = perSheet != 0 ? *glyph / perSheet : 0;
  const int first = page->mFirstGlyph + perSheet * sheet;
  const int last = first + perSheet - 1;
  page->mFirstGlyph = static_cast<u16>(first);
  if (last < page->mLastGlyph) {
    page->mLastGlyph = static_cast<u16>(last);
  }
  *glyph -= perSheet * sheet;
  JKRAram::aramToMainRam(info->mAramAddress + static_cast<u32>(sheet) * page->mSheetSize, page->image(),
                         page->mSheetSize, EXPAND_SWITCH_UNKNOWN0, 0, nullptr, -1, nullptr);
  GXInitTexObj(&page->mTexObj, page->image(), page->mTextureWidth, page->mTextureHeight,
               static_cast<GXTexFmt>(page->mTextureFormat), GX_CLAMP, GX_CLAMP, 0);
  GXInitTexObjLOD(&page->mTexObj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, 0, 0, GX_ANISO_1);
}

void JUTCacheFont::loadImage(int glyph, u32 texMap, FontDrawContext*) {
  TCachePage* page = loadCache_char_subroutine(&glyph, false);
  if (page == nullptr) {
    return;
  }
  const int perRow = page->mRowCount;
  mGlyphX = (perRow != 0 ? glyph % perRow : 0) * page->mCellWidth;
  mGlyphY = (perRow != 0 ? glyph / perRow : 0) * page->mCellHeight;
  GXLoadTexObj(&page->mTexObj, static_cast<GXTexMapID>(texMap));
  mLoadedTexMap = texMap;
  if (mPagingType == cPagingType_MRU) {
    unlink(page);
    prepend(page);
  }
}

void JUTCacheFont::prepend(TCachePage* page) {
  page->mPrev = nullptr;
  page->mNext = mUsedHead;
  if (mUsedHead != nullptr) {
    mUsedHead->mPrev = page;
  } else {
    mUsedTail = page;
  }
  mUsedHead = page;
}

void JUTCacheFont::unlink(TCachePage* page) {
  if (page->mPrev != nullptr) {
    page->mPrev->mNext = page->mNext;
  } else {
    mUsedHead = page->mNext;
  }
  if (page->mNext != nullptr) {
    page->mNext->mPrev = page->mPrev;
  } else {
    mUsedTail = page->mPrev;
  }
  page->mPrev = nullptr;
  page->mNext = nullptr;
}

void JUTCacheFont::deleteMemBlocks_CacheFont() {
  if (mCacheBufferOwned) {
    jut_cache_font::free_block(mCacheBuffer);
  }
  mCacheBuffer = nullptr;
  mCacheBufferOwned = false;
  if (mAramBlock != nullptr) {
    jkrDelete(mAramBlock);
    mAramBlock = nullptr;
  }
  void* inf1 = mInf1Copy;
  jut_cache_font::free_block(inf1);
  mInf1Copy = nullptr;
  mInf1 = nullptr;
  jut_cache_font::free_block(mMemBlock);
  mWidthBlocks = nullptr;
  mGlyphBlocks = nullptr;
  mMapBlocks = nullptr;
  jut_cache_font::free_block(mWidthBuffer);
  jut_cache_font::free_block(mGlyphInfo);
  jut_cache_font::free_block(mMapBuffer);
}
