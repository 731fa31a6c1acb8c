// The four archive kinds mounted from the disc: memory, ARAM, DVD and compressed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "JKernel/JKRAram.h"
#include "JKernel/JKRAramArchive.h"
#include "JKernel/JKRArchive.h"
#include "JKernel/JKRCompArchive.h"
#include "JKernel/JKRDvdArchive.h"
#include "JKernel/JKRDvdRipper.h"
#include "JKernel/JKRExpHeap.h"
#include "JKernel/JKRHdAssetHooks.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "kernel_fixture.hpp"
#include "narwick/dvd.h"
#include "testing/compression.hpp"
#include "testing/resource_archive.hpp"

using kernel_test::LoaderTest;
using kernel_test::sample;
using kernel_test::text;
using testing_support::ResourceArchive;
using testing_support::yay0_encode;
using testing_support::yaz0_encode;

namespace {

// plain.bin: 100 bytes; szs.bin: Yaz0 of 1000 bytes; szp.bin: Yay0 of 700 bytes.
ResourceArchive members(u8 where) {
  ResourceArchive arc("arc");
  const u8 file = static_cast<u8>(0x01 | where);
  arc.file("plain.bin", sample(100, 1), file)
      .file("szs.bin", yaz0_encode(sample(1000, 2)), static_cast<u8>(file | ResourceArchive::kYaz0))
      .file("szp.bin", yay0_encode(sample(700, 3)), static_cast<u8>(file | ResourceArchive::kYay0));
  return arc;
}

// A directory part of about 2 KiB.
ResourceArchive wide() {
  ResourceArchive arc("wide");
  for (int i = 0; i < 60; ++i) {
    arc.file("member" + std::to_string(i) + ".bin", "x");
  }
  return arc;
}

class KindsTest : public LoaderTest {
 protected:
  void SetUp() override {
    LoaderTest::SetUp();
    kernel_test::ensure_aram();
    ResourceArchive comp("comp");
    comp.file("mem.bin", sample(100, 1), 0x11)
        .file("memszs.bin", yaz0_encode(sample(1000, 2)), 0x11 | ResourceArchive::kYaz0)
        .file("aram.bin", sample(100, 1), 0x21)
        .file("aramszs.bin", yaz0_encode(sample(1000, 2)), 0x21 | ResourceArchive::kYaz0)
        .file("disc.bin", sample(100, 1), 0x41)
        .file("discszs.bin", yaz0_encode(sample(1000, 2)), 0x41 | ResourceArchive::kYaz0)
        .file("nowhere.bin", sample(100, 1), 0x01);
    disc.file("/res/mem.arc", members(0x10).build())
        .file("/res/packed.arc", yaz0_encode(members(0x10).file("dvd.bin", sample(100, 1)).build()))
        .file("/res/comp.arc", comp.build())
        .file("/res/compszp.arc", yay0_encode(ResourceArchive("comp")
                                                  .file("mem.bin", sample(100, 1), 0x11)
                                                  .file("nowhere.bin", sample(100, 1), 0x01)
                                                  .file("memszs.bin", yaz0_encode(sample(1000, 2)), 0x95)
                                                  .file("aram.bin", sample(100, 1), 0x21)
                                                  .file("aramszs.bin", yaz0_encode(sample(1000, 2)), 0xA5)
                                                  .build()))
        .file("/res/dvd.arc", members(0x10).build())
        .file("/res/wide.arc", wide().build());
    mount();
  }

  void TearDown() override {
    for (JKRArchive* archive : mounted) {
      archive->unmount();
    }
    LoaderTest::TearDown();
  }

  JKRArchive* open(const char* path, JKRArchive::EMountMode mode, JKRHeap* heap = nullptr) {
    JKRArchive* archive = JKRArchive::mount(path, mode, heap, JKRArchive::MOUNT_DIRECTION_HEAD);
    if (archive != nullptr) {
      mounted.push_back(archive);
    }
    return archive;
  }

  std::vector<JKRArchive*> mounted;
};

}  // namespace

