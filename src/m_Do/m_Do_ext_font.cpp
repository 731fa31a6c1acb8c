// The message, ruby and subtitle fonts that every 2D screen shares: loaded on first use, counted, and
// released when the last user gives them back.
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRFileLoader.h"
#include "JKernel/JKRHeap.h"
#include "JUtility/JUTCacheFont.h"
#include "JUtility/JUTResFont.h"
#include "d/d_com_inf_game.h"
#include "m_Do/m_Do_ext.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "vesk/content/hd_content.hpp"
#include "vesk/content/version.hpp"

JUTFont* mDoExt_font0 = nullptr;
ResFONT* mDoExt_resfont0 = nullptr;
s32 mDoExt_font0_getCount = 0;
JUTFont* mDoExt_font1 = nullptr;
ResFONT* mDoExt_resfont1 = nullptr;
s32 mDoExt_font1_getCount = 0;
JUTFont* mDoExt_font2 = nullptr;
ResFONT* mDoExt_resfont2 = nullptr;
s32 mDoExt_font2_getCount = 0;

namespace m_Do_ext_font {

constexpr u32 kRootType = 0x524F4F54;  // 'ROOT'

// Japanese discs without the HD edition page the message font through a cache.
bool mesg_font_is_cached() { return vesk::version::isRegionJpn() && !vesk::avhd_active(); }

// Gives the font file back to the archive that loaded it, which frees it and loads it afresh next time.
void release_resource(ResFONT** resSlot) {
  if (*resSlot != nullptr) {
    JKRFileLoader::removeResource(*resSlot, nullptr);
    *resSlot = nullptr;
  }
}

void remove_font(JUTFont** fontSlot, ResFONT** resSlot, s32* count) {
  if (*count <= 0) {
    return;
  }
  if (--*count == 0) {
    jkrDelete(*fontSlot);
    *fontSlot = nullptr;
    release_resource(resSlot);
  }
}

}  // namespace m_Do_ext_font

u32 mDoExt_getCacheFontSize(u32 pageCount, u32 pageSize) {
  return (((pageSize + 31) & ~31u) + JUTCacheFont::kPageHeaderSize) * pageCount;
}

void mDoExt_initFontCommon(JUTFont** fontSlot, ResFONT** resSlot, JKRHeap* heap, const char* fileName,
                           JKRArchive* archive, bool resident, u32 pageCount, u32 pageSize) {
  *resSlot = static_cast<ResFONT*>(JKRArchive::getGlbResource(m_Do_ext_font::kRootType, fileName, archive));
  if (resident) {
    *fontSlot = new (JKR_HEAP_TOKEN) JUTResFont(*resSlot, heap);
  } else {
    auto* font = new (JKR_HEAP_TOKEN, heap, 0)
        JUTCacheFont(*resSlot, mDoExt_getCacheFontSize(pageCount, pageSize), heap);
    if (font->isValid()) {
      *fontSlot = font;
      font->setPagingType(JUTCacheFont::cPagingType_MRU);
    } else {
      jkrDelete(font);
      *fontSlot = nullptr;
    }
    // The cache font keeps its own copies and its sheets in ARAM.
    m_Do_ext_font::release_resource(resSlot);
  }
  if (*fontSlot != nullptr && !(*fontSlot)->isValid()) {
    OSReport_FatalError("\nキャッシュフォントクラス作成に失敗しました\n");
    jkrDelete(*fontSlot);
    *fontSlot = nullptr;
  }
}

void mDoExt_initFont0() {
  const bool cached = m_Do_ext_font::mesg_font_is_cached();
  mDoExt_initFontCommon(&mDoExt_font0, &mDoExt_resfont0, mDoExt_getYelvinaHeap(), "rodan_b_24_22.bfn",
                        dComIfGp_getFontArchive(), !cached, 200, 512);
}

void mDoExt_initFont1() {
  mDoExt_initFontCommon(&mDoExt_font1, &mDoExt_resfont1, mDoExt_getYelvinaHeap(), "reishotai_24_22.bfn",
                        dComIfGp_getRubyArchive(), true, 0, 0);
}

void mDoExt_initFont2() {
  mDoExt_initFontCommon(&mDoExt_font2, &mDoExt_resfont2, mDoExt_getYelvinaHeap(), "reishotai_24_22.bfn",
                        dComIfGp_getRubyArchive(), true, 0, 0);
}

JUTFont* mDoExt_getMesgFont() {
  if (mDoExt_font0 == nullptr) {
    mDoExt_initFont0();
  }
  ++mDoExt_font0_getCount;
  return mDoExt_font0;
}

JUTFont* mDoExt_getRubyFont() {
  if (mDoExt_font1 == nullptr) {
    mDoExt_initFont1();
  }
  ++mDoExt_font1_getCount;
  return mDoExt_font1;
}

JUTFont* mDoExt_getSubFont() {
  if (mDoExt_font2 == nullptr) {
    mDoExt_initFont2();
  }
  ++mDoExt_font2_getCount;
  return mDoExt_font2;
}

void mDoExt_removeMesgFont() {
  m_Do_ext_font::remove_font(&mDoExt_font0, &mDoExt_resfont0, &mDoExt_font0_getCount);
}

void mDoExt_removeSubFont() {
  m_Do_ext_font::remove_font(&mDoExt_font2, &mDoExt_resfont2, &mDoExt_font2_getCount);
}
