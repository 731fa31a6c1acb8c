// Disc directories mounted as volumes.
#include <gtest/gtest.h>

#include <vector>

#include "JKernel/JKRFileCache.h"
#include "JKernel/JKRFileFinder.h"
#include "JKernel/JKRHeap.h"
#include "kernel_fixture.hpp"

using kernel_test::LoaderTest;
using kernel_test::sample;
using kernel_test::text;

namespace {

class FileCacheTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    disc.file("/rel/Final/Release/a.rel", sample(100, 1))
        .file("/rel/Final/Release/sub/deep.rel", sample(300, 2))
        .file("/rel/Final/Release/sub/A.rel", sample(50, 3))
        .file("/other.bin", sample(10, 4));
    mount();
  }
  void TearDown() override {
    while (!mounted.empty()) {
      mounted.back()->unmount();
      mounted.pop_back();
    }
    LoaderTest::TearDown();
  }
  JKRFileCache* open(const char* path, const char* name = nullptr) {
    JKRFileCache* cache = JKRFileCache::mount(path, nullptr, name);
    if (cache != nullptr) {
      mounted.push_back(cache);
    }
    return cache;
  }
  std::vector<JKRFileCache*> mounted;
};

}  // namespace

TEST_F(FileCacheTest, MountRulesAndVolumeNames) {
  EXPECT_EQ(JKRFileCache::mount(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(JKRFileCache::mount("rel", nullptr, nullptr), nullptr);
  EXPECT_EQ(JKRFileCache::mount("/rel/", nullptr, nullptr), nullptr);
  JKRFileCache* root = open("/");
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->getVolumeName(), "dvd");
  EXPECT_EQ(root->getVolumeType(), JKRVolumeKindFileCache);
  JKRFileCache* rel = open("/rel/Final/Release");
  ASSERT_NE(rel, nullptr);
  EXPECT_STREQ(rel->getVolumeName(), "release");
  EXPECT_STREQ(rel->getRootPath(), "/rel/final/release");
  EXPECT_STREQ(rel->getCurrentPath(), "/rel/final/release/");
  EXPECT_EQ(JKRFileCache::mount("/rel/final/release", nullptr, nullptr), rel) << "the same root path";
  EXPECT_EQ(rel->getMountCount(), 2u);
  rel->unmount();
  EXPECT_EQ(open("/rel", "Modules")->getVolumeName(), std::string("modules"));
}

TEST_F(FileCacheTest, FilesAreSharedThroughAUseCount) {
  JKRFileCache* cache = open("/rel/Final/Release");
  ASSERT_NE(cache, nullptr);
  void* first = cache->getResource("/a.rel");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(text(first, 100), sample(100, 1));
  EXPECT_EQ(cache->getResource("a.rel"), first);
  EXPECT_EQ(text(JKRFileLoader::getGlbResource("/release/a.rel"), 100), sample(100, 1));
  EXPECT_EQ(cache->getResSize(first), 100u);
  EXPECT_TRUE(cache->removeResource(first));
  EXPECT_TRUE(cache->removeResource(first));
  EXPECT_TRUE(cache->removeResource(first)) << "three users";
  EXPECT_FALSE(cache->removeResource(first));
  EXPECT_EQ(cache->getResSize(first), 0xFFFFFFFFu);
  EXPECT_EQ(cache->getResource("missing.rel"), nullptr);

  void* detached = cache->getResource("a.rel");
  EXPECT_TRUE(cache->detachResource(detached));
  EXPECT_FALSE(cache->detachResource(detached));
  JKRHeap::free(detached, nullptr);
}

TEST_F(FileCacheTest, ReadsRoundToThirtyTwoWithinTheBuffer) {
  JKRFileCache* cache = open("/rel/Final/Release");
  ASSERT_NE(cache, nullptr);
  std::vector<u8> small(64);
  std::vector<u8> large(256, 0xEE);
  EXPECT_EQ(cache->readResource(small.data(), 64, "a.rel"), 64u);
  EXPECT_EQ(text(small.data(), 64), sample(100, 1).substr(0, 64));
  EXPECT_EQ(cache->readResource(large.data(), 256, "a.rel"), 128u);
  EXPECT_EQ(text(large.data(), 100), sample(100, 1));
  void* cached = cache->getResource("a.rel");
  std::vector<u8> copy(256, 0);
  EXPECT_EQ(cache->readResource(copy.data(), 256, "a.rel"), 128u) << "copied from the cached block";
  EXPECT_EQ(text(copy.data(), 100), sample(100, 1));
  EXPECT_EQ(cache->readResource(copy.data(), 256, "none.rel"), 0u);
  cache->removeResource(cached);
}

TEST_F(FileCacheTest, NameSearchRunsThroughSubdirectoriesAndIsCaseSensitive) {
  JKRFileCache* cache = open("/rel/Final/Release");
  ASSERT_NE(cache, nullptr);
  void* deep = cache->getResource(0, "deep.rel");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(text(deep, 300), sample(300, 2));
  void* capital = cache->getResource(0, "A.rel");
  ASSERT_NE(capital, nullptr);
  EXPECT_EQ(text(capital, 50), sample(50, 3)) << "A.rel is a file of its own";
  EXPECT_EQ(cache->getResource(0, "DEEP.rel"), nullptr);
  std::vector<u8> buffer(512);
  EXPECT_EQ(cache->readResource(buffer.data(), 512, 0, "deep.rel"), 320u);
  JKRFileCache* root = open("/");
  void* other = root->getResource(0, "other.bin");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(text(other, 10), sample(10, 4));
}

TEST_F(FileCacheTest, DirectoriesAreCountedWalkedAndMadeCurrent) {
  JKRFileCache* cache = open("/rel/Final/Release");
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->countFile("/"), 2u);
  EXPECT_EQ(cache->countFile("sub"), 2u);
  EXPECT_EQ(cache->countFile("nothing"), 0u);
  JKRFileFinder* finder = cache->getFirstFile("/");
  ASSERT_NE(finder, nullptr);
  std::vector<std::string> names;
  for (; finder->isAvailable(); finder->findNextFile()) {
    names.emplace_back(finder->getName());
    EXPECT_EQ(finder->isDirectory(), names.back() == "sub");
    EXPECT_EQ(finder->mEntryTypeFlags, finder->isDirectory() ? 2 : 1);
  }
  EXPECT_EQ(names.size(), 2u);
  jkrDelete(finder);
  EXPECT_EQ(cache->getFirstFile("nothing"), nullptr);

  EXPECT_TRUE(cache->becomeCurrent("sub"));
  EXPECT_EQ(JKRFileLoader::getCurrentVolume(), cache);
  EXPECT_STREQ(cache->getCurrentPath(), "/rel/final/release/sub/");
  void* deep = cache->getResource("deep.rel");
  EXPECT_NE(deep, nullptr);
  EXPECT_FALSE(cache->becomeCurrent("nothing"));
  cache->removeResourceAll();
  EXPECT_EQ(cache->getResSize(deep), 0xFFFFFFFFu);
}

TEST_F(FileCacheTest, DifferentFilesAreKeptApartByTheirEntryNumbers) {
  // Every file's start address reads 0 on this host: only the entry number tells two files apart.
  JKRFileCache* cache = open("/rel/Final/Release");
  ASSERT_NE(cache, nullptr);
  void* a = cache->getResource("/a.rel");
  void* deep = cache->getResource("/sub/deep.rel");
  void* upper = cache->getResource("/sub/A.rel");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(deep, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_NE(a, deep);
  EXPECT_NE(deep, upper);
  EXPECT_EQ(text(a, 100), sample(100, 1));
  EXPECT_EQ(text(deep, 300), sample(300, 2));
  EXPECT_EQ(text(upper, 50), sample(50, 3));
  EXPECT_EQ(cache->getResource("/sub/deep.rel"), deep);
}