TEST_F(KindsTest, MemoryArchiveKeepsCompressedMembersAsStored) {
  JKRArchive* archive = open("/res/mem.arc", JKRArchive::MOUNT_MEM);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->getMountMode(), JKRArchive::MOUNT_MEM);
  const std::string packed = yaz0_encode(sample(1000, 2));
  std::vector<u8> buffer(2048, 0);
  // Read while the slot is empty: decoded.
  EXPECT_EQ(archive->readResource(buffer.data(), 2048, "szs.bin"), 1000u);
  EXPECT_EQ(text(buffer.data(), 1000), sample(1000, 2));
  EXPECT_EQ(archive->readResource(buffer.data(), 2048, "szp.bin"), 700u);
  EXPECT_EQ(text(buffer.data(), 700), sample(700, 3));

  void* data = archive->getResource("szs.bin");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(text(data, packed.size()), packed) << "a pointer to the packed bytes inside the archive";
  EXPECT_EQ(archive->getResSize(data), packed.size());
  EXPECT_EQ(archive->getExpandedResSize(data), 1000u);
  // Once the slot is set, reads copy the stored bytes.
  EXPECT_EQ(archive->readResource(buffer.data(), 2048, "szs.bin"), packed.size());
  EXPECT_EQ(text(buffer.data(), packed.size()), packed);
  EXPECT_TRUE(archive->removeResource(data));
  EXPECT_EQ(archive->readResource(buffer.data(), 2048, "szs.bin"), 1000u) << "the slot was cleared";
}

TEST_F(KindsTest, CompressedArchiveFilesAreExpandedWhenMounted) {
  for (JKRArchive::EMountMode mode : {JKRArchive::MOUNT_MEM, JKRArchive::MOUNT_DVD}) {
    JKRArchive* archive = open("/res/packed.arc", mode);
    ASSERT_NE(archive, nullptr) << int(mode);
    EXPECT_EQ(archive->mCompression, COMPRESSION_YAZ0);
    u32 size = 0;
    void* data = archive->fetchResource(archive->findNameResource("dvd.bin"), &size);
    ASSERT_NE(data, nullptr) << int(mode);
    EXPECT_EQ(text(data, 100), sample(100, 1)) << int(mode);
  }
}

TEST_F(KindsTest, SameEntryAndHeapShareOneArchive) {
  JKRArchive* first = JKRArchive::mount("/res/dvd.arc", JKRArchive::MOUNT_DVD, nullptr, JKRArchive::MOUNT_DIRECTION_HEAD);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(JKRArchive::mount("/res/dvd.arc", JKRArchive::MOUNT_MEM, nullptr, JKRArchive::MOUNT_DIRECTION_TAIL), first)
      << "whatever mode is asked";
  EXPECT_EQ(first->getMountCount(), 2u);
  JKRHeap* other = keep(JKRExpHeap::create(0x40000, nullptr, false));
  JKRArchive* second = JKRArchive::mount("/res/dvd.arc", JKRArchive::MOUNT_DVD, other, JKRArchive::MOUNT_DIRECTION_HEAD);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  second->unmount();
  first->unmount();
  EXPECT_TRUE(first->isMounted());
  first->unmount();
  EXPECT_EQ(JKRFileLoader::getVolumeList().getNumVorus(), 0u);
  EXPECT_EQ(JKRArchive::mount("/res/none.arc", JKRArchive::MOUNT_DVD, nullptr, JKRArchive::MOUNT_DIRECTION_HEAD),
            nullptr);
}

TEST_F(KindsTest, DvdArchiveReadsMembersOnDemand) {
  JKRArchive* archive = open("/res/dvd.arc", JKRArchive::MOUNT_DVD);
  ASSERT_NE(archive, nullptr);
  u32 size = 0;
  void* plain = archive->fetchResource(archive->findNameResource("plain.bin"), &size);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(size, 128u) << "a plain member reports its size rounded to 32";
  EXPECT_EQ(text(plain, 100), sample(100, 1));
  EXPECT_EQ(archive->getResSize(plain), 100u);

  std::vector<u8> buffer(512, 0xEE);
  EXPECT_EQ(archive->readResource(buffer.data(), 512, "szs.bin"), 512u);
  EXPECT_EQ(text(buffer.data(), 512), sample(1000, 2).substr(0, 512));

  void* szs = archive->fetchResource(archive->findNameResource("szs.bin"), &size);
  ASSERT_NE(szs, nullptr);
  EXPECT_EQ(size, 1000u);
  EXPECT_EQ(text(szs, 1000), sample(1000, 2));
  EXPECT_EQ(archive->getExpandedResSize(szs), 1000u);
  archive->removeResourceAll();
  EXPECT_EQ(archive->findPtrResource(szs), nullptr);
}

