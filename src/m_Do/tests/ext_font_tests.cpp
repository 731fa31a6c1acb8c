#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JUtility/JUTCacheFont.h"
#include "JUtility/JUTResFont.h"
#include "d/d_com_inf_game.h"
#include "dadaza/config.h"
#include "m_Do/m_Do_ext.h"
#include "narwick/os.h"
#include "testing/font_writer.hpp"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "testing/temp_dir.hpp"
#include "testing/virtual_disc.hpp"
#include "vesk/config/config.hpp"
#include "vesk/content/version.hpp"
#include "vesk/globals.hpp"
#include "vesk/settings/settings.hpp"

namespace ext_font_tests {
namespace {

std::string font_file(u16 ascent) {
  const std::vector<u8> data = testing_support::FontFileWriter()
                                   .inf1(0, ascent, 2, 16, 20, 0)
                                   .map1(0, 32, 127)
                                   .gly1(0, 95, 16, 8, 8, 128, 128, 2)
                                   .build();
  return {data.begin(), data.end()};
}

class SharedFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    // A USA disc: the message font is resident.
    vesk::config::shutdown();
    vesk::ConfigPath = mConfigDir.path();
    vesk::visitSettings(vesk::getSettings(), [](vesk::config::ConfigVarBase& var) { vesk::config::Register(var); });
    ASSERT_TRUE(mDisc.file("/a.bin", "a").mount());
    vesk::version::init();
    testing_support::root_heap();
    testing_support::reset_heaps();
    const std::string image = testing_support::ResourceArchive("font")
                                  .file("rodan_b_24_22.bfn", font_file(22))
                                  .file("reishotai_24_22.bfn", font_file(24))
                                  .build();
    const u32 length = static_cast<u32>(image.size());
    auto* buffer = static_cast<u8*>(JKRHeap::alloc(length, 32, JKRHeap::getRootHeap()));
    std::memcpy(buffer, image.data(), length);
    mArchive = new (JKR_HEAP_TOKEN, JKRHeap::getRootHeap(), 0)
        JKRMemArchive(buffer, length, JKRMEMBREAK_FLAG_UNKNOWN1);
    dComIfGp_setFontArchive(mArchive);
    dComIfGp_setRubyArchive(mArchive);
  }
  void TearDown() override {
    while (mDoExt_font0_getCount > 0) mDoExt_removeMesgFont();
    while (mDoExt_font2_getCount > 0) mDoExt_removeSubFont();
    // The ruby font has no release: drop it here so that no test sees another's.
    jkrDelete(mDoExt_font1);
    mDoExt_font1 = nullptr;
    mDoExt_resfont1 = nullptr;
    mDoExt_font1_getCount = 0;
    dComIfGp_setFontArchive(nullptr);
    dComIfGp_setRubyArchive(nullptr);
    if (mArchive != nullptr) {
      mArchive->unmount();  // frees the image
    }
    vesk::config::shutdown();
  }

  testing_support::TempDir mConfigDir;
  testing_support::VirtualDisc mDisc;
  JKRMemArchive* mArchive = nullptr;
};

TEST_F(SharedFonts, TwoScreensShareTheMessageFontAndTheLastReleaseDeletesIt) {
  JUTFont* first = mDoExt_getMesgFont();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isValid());
  EXPECT_EQ(first->getAscent(), 22);
  EXPECT_NE(mDoExt_resfont0, nullptr);
  EXPECT_EQ(mDoExt_getMesgFont(), first);
  EXPECT_EQ(mDoExt_font0_getCount, 2);

  mDoExt_removeMesgFont();
  EXPECT_EQ(mDoExt_font0, first);
  EXPECT_EQ(mDoExt_font0_getCount, 1);
  mDoExt_removeMesgFont();
  EXPECT_EQ(mDoExt_font0, nullptr);
  EXPECT_EQ(mDoExt_resfont0, nullptr);
  EXPECT_EQ(mDoExt_font0_getCount, 0);

  // Loaded afresh from the archive, not from the released file.
  JUTFont* again = mDoExt_getMesgFont();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isValid());
  EXPECT_EQ(again->getAscent(), 22);
}

TEST_F(SharedFonts, ReleaseBeforeAnyGetDoesNothing) {
  mDoExt_removeMesgFont();
  mDoExt_removeSubFont();
  EXPECT_EQ(mDoExt_font0_getCount, 0);
  EXPECT_EQ(mDoExt_font2_getCount, 0);
  EXPECT_EQ(mDoExt_font0, nullptr);
}

TEST_F(SharedFonts, SubtitleAndRubyFontsComeFromTheRubyArchive) {
  JUTFont* sub = mDoExt_getSubFont();
  JUTFont* ruby = mDoExt_getRubyFont();
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(ruby, nullptr);
  EXPECT_NE(sub, ruby) << "two fonts over one file";
  EXPECT_EQ(sub->getAscent(), 24);
  EXPECT_EQ(mDoExt_font2_getCount, 1);
  EXPECT_EQ(mDoExt_font1_getCount, 1);
  mDoExt_removeSubFont();
  EXPECT_EQ(mDoExt_font2, nullptr);
  EXPECT_EQ(mDoExt_font1, ruby) << "the ruby font stays";
}

TEST_F(SharedFonts, AMissingFileGivesNullButStillCounts) {
  dComIfGp_setFontArchive(nullptr);
  mArchive->unmount();  // the file is found nowhere
  mArchive = nullptr;
  OSReportDisable();  // the fatal report returns while reports are off
  EXPECT_EQ(mDoExt_getMesgFont(), nullptr);
  OSReportEnable();
  EXPECT_EQ(mDoExt_font0_getCount, 1);
  mDoExt_removeMesgFont();
  EXPECT_EQ(mDoExt_font0_getCount, 0);
}

TEST_F(SharedFonts, TheCacheFormKeepsPagesAndGivesTheFileBack) {
  if (JKRAram::getManager() == nullptr) {
    dadaza::g_config.mem2Size = 0x200000;
    JKRAram::create(0x10000, 0xFFFFFFFF, 8, 8, 8);
  }
  EXPECT_EQ(mDoExt_getCacheFontSize(200, 512), (512u + 104u) * 200u);
  EXPECT_EQ(mDoExt_getCacheFontSize(1, 500), 512u + 104u);
  JUTFont* font = nullptr;
  ResFONT* resource = nullptr;
  mDoExt_initFontCommon(&font, &resource, nullptr, "rodan_b_24_22.bfn", mArchive, false, 4, 8192);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(resource, nullptr);
  auto* cache = static_cast<JUTCacheFont*>(font);
  EXPECT_EQ(cache->mPagingType, 1u);
  EXPECT_EQ(cache->getPageCount(), 4u);
  EXPECT_EQ(cache->getAscent(), 22);
  jkrDelete(font);

  // Pages smaller than a sheet: no valid font, nothing kept.
  mDoExt_initFontCommon(&font, &resource, nullptr, "rodan_b_24_22.bfn", mArchive, false, 1, 64);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(resource, nullptr);
}

}  // namespace
}  // namespace ext_font_tests
