#pragma once
// A resource font that keeps its glyph sheets in ARAM and only a few of them in main memory, in cache pages
// fetched on demand and reused least recently used first.
#include "JUtility/JUTResFont.h"
#include "narwick/gx_struct.h"
#include "narwick/types.h"

class JKRAramBlock;
class JKRHeap;

class JUTCacheFont : public JUTResFont {
 public:
  // The first 32 bytes of a GLY1 block with the tag replaced by the ARAM address of its sheets (host order);
  // the other fields stay big-endian.
  struct TGlyphCacheInfo {
    u32 mAramAddress;
    u8 mBlockSize[4];
    u8 mFirstGlyph[2];
    u8 mLastGlyph[2];
    u8 mCellWidth[2];
    u8 mCellHeight[2];
    u8 mSheetSize[4];
    u8 mTextureFormat[2];
    u8 mRowCount[2];
    u8 mColumnCount[2];
    u8 mTextureWidth[2];
    u8 mTextureHeight[2];
    u8 mPadding[2];
  };
  static_assert(sizeof(TGlyphCacheInfo) == 32);

  // A page header; one sheet image follows it at kPageHeaderSize.
  struct TCachePage {
    TCachePage* mPrev;
    TCachePage* mNext;
    u16 mFirstGlyph;
    u16 mLastGlyph;
    u16 mCellWidth;
    u16 mCellHeight;
    u32 mSheetSize;
    u16 mTextureFormat;
    u16 mRowCount;     // cells per row
    u16 mColumnCount;  // rows
    u16 mTextureWidth;
    u16 mTextureHeight;
    u16 mLocked;  // 1: never evicted
    GXTexObj_ mTexObj;

    u8* image() { return reinterpret_cast<u8*>(this) + kPageHeaderSize; }
  };
  static constexpr u32 kPageHeaderSize = 104;
  static_assert(sizeof(TCachePage) <= kPageHeaderSize);

  enum EPagingType { cPagingType_KEEP = 0, cPagingType_MRU = 1 };

  JUTCacheFont(const ResFONT* resource, u32 cacheSize, JKRHeap* heap);
  ~JUTCacheFont() override;
  JUTCacheFont(const JUTCacheFont&) = delete;
  JUTCacheFont& operator=(const JUTCacheFont&) = delete;

  int initiate(const ResFONT* resource, void* cacheBuffer, u32 cacheSize, JKRHeap* heap);
  bool internal_initiate(const ResFONT* resource, void* cacheBuffer, u32 cacheSize, JKRHeap* heap);
  // Walks the blocks and fills the outputs that are given; false only for a null resource.
  static bool getMemorySize(const ResFONT* resource, u16* wid1Count, u32* wid1Size, u16* gly1Count, u32* gly1Size,
                            u16* map1Count, u32* map1Size, u32* maxSheetSize);
  bool allocArea(void* cacheBuffer, u32 cacheSize, JKRHeap* heap);
  bool allocArray(JKRHeap* heap);
  void setBlock() override;
  void loadImage(int glyph, u32 texMap, FontDrawContext* context = nullptr) override;

  void invalidiateAllCache();
  // Finds or fetches the page of *glyph, which becomes relative to the page's first glyph; null when the
  // glyph is on no sheet or every page is locked.
  TCachePage* loadCache_char_subroutine(int* glyph, bool lock);
  TCachePage* determineBlankPage();
  void getGlyphFromAram(TGlyphCacheInfo* info, TCachePage* page, int* glyph);
  void prepend(TCachePage* page);
  void unlink(TCachePage* page);
  void deleteMemBlocks_CacheFont();

  void setPagingType(EPagingType type) { mPagingType = type; }
  u32 getPageSize() const { return static_cast<u32>(mPageSize); }
  u32 getPageCount() const { return mPageCount; }
  u32 getMaxSheetSize() const { return mMaxSheetSize; }
  const JKRAramBlock* getAramBlock() const { return mAramBlock; }

  u32 mTotalWidSize;
  u32 mTotalGlySize;
  u32 mTotalMapSize;
  void* mWidthBuffer;
  void* mGlyphInfo;
  void* mMapBuffer;
  u32 mMaxSheetSize;
  u32 mPagingType;
  void* mCacheBuffer;
  bool mCacheBufferOwned;
  int mPageSize;
  u32 mPageCount;
  TCachePage* mUsedHead;
  TCachePage* mUsedTail;
  TCachePage* mFreeHead;
  JKRAramBlock* mAramBlock;
  u8* mInf1Copy;
  u32 mResourceSize;

 private:
  void reset_cache_state();
};