TEST(KindsDeathTest, DvdArchiveRefusesYay0Members) {
  EXPECT_DEATH(
      {
        heap_test::root()->becomeCurrentHeap();
        heap_test::root()->becomeSystemHeap();
        testing_support::VirtualDisc disc;
        disc.file("/res/dvd.arc", members(0x10).build());
        disc.mount();
        JKRArchive* archive =
            JKRArchive::mount("/res/dvd.arc", JKRArchive::MOUNT_DVD, nullptr, JKRArchive::MOUNT_DIRECTION_HEAD);
        archive->getResource("szp.bin");
      },
      "Sorry, not applied for SZP archive.");
}

TEST_F(KindsTest, AramArchiveCopiesMembersBackFromAram) {
  JKRArchive* archive = open("/res/dvd.arc", JKRArchive::MOUNT_ARAM);
  ASSERT_NE(archive, nullptr);
  auto* aram = static_cast<JKRAramArchive*>(archive);
  EXPECT_NE(aram->getAramAddress("plain.bin"), 0u);
  u32 size = 0;
  JKRArchive::SDIFileEntry* szp = archive->findNameResource("szp.bin");
  void* data = archive->fetchResource(szp, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 700u) << "the decompressed size the first time";
  EXPECT_EQ(text(data, 700), sample(700, 3));
  EXPECT_EQ(archive->fetchResource(szp, &size), data);
  EXPECT_EQ(size, szp->getSize()) << "the stored size once loaded";

  data = archive->fetchResource(archive->findNameResource("szs.bin"), &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, 1000u);
  EXPECT_EQ(text(data, 1000), sample(1000, 2));
  archive->fetchResource(archive->findNameResource("szs.bin"), &size);
  EXPECT_EQ(size, 1000u) << "a Yaz0 member keeps reporting its expanded size";

  std::vector<u8> buffer(256, 0);
  EXPECT_EQ(archive->readResource(buffer.data(), 256, "plain.bin"), 128u);
  EXPECT_EQ(text(buffer.data(), 100), sample(100, 1));
}

TEST_F(KindsTest, CompressedArchiveFindsMembersByTheirPart) {
  // A Yay0 archive file has no members on the disc: those could not be read from it.
  for (const char* path : {"/res/comp.arc", "/res/compszp.arc"}) {
    const bool onDisc = std::strcmp(path, "/res/comp.arc") == 0;
    JKRArchive* archive = open(path, JKRArchive::MOUNT_COMP);
    ASSERT_NE(archive, nullptr) << path;
    auto* comp = static_cast<JKRCompArchive*>(archive);
    // mem.bin and nowhere.bin take 128 bytes each.
    EXPECT_EQ(comp->mMemPartSize, 256u + 32u * ((yaz0_encode(sample(1000, 2)).size() + 31) / 32)) << path;
    for (const char* name : {"mem.bin", "aram.bin", "disc.bin"}) {
      if (!onDisc && std::strcmp(name, "disc.bin") == 0) {
        continue;
      }
      u32 size = 0;
      void* data = archive->fetchResource(archive->findNameResource(name), &size);
      ASSERT_NE(data, nullptr) << path << " " << name;
      EXPECT_EQ(text(data, 100), sample(100, 1)) << path << " " << name;
    }
    for (const char* name : {"aramszs.bin", "discszs.bin"}) {
      if (!onDisc && std::strcmp(name, "discszs.bin") == 0) {
        continue;
      }
      u32 size = 0;
      void* data = archive->fetchResource(archive->findNameResource(name), &size);
      ASSERT_NE(data, nullptr) << path << " " << name;
      EXPECT_EQ(size, 1000u) << path << " " << name;
      EXPECT_EQ(text(data, 1000), sample(1000, 2)) << path << " " << name;
    }
    std::vector<u8> buffer(1024, 0);
    EXPECT_EQ(archive->readResource(buffer.data(), 1024, "memszs.bin"), 1000u) << path;
    EXPECT_EQ(text(buffer.data(), 1000), sample(1000, 2)) << path;
    void* packed = archive->getResource("memszs.bin");
    EXPECT_EQ(archive->getExpandedResSize(packed), 1000u) << path;
    EXPECT_EQ(archive->getResource("nowhere.bin"), nullptr) << "no part named";
  }
}

