// The game's archive reader: the effect-line archive inside the audio archive reaches the effect-line
// manager, and the sound name table is skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JAudio2/JAUSectionHeap.h"
#include "JAudio2/JAUSoundTable.h"
#include "JKernel/JKRSolidHeap.h"
#include "Q4AudioLib/Q4AudioArcLoader.h"
#include "Q4AudioLib/Q4FxLineMgr.h"
#include "q4_test_audio.hpp"
#include "testing/audio_archive_files.hpp"
#include "testing/bfc_writer.hpp"
#include "testing/sound_table_files.hpp"

namespace {

class GameArcLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    q4_test::set_up_audio_memory();
    testing_support::root_heap()->becomeSystemHeap();
    mHeap = JAUNewSectionHeap(true);
    ASSERT_NE(mHeap, nullptr);
  }
  void TearDown() override {
    mHeap->getHeap()->destroy();
    q4_test::tear_down_audio_memory();
  }
  bool load(const std::string& image) {
    mImage.assign(image.begin(), image.end());
    Q4AudioArcLoader loader(mHeap);
    return loader.load(mImage.data(), static_cast<u32>(mImage.size()));
  }

  JAUSectionHeap* mHeap = nullptr;
  std::vector<u8> mImage;
};

TEST_F(GameArcLoaderTest, EffectLinesAreReadAndTheNameTableIsSkipped) {
  Q4FxLineMgr fx;
  const std::string lines = testing_support::bfc_archive(
      {testing_support::bfc_file(testing_support::numbered_bfc_config(0)),
       testing_support::bfc_file(testing_support::numbered_bfc_config(1))});
  const std::string names("BSTN\0\0\0\0\0\0\0\0\0\0\0\x10", 16);
  const std::string table = testing_support::write_bst({testing_support::BstSection{true, {}}});
  ASSERT_TRUE(load(testing_support::BaaWriter().bstn(names).bfca(lines).bst(table).build()));
  EXPECT_EQ(fx.getConfigCount(), 2u);
  EXPECT_EQ(mHeap->getSectionHeapData().mSoundNameTable, nullptr);
  EXPECT_NE(mHeap->getSectionHeapData().mSoundTable, nullptr) << "reading went on after bfca";
}

TEST_F(GameArcLoaderTest, ABrokenEffectLineArchiveIsSkipped) {
  Q4FxLineMgr fx;
  const std::string table = testing_support::write_bst({testing_support::BstSection{true, {}}});
  ASSERT_TRUE(load(testing_support::BaaWriter().bfca("RARC but nothing more").bst(table).build()));
  EXPECT_EQ(fx.getConfigCount(), 0u);
  EXPECT_NE(mHeap->getSectionHeapData().mSoundTable, nullptr);
  ASSERT_TRUE(load(testing_support::BaaWriter().raw("bfca", {0x7FFFFFF0}).bst(table).build()));
  EXPECT_NE(mHeap->getSectionHeapData().mSoundTable, nullptr) << "an offset outside is skipped";
}

}  // namespace
