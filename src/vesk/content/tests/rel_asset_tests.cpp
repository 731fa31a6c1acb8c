// Reads of tables out of the disc's modules: module files and the module archive.
#include <cstring>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRFileCache.h"
#include "c/c_dylink.h"
#include "content_test_support.hpp"
#include "testing/compression.hpp"
#include "testing/disc_image.hpp"
#include "testing/heap_arena.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/content/dvd_asset.hpp"
#include "vesk/content/version.hpp"

using namespace content_test;
using namespace testing_support;
using vesk::version::GameVersion;

namespace {

constexpr uint32_t kMmem = 0x4D4D454D;  // "MMEM"

class ModuleAssets : public ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    vesk::detail::reset_embedded_assets();
    root_heap();
    reset_heaps();
    m_plain = pattern_bytes(0x300, 31);
    m_packed = pattern_bytes(0x2000, 32);
  }
  void TearDown() override {
    if (DynamicModuleControl::sArchive != nullptr) {
      DynamicModuleControl::sArchive->unmount();
    }
    if (DynamicModuleControl::sFileCache != nullptr) {
      DynamicModuleControl::sFileCache->unmount();
    }
    DynamicModuleControl::sArchive = nullptr;
    DynamicModuleControl::sFileCache = nullptr;
    vesk::detail::reset_embedded_assets();
    ContentTest::TearDown();
  }

  // Modules on the disc: d_a_plain.rel as stored, d_a_packed.rel Yaz0-compressed, and (unless left out) the
  // module archive with the same two, the packed one read from the disc on demand.
  void boot(bool withArchive = true) {
    VantorImage image = tiny_vantor_image();
    image.file("/rel/Final/Release/d_a_plain.rel", m_plain)
        .file("/rel/Final/Release/d_a_packed.rel", yaz0_encode(m_packed));
    if (withArchive) {
      image.file("/RELS.arc", ResourceArchive("rels")
                                  .directory("mmem", "MMEM")
                                  .file("mmem/d_a_plain.rel", m_plain)
                                  .file("mmem/d_a_packed.rel", yaz0_encode(m_packed),
                                        ResourceArchive::kDiscPart | ResourceArchive::kYaz0 | 0x01)
                                  .build());
    }
    write_file(m_dir / "disc.iso", image.build());
    ASSERT_TRUE(dadaza_dvd_open((m_dir / "disc.iso").c_str()));
    vesk::version::init();
  }

  std::string m_plain;
  std::string m_packed;
};

}  // namespace

TEST_F(ModuleAssets, ModuleFileIsReadAtTheVersionsOffset) {
  boot();
  char out[32];
  ASSERT_TRUE(vesk::LoadRelAsset(out, "/rel/Final/Release/d_a_plain.rel",
                                 {{GameVersion::VantorPal, 0}, {GameVersion::VantorUsa, 0x2E0}}, sizeof out));
  EXPECT_EQ(std::string(out, 32), m_plain.substr(0x2E0, 32));
  ASSERT_TRUE(vesk::LoadRelAsset(out, "/rel/Final/Release/d_a_packed.rel", {{GameVersion::VantorUsa, 0x1FE0}},
                                 sizeof out));
  EXPECT_EQ(std::string(out, 32), m_packed.substr(0x1FE0, 32)) << "a packed module is read decompressed";
}

TEST_F(ModuleAssets, ModuleFileFailuresAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  boot();
  char out[64];
  EXPECT_DEATH(vesk::LoadRelAsset(out, "/rel/Final/Release/d_a_plain.rel", {{GameVersion::VantorPal, 0}}, 4),
               "Unable to find offset for this game version!");
  EXPECT_DEATH(vesk::LoadRelAsset(out, "/rel/Final/Release/none.rel", {{GameVersion::VantorUsa, 0}}, 4),
               "dvd_asset: failed to load /rel/Final/Release/none.rel \\(offset=0x0 size=0x4\\)");
  EXPECT_DEATH(vesk::LoadRelAsset(out, "/rel/Final/Release/d_a_plain.rel", {{GameVersion::VantorUsa, 0x2E1}}, 32),
               "dvd_asset: failed to load /rel/Final/Release/d_a_plain.rel \\(offset=0x2e1 size=0x20\\)");
  EXPECT_DEATH(
      vesk::LoadRelAsset(out, "/rel/Final/Release/d_a_packed.rel", {{GameVersion::VantorUsa, 0xFFFFFFF0u}}, 64),
      "dvd_asset: failed to load");
}

TEST_F(ModuleAssets, ArchivedModuleMountsTheArchiveOnFirstUse) {
  boot();
  EXPECT_EQ(DynamicModuleControl::sArchive, nullptr);
  char out[32];
  ASSERT_TRUE(vesk::LoadArchivedRelAsset(out, kMmem, "d_a_plain.rel", {{GameVersion::VantorUsa, 0x100}}, sizeof out));
  EXPECT_EQ(std::string(out, 32), m_plain.substr(0x100, 32));
  ASSERT_NE(DynamicModuleControl::sArchive, nullptr);
  EXPECT_EQ(DynamicModuleControl::sArchive->getMountMode(), JKRArchive::MOUNT_COMP);
  ASSERT_NE(DynamicModuleControl::sFileCache, nullptr);
  EXPECT_STREQ(DynamicModuleControl::sFileCache->getVolumeName(), "release");
  JKRArchive* mounted = DynamicModuleControl::sArchive;
  ASSERT_TRUE(vesk::LoadArchivedRelAsset(out, kMmem, "d_a_packed.rel", {{GameVersion::VantorUsa, 0x1FE0}},
                                         sizeof out));
  EXPECT_EQ(std::string(out, 32), m_packed.substr(0x1FE0, 32)) << "read past the packed length of the member";
  EXPECT_EQ(DynamicModuleControl::sArchive, mounted) << "mounted once";
}

TEST_F(ModuleAssets, ArchivedModuleFailuresAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  boot();
  char out[64];
  EXPECT_DEATH(vesk::LoadArchivedRelAsset(out, kMmem, "d_a_none.rel", {{GameVersion::VantorUsa, 0}}, 4),
               "dvd_asset: d_a_none.rel not found in RELS archive");
  EXPECT_DEATH(vesk::LoadArchivedRelAsset(out, kMmem, "d_a_plain.rel", {{GameVersion::VantorUsa, 0x2F0}}, 32),
               "dvd_asset: d_a_plain.rel in RELS archive too short");
  EXPECT_DEATH(vesk::LoadArchivedRelAsset(out, kMmem, "d_a_plain.rel", {{GameVersion::VantorPal, 0}}, 4),
               "Unable to find offset for this game version!");
}

TEST_F(ModuleAssets, MissingArchiveIsTriedOnceAndFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  boot(false);
  char out[4];
  EXPECT_DEATH(vesk::LoadArchivedRelAsset(out, kMmem, "d_a_plain.rel", {{GameVersion::VantorUsa, 0}}, 4),
               "dvd_asset: RELS archive not mounted");
  EXPECT_TRUE(DynamicModuleControl::initialize());
  EXPECT_EQ(DynamicModuleControl::sArchive, nullptr);
  EXPECT_NE(DynamicModuleControl::sFileCache, nullptr) << "the module folder is there";
}