TEST(KindsDeathTest, CompressedArchiveMemberWithoutAPartStopsABufferRead) {
  EXPECT_DEATH(
      {
        heap_test::root()->becomeCurrentHeap();
        heap_test::root()->becomeSystemHeap();
        testing_support::VirtualDisc disc;
        disc.file("/comp.arc", ResourceArchive("c").file("nowhere.bin", "x", 0x01).build());
        disc.mount();
        JKRArchive* archive =
            JKRArchive::mount("/comp.arc", JKRArchive::MOUNT_COMP, nullptr, JKRArchive::MOUNT_DIRECTION_HEAD);
        char buffer[64];
        archive->readResource(buffer, sizeof(buffer), "nowhere.bin");
      },
      "illegal archive.");
}

TEST_F(KindsTest, ArchiveWhoseDirectoryDoesNotFitItsHeapIsNotMounted) {
  JKRSolidHeap* small = keep(JKRSolidHeap::create(0x400, nullptr, false));
  ASSERT_NE(small, nullptr);
  for (JKRArchive::EMountMode mode :
       {JKRArchive::MOUNT_MEM, JKRArchive::MOUNT_DVD, JKRArchive::MOUNT_ARAM, JKRArchive::MOUNT_COMP}) {
    EXPECT_EQ(open("/res/wide.arc", mode, small), nullptr) << int(mode);
    EXPECT_EQ(JKRFileLoader::getVolumeList().getNumVorus(), 0u) << int(mode);
  }
}

TEST_F(KindsTest, ArchiveWithoutRoomForItsMemberTableIsNotMounted) {
  // Member tables come from the system heap: a system heap too small for 60 entries refuses every kind,
  // and what the failed mounts took from the archive heap is given back.
  JKRSolidHeap* tiny = keep(JKRSolidHeap::create(0x400, nullptr, false));
  ASSERT_NE(tiny, nullptr);
  ASSERT_NE(tiny->alloc(tiny->getFreeSize() - 0x40, 4), nullptr);
  tiny->becomeSystemHeap();
  JKRHeap* root = JKRHeap::getRootHeap();
  const s32 freeBefore = root->getTotalFreeSize();
  for (JKRArchive::EMountMode mode :
       {JKRArchive::MOUNT_MEM, JKRArchive::MOUNT_DVD, JKRArchive::MOUNT_ARAM, JKRArchive::MOUNT_COMP}) {
    EXPECT_EQ(open("/res/wide.arc", mode, root), nullptr) << int(mode);
    EXPECT_EQ(JKRFileLoader::getVolumeList().getNumVorus(), 0u) << int(mode);
    EXPECT_EQ(root->getTotalFreeSize(), freeBefore) << int(mode);
  }
  root->becomeSystemHeap();
  EXPECT_NE(open("/res/wide.arc", JKRArchive::MOUNT_MEM, root), nullptr);
}

TEST_F(KindsTest, BrokenArchiveFilesAreNotMounted) {
  JKRDvdRipper::errorRetry = false;
  disc.file("/res/short.arc", "RARC").file("/res/notarc.arc", std::string(64, 'z'));
  ASSERT_TRUE(disc.mount());
  for (JKRArchive::EMountMode mode :
       {JKRArchive::MOUNT_MEM, JKRArchive::MOUNT_DVD, JKRArchive::MOUNT_ARAM, JKRArchive::MOUNT_COMP}) {
    for (const char* path : {"/res/short.arc", "/res/notarc.arc"}) {
      EXPECT_EQ(open(path, mode), nullptr) << path << " " << int(mode);
    }
  }
  EXPECT_EQ(JKRFileLoader::getVolumeList().getNumVorus(), 0u);
}

