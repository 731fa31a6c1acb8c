// Loose files that stand in for archive members.
#include <gtest/gtest.h>

#include <vector>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRHeap.h"
#include "kernel_fixture.hpp"
#include "testing/resource_archive.hpp"

using kernel_test::LoaderTest;
using kernel_test::text;
using testing_support::ResourceArchive;

namespace {

class OverlayTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    const std::string image = ResourceArchive("Object").file("model/al.bmd", "archive al").file("b.bin", "archive b").build();
    disc.file("/res/Object/game.arc", image).file("/res/Object/CAPS.ARC", image).file("/res/Object/plain.bin", image);
    mount();
  }

  void TearDown() override {
    for (JKRArchive* archive : mounted) {
      archive->unmount();
    }
    LoaderTest::TearDown();
  }

  JKRArchive* open(const char* path, JKRArchive::EMountMode mode = JKRArchive::MOUNT_DVD) {
    JKRArchive* archive = JKRArchive::mount(path, mode, nullptr, JKRArchive::MOUNT_DIRECTION_HEAD);
    if (archive != nullptr) {
      mounted.push_back(archive);
    }
    return archive;
  }

  std::string fetch(JKRArchive* archive, const char* path, u32* size = nullptr) {
    u32 length = 0;
    void* data = archive->fetchResource(archive->findFsResource(path, 0), &length);
    if (size != nullptr) {
      *size = length;
    }
    return data != nullptr ? text(data, archive->getResSize(data)) : "<none>";
  }

  std::vector<JKRArchive*> mounted;
};

}  // namespace

TEST_F(OverlayTest, LooseFileReplacesTheMemberOfEveryKind) {
  disc.overlays({{"/res/Object/game/Object/model/al.bmd", "loose al!"}});
  for (JKRArchive::EMountMode mode : {JKRArchive::MOUNT_MEM, JKRArchive::MOUNT_DVD}) {
    JKRArchive* archive = open("/res/Object/game.arc", mode);
    ASSERT_NE(archive, nullptr);
    u32 size = 0;
    EXPECT_EQ(fetch(archive, "model/al.bmd", &size), "loose al!") << int(mode);
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(fetch(archive, "b.bin"), "archive b") << int(mode);
    std::string path;
    EXPECT_TRUE(archive->getOverlayPath(archive->findFsResource("b.bin", 0), path));
    EXPECT_EQ(path, "/res/Object/game/Object/b.bin");
    archive->unmount();
    mounted.clear();
  }
}

TEST_F(OverlayTest, ArchivesWithoutALowerCaseArcEndingHaveNone) {
  disc.overlays({{"/res/Object/CAPS/Object/b.bin", "loose b"}, {"/res/Object/plain.b/Object/b.bin", "loose b"}});
  for (const char* path : {"/res/Object/CAPS.ARC", "/res/Object/plain.bin"}) {
    JKRArchive* archive = open(path);
    ASSERT_NE(archive, nullptr) << path;
    EXPECT_EQ(fetch(archive, "b.bin"), "archive b") << path;
    std::string overlay;
    EXPECT_FALSE(archive->getOverlayPath(archive->findFsResource("b.bin", 0), overlay));
  }
}

TEST_F(OverlayTest, DirectoriesAndDotEntriesHaveNoOverlay) {
  JKRArchive* archive = open("/res/Object/game.arc");
  ASSERT_NE(archive, nullptr);
  std::string path;
  EXPECT_FALSE(archive->getOverlayPath(archive->findNameResource("model"), path));
  EXPECT_FALSE(archive->getOverlayPath(archive->findNameResource("."), path));
  EXPECT_FALSE(archive->getOverlayPath(nullptr, path));
}

TEST_F(OverlayTest, ChangedLooseFilesAreLoadedAgainAndOldBuffersStayKnown) {
  disc.overlays({{"/res/Object/game/Object/b.bin", "first"}});
  JKRArchive* archive = open("/res/Object/game.arc");
  ASSERT_NE(archive, nullptr);
  JKRArchive::SDIFileEntry* entry = archive->findFsResource("b.bin", 0);
  u32 size = 0;
  void* first = archive->fetchResource(entry, &size);
  EXPECT_EQ(text(first, 5), "first");
  EXPECT_EQ(archive->fetchResource(entry, &size), first) << "reused while the generation holds";

  disc.overlays({{"/res/Object/game/Object/b.bin", "second!"}});
  JKRArchive::notifyOverlayFilesChanged();
  void* second = archive->fetchResource(entry, &size);
  ASSERT_NE(second, first);
  EXPECT_EQ(text(second, 7), "second!");
  EXPECT_EQ(archive->getResSize(first), 5u) << "the stale buffer is still recorded";
  EXPECT_TRUE(archive->removeResource(first));
  EXPECT_EQ(archive->getResSize(first), 0xFFFFFFFFu);
  EXPECT_EQ(archive->fetchResource(entry, &size), second) << "removing the stale buffer keeps the active one";

  disc.overlays({});
  JKRArchive::notifyOverlayFilesChanged();
  EXPECT_EQ(fetch(archive, "b.bin"), "archive b") << "no loose file any more";
  EXPECT_TRUE(archive->detachResource(second)) << "the caller owns it now";
  ::operator delete(second, std::align_val_t{8});
}

TEST_F(OverlayTest, EmptyLooseFileAndCopiesIntoSmallBuffers) {
  disc.overlays({{"/res/Object/game/Object/b.bin", ""}, {"/res/Object/game/Object/model/al.bmd", "0123456789"}});
  JKRArchive* archive = open("/res/Object/game.arc");
  ASSERT_NE(archive, nullptr);
  u32 size = 99;
  void* empty = archive->getOverlayData(archive->findFsResource("b.bin", 0), &size);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(size, 0u);

  JKRArchive::SDIFileEntry* al = archive->findFsResource("model/al.bmd", 0);
  EXPECT_EQ(archive->getFileSize(al), 10u) << "known before it is loaded";
  EXPECT_TRUE(archive->mOverlayResources.size() == 1);
  char buffer[4] = {};
  EXPECT_EQ(archive->readResource(buffer, sizeof(buffer), "model/al.bmd"), 4u);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  archive->removeResourceAll();
  EXPECT_TRUE(archive->mOverlayResources.empty());
}

TEST_F(OverlayTest, ArchiveFromABufferHasNoOverlays) {
  const std::string image = ResourceArchive("Object").file("b.bin", "archive b").build();
  void* buffer = JKRHeap::alloc(static_cast<u32>(image.size()), 32, nullptr);
  std::memcpy(buffer, image.data(), image.size());
  JKRArchive* archive = JKRArchive::mount(buffer, nullptr, JKRArchive::MOUNT_DIRECTION_HEAD);
  ASSERT_NE(archive, nullptr);
  std::string path;
  EXPECT_FALSE(archive->getOverlayPath(archive->findFsResource("b.bin", 0), path));
  archive->unmount();
  JKRHeap::free(buffer, nullptr);
}
