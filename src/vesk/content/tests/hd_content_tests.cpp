#include "content_test_support.hpp"
#include "testing/sxa_archive.hpp"
#include "vesk/content/hd_content.hpp"

using namespace content_test;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

void make_content_folder(const fs::path& folder, bool standalone) {
  fs::create_directories(folder / "res" / "LayoutPlimm");
  if (standalone) {
    write_file(folder / "Audiores" / "Q4Sound.baa", "s");
    write_file(folder / "res" / "Object" / "Always.arc", "a");
  }
}

using HdContent = ContentTest;

}  // namespace

TEST_F(HdContent, NothingConfiguredIsInactive) {
  EXPECT_FALSE(vesk::avhd_active());
  EXPECT_TRUE(vesk::avhd_content_path().empty());
  EXPECT_FALSE(vesk::avhd_has_valid_standalone_content());
  EXPECT_FALSE(vesk::avhd_is_sxa_source());
}

TEST_F(HdContent, ResolvesTheFolderItsParentOrAnArchive) {
  make_content_folder(m_dir / "game" / "content", false);
  set_hd_path(m_dir / "game" / "content");
  EXPECT_EQ(vesk::avhd_configured_content_path(), m_dir / "game" / "content");
  EXPECT_TRUE(vesk::avhd_active());
  EXPECT_TRUE(vesk::avhd_content_available());
  EXPECT_FALSE(vesk::avhd_has_valid_standalone_content());

  set_hd_path(m_dir / "game");  // the parent of "content"
  EXPECT_EQ(vesk::avhd_content_path(), m_dir / "game" / "content");

  SxaImage archive;
  add_hd_markers(archive, "content");
  write_file(m_dir / "hd.sxa", archive.build());
  set_hd_path(m_dir / "hd.sxa");
  EXPECT_EQ(vesk::avhd_content_path(), m_dir / "hd.sxa");
  EXPECT_TRUE(vesk::avhd_is_sxa_source());
  EXPECT_TRUE(vesk::avhd_has_valid_standalone_content());

  write_file(m_dir / "bad.sxa", "not an archive");
  set_hd_path(m_dir / "bad.sxa");
  EXPECT_FALSE(vesk::avhd_active());
}

TEST_F(HdContent, StandaloneNeedsRegularMarkerFiles) {
  make_content_folder(m_dir / "content", true);
  set_hd_path(m_dir / "content");
  EXPECT_TRUE(vesk::avhd_has_valid_standalone_content());
  fs::remove(m_dir / "content" / "Audiores" / "Q4Sound.baa");
  fs::create_directory(m_dir / "content" / "Audiores" / "Q4Sound.baa");
  set_hd_path(m_dir / "content" / "");  // a new text resolves again
  EXPECT_FALSE(vesk::avhd_has_valid_standalone_content());
}

TEST_F(HdContent, DataFolderFallbackEvenWithAnEmptySetting) {
  vesk::ConfigPath = m_dir.path();
  make_content_folder(m_dir / "avhd" / "content", false);
  set_hd_path(m_dir / "nowhere");
  EXPECT_EQ(vesk::avhd_content_path(), m_dir / "avhd" / "content");
  set_hd_path("");
  EXPECT_TRUE(vesk::avhd_active());
}

TEST_F(HdContent, ChangesOnDiskWaitForANewSettingText) {
  set_hd_path(m_dir / "later");
  EXPECT_FALSE(vesk::avhd_active());
  make_content_folder(m_dir / "later", false);
  EXPECT_FALSE(vesk::avhd_active());
  set_hd_path(m_dir / "later" / "");
  EXPECT_TRUE(vesk::avhd_active());
  EXPECT_TRUE(vesk::isAvhdContentFolder(m_dir / "later"));
  EXPECT_FALSE(vesk::isAvhdContentFolder(m_dir.path()));
}