namespace {

// What the HD asset hooks heard, in order.
struct HeardHdAssetCalls {
  std::vector<std::string> calls;
  const void* mountedBytes = nullptr;
  const void* copy = nullptr;
  const void* archiveByte = reinterpret_cast<const void*>(1);
};
HeardHdAssetCalls* gHeardHdAssetCalls = nullptr;

JKRHdAssetHooks recording_hd_asset_hooks() {
  JKRHdAssetHooks hooks;
  hooks.mountedArchive = [](int32_t entryNum, const void* bytes, uint64_t size) {
    gHeardHdAssetCalls->calls.push_back("mounted " + std::to_string(entryNum) + " " + std::to_string(size));
    gHeardHdAssetCalls->mountedBytes = bytes;
  };
  hooks.unmountedArchive = [](const void* bytes) {
    gHeardHdAssetCalls->calls.push_back(bytes == gHeardHdAssetCalls->mountedBytes ? "unmounted" : "unmounted other");
  };
  hooks.copiedResource = [](int32_t entryNum, std::string_view name, const void* copy, uint64_t size,
                            const void* archiveByte) {
    gHeardHdAssetCalls->calls.push_back("copied " + std::to_string(entryNum) + " " + std::string(name) + " " +
                                        std::to_string(size));
    gHeardHdAssetCalls->copy = copy;
    gHeardHdAssetCalls->archiveByte = archiveByte;
  };
  return hooks;
}

}  // namespace

TEST_F(KindsTest, HdAssetHooksHearMountsCopiesAndUnmounts) {
  HeardHdAssetCalls heard;
  gHeardHdAssetCalls = &heard;
  struct Unhook {
    ~Unhook() {
      JKRSetHdAssetHooks(JKRHdAssetHooks{});
      gHeardHdAssetCalls = nullptr;
    }
  } unhook;
  JKRSetHdAssetHooks(recording_hd_asset_hooks());
  const s32 entryNum = DVDConvertPathToEntrynum("/res/mem.arc");
  const std::string image = members(0x10).build();

  JKRArchive* archive = open("/res/mem.arc", JKRArchive::MOUNT_MEM);
  ASSERT_NE(archive, nullptr);
  ASSERT_EQ(heard.calls.size(), 1u);
  EXPECT_EQ(heard.calls[0], "mounted " + std::to_string(entryNum) + " " + std::to_string(image.size()));

  std::vector<u8> buffer(256);
  ASSERT_EQ(archive->readResource(buffer.data(), 256, "plain.bin"), 100u);
  ASSERT_EQ(heard.calls.size(), 2u);
  EXPECT_EQ(heard.calls[1], "copied " + std::to_string(entryNum) + " plain.bin 100");
  EXPECT_EQ(heard.copy, buffer.data());
  const auto* start = static_cast<const u8*>(heard.mountedBytes);
  const auto* inside = static_cast<const u8*>(heard.archiveByte);
  EXPECT_TRUE(inside >= start && inside < start + image.size()) << "the archive byte lies inside the archive";

  JKRArchive* aram = open("/res/dvd.arc", JKRArchive::MOUNT_ARAM);
  ASSERT_NE(aram, nullptr);
  ASSERT_NE(aram->getResource("plain.bin"), nullptr);
  ASSERT_EQ(heard.calls.size(), 3u);
  EXPECT_EQ(heard.calls[2], "copied " + std::to_string(DVDConvertPathToEntrynum("/res/dvd.arc")) + " plain.bin 100");
  EXPECT_EQ(heard.archiveByte, nullptr) << "an ARAM archive has no bytes in main memory";

  archive->unmount();
  mounted.erase(mounted.begin());
  ASSERT_EQ(heard.calls.size(), 4u);
  EXPECT_EQ(heard.calls[3], "unmounted");

  // Without hooks the archives work as before and report nothing.
  JKRSetHdAssetHooks(JKRHdAssetHooks{});
  JKRArchive* quiet = open("/res/mem.arc", JKRArchive::MOUNT_MEM);
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(quiet->readResource(buffer.data(), 256, "plain.bin"), 100u);
  EXPECT_EQ(heard.calls.size(), 4u);
}
