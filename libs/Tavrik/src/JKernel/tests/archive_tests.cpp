// The archive format and its lookups, the volume list and the archive base's operations, on memory
// archives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "JKernel/JKRArchive.h"
#include "JKernel/JKRFileFinder.h"
#include "JKernel/JKRHeap.h"
#include "JKernel/JKRMemArchive.h"
#include "JKernel/JKRSolidHeap.h"
#include "kernel_fixture.hpp"
#include "testing/disc_image.hpp"
#include "testing/resource_archive.hpp"

using kernel_test::LoaderTest;
using kernel_test::text;
using testing_support::ArchiveLayout;
using testing_support::put_be32;
using testing_support::ResourceArchive;

namespace {

class ArchiveTest : public LoaderTest {
 protected:
  void TearDown() override {
    while (!mounted.empty()) {
      mounted.back()->unmount();
      mounted.pop_back();
    }
    for (void* buffer : buffers) {
      JKRHeap::free(buffer, nullptr);
    }
    JKRArchive::setCurrentDirID(0);
    LoaderTest::TearDown();
  }

  // A memory archive over a copy of the bytes in the root heap.
  JKRArchive* mount_bytes(const std::string& image) {
    void* buffer = JKRHeap::alloc(static_cast<u32>(image.size()), 32, nullptr);
    std::memcpy(buffer, image.data(), image.size());
    buffers.push_back(buffer);
    JKRArchive* archive = JKRArchive::mount(buffer, nullptr, JKRArchive::MOUNT_DIRECTION_HEAD);
    if (archive != nullptr) {
      mounted.push_back(archive);
    }
    return archive;
  }

  std::string member(JKRArchive* archive, const char* path) {
    u32 size = 0;
    void* data = archive->getResource(path);
    if (data == nullptr) {
      return "<none>";
    }
    size = archive->getResSize(data);
    return text(data, size);
  }

  std::vector<JKRArchive*> mounted;
  std::vector<void*> buffers;
};

ResourceArchive model_archive() {
  ResourceArchive arc("arc");
  arc.file("top.txt", "top")
      .file("model/al.bmd", "al model")
      .file("model/Bl.bmd", "capital model")
      .file("model/sub/deep.bin", "deep")
      .directory("empty", "EMPT")
      .file("tex/a.bti", "texture a", ResourceArchive::kFile, 40)
      .directory("tex2", "TEX ")
      .file("tex2/b.bti", "texture b");
  return arc;
}

}  // namespace

TEST_F(ArchiveTest, PathsAreLowerCasedAndComparedWithStoredNames) {
  JKRArchive* archive = mount_bytes(model_archive().build());
  ASSERT_NE(archive, nullptr);
  EXPECT_STREQ(archive->getVolumeName(), "arc");
  EXPECT_EQ(archive->getVolumeType(), JKRVolumeKindArchive);
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"Model/Al.bmd", "al model"},
      {"/MODEL/al.BMD", "al model"},
      {"model/Bl.bmd", "<none>"},
      {"model/bl.bmd", "<none>"},
      {"model/sub/deep.bin", "deep"},
      {"model/../top.txt", "top"},
      {"model/./al.bmd", "al model"},
      {"model/al.bmd/", "<none>"},
      {"model", "<none>"},
      {"model/missing", "<none>"},
      {"", "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(member(archive, c.path), c.expected) << c.path;
  }
  EXPECT_EQ(text(JKRFileLoader::getGlbResource("/Arc/model/al.bmd"), 8), "al model") << "the volume name is lower-cased";
  EXPECT_EQ(JKRFileLoader::getGlbResource("/other/model/al.bmd"), nullptr);
}

TEST_F(ArchiveTest, VolumeStoredWithCapitalsIsNeverFoundByPath) {
  JKRArchive* archive = mount_bytes(ResourceArchive("Res").file("a.bmd", "a").build());
  ASSERT_NE(archive, nullptr);
  const char* path = "/Res/a.bmd";
  EXPECT_EQ(JKRFileLoader::findVolume(&path), nullptr);
  EXPECT_STREQ(path, "/a.bmd");
  EXPECT_EQ(JKRFileLoader::getGlbResource("/res/a.bmd"), nullptr);
}

TEST_F(ArchiveTest, ShareAStoredHashOrANameAndTheFirstEntryWins) {
  // "b.bin" carries the stored hash of "a.bin"; "a.bin" is stored twice in the same folder.
  JKRArchive* archive = mount_bytes(ResourceArchive("arc")
                                        .file("dir/b.bin", "b with a's hash")
                                        .stored_hash(testing_support::archive_name_hash("a.bin"))
                                        .file("dir/a.bin", "first a")
                                        .file("dir/a.bin", "second a")
                                        .file("other/a.bin", "other a")
                                        .build());
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(member(archive, "dir/a.bin"), "first a");
  EXPECT_EQ(member(archive, "dir/b.bin"), "<none>") << "its stored hash is not its name's";
  EXPECT_EQ(member(archive, "other/a.bin"), "other a");
  EXPECT_EQ(member(archive, "dir/c.bin"), "<none>");
}

TEST_F(ArchiveTest, LongComponentsHashEveryCharacterButCompareTheFirst256) {
  const std::string longName(300, 'x');
  const std::string kept(256, 'x');
  JKRArchive* archive = mount_bytes(ResourceArchive("arc")
                                        .file(kept, "cut name")
                                        .stored_hash(testing_support::archive_name_hash(longName))
                                        .file("dir/" + longName, "full name")
                                        .build());
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(member(archive, longName.c_str()), "cut name");
  EXPECT_EQ(member(archive, kept.c_str()), "<none>") << "the stored hash is that of all 300";
  EXPECT_EQ(member(archive, ("dir/" + longName).c_str()), "<none>");

  JKRArchive::CArcName name(longName.c_str());
  EXPECT_EQ(name.getLength(), 256);
  EXPECT_EQ(name.getHash(), testing_support::archive_name_hash(longName));
}

TEST_F(ArchiveTest, WholePathsFromTheRootFindWhatTheWalkFromTheirFolderFinds) {
  // Random trees with repeated names, capitals, stored hashes of other names and dot entries; every
  // path asked from the root must give what the walk from its folder gives.
  std::mt19937 rng(77);
  const char* const parts[] = {"a", "b", "A", "ab", ".", "..", "x.bin", "X.bin"};
  for (int round = 0; round < 30; ++round) {
    ResourceArchive arc("arc");
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
      std::string path;
      const int depth = 1 + static_cast<int>(rng() % 3);
      for (int d = 0; d < depth; ++d) {
        const char* part = parts[rng() % 8];
        if (std::strcmp(part, ".") == 0 || std::strcmp(part, "..") == 0) {
          part = "d";
        }
        path += (d == 0 ? "" : "/") + std::string(part);
      }
      paths.push_back(path);
      arc.file(path, "m" + std::to_string(i));
      if (rng() % 9 == 0) {
        arc.stored_hash(static_cast<u16>(rng()));
      }
    }
    JKRArchive* archive = mount_bytes(arc.build());
    if (archive == nullptr) {
      continue;  // a file and a folder of one path: the writer's tree is not an archive
    }
    std::vector<std::string> queries = paths;
    for (const std::string& path : paths) {
      std::string changed = path;
      for (char& c : changed) {
        if (rng() % 3 == 0) {
          c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
      }
      queries.push_back(changed);
      queries.push_back(path + "/" + parts[rng() % 8]);
      queries.push_back(std::string(parts[rng() % 8]) + "/./" + path);
    }
    for (const std::string& query : queries) {
      JKRArchive::setCurrentDirID(0);
      void* fromRoot = archive->getResource(("/" + query).c_str());
      const size_t slash = query.rfind('/');
      void* fromFolder = nullptr;
      if (slash == std::string::npos) {
        fromFolder = archive->getResource(query.c_str());
      } else if (archive->becomeCurrent(("/" + query.substr(0, slash)).c_str())) {
        fromFolder = archive->getResource(query.substr(slash + 1).c_str());
      }
      JKRArchive::setCurrentDirID(0);
      ASSERT_EQ(fromRoot, fromFolder) << query;
    }
  }
}

TEST_F(ArchiveTest, TypeIdIndexAndNameLookups) {
  ArchiveLayout layout;
  JKRArchive* archive = mount_bytes(model_archive().build(&layout));
  ASSERT_NE(archive, nullptr);
  const u32 texType = ('T' << 24) | ('E' << 16) | ('X' << 8) | ' ';
  EXPECT_EQ(text(archive->getResource(texType, "a.bti"), 9), "texture a");
  EXPECT_EQ(archive->getResource(texType, "b.bti"), nullptr) << "only the first directory of a type is searched";
  EXPECT_EQ(archive->findTypeResource(0, "a.bti"), nullptr);
  EXPECT_EQ(text(archive->getResource(u32{0}, "b.bti"), 9), "texture b");
  EXPECT_EQ(text(archive->getResource(0x3F3F3F3Fu, "B.BTI"), 9), "texture b");

  // Files get their index as id unless given one; a.bti has id 40.
  const u32 deep = layout.file_entries[3];
  EXPECT_EQ(archive->findIdResource(static_cast<u16>(deep)), archive->findIdxResource(deep));
  EXPECT_EQ(archive->findIdResource(0xFFFF), nullptr);
  JKRArchive::SDIFileEntry* a = archive->findIdResource(40);
  ASSERT_NE(a, nullptr) << "found by the scan although entry 40 does not exist";
  EXPECT_EQ(archive->entryIndex(a), layout.file_entries[4]);
  EXPECT_EQ(archive->findIdResource(static_cast<u16>(layout.file_entries[4])), nullptr)
      << "the slot of its index holds another id";
  EXPECT_EQ(archive->findIdxResource(layout.file_count), nullptr);
  EXPECT_EQ(text(archive->getIdxResource(layout.file_entries[0]), 3), "top");

  JKRArchive::SDIFileEntry* dir = archive->findNameResource("sub");
  ASSERT_NE(dir, nullptr) << "name lookup sees directories too";
  EXPECT_TRUE(dir->isDirectory());
  EXPECT_EQ(archive->countResource(), 6u);
  EXPECT_EQ(archive->getFileAttribute(layout.file_entries[0]), ResourceArchive::kFile);
  EXPECT_EQ(archive->getFileAttribute(9999), 0);
}

TEST_F(ArchiveTest, LoadedAddressesLeadBackToTheirEntries) {
  JKRArchive* archive = mount_bytes(model_archive().build());
  ASSERT_NE(archive, nullptr);
  void* data = archive->getResource("top.txt");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(archive->findPtrResource(data), archive->findFsResource("top.txt", 0));
  EXPECT_EQ(archive->getResSize(data), 3u);
  int other = 0;
  EXPECT_EQ(archive->getResSize(&other), 0xFFFFFFFFu);
  EXPECT_TRUE(archive->detachResource(data));
  EXPECT_EQ(archive->getResSize(data), 0xFFFFFFFFu);
  EXPECT_FALSE(archive->removeResource(data));
  EXPECT_TRUE(JKRFileLoader::removeResource(archive->getResource("top.txt"), nullptr));

  char buffer[8] = {};
  EXPECT_EQ(archive->readResource(buffer, 2, "model/al.bmd"), 2u);
  EXPECT_EQ(std::string(buffer, 2), "al");
  EXPECT_EQ(archive->readResource(buffer, sizeof(buffer), "nothing"), 0u);
}

TEST_F(ArchiveTest, CurrentDirectoryResolvesRelativePaths) {
  JKRArchive* first = mount_bytes(model_archive().build());
  JKRArchive* second = mount_bytes(ResourceArchive("two").file("al.bmd", "second al").build());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(JKRFileLoader::getCurrentVolume(), first) << "the first archive became current";
  EXPECT_TRUE(first->becomeCurrent("/model"));
  EXPECT_EQ(text(JKRFileLoader::getGlbResource("al.bmd"), 8), "al model");
  EXPECT_EQ(member(first, "sub/deep.bin"), "deep");
  // Another archive asked with a relative path uses the current volume's directory index.
  EXPECT_EQ(member(second, "al.bmd"), "<none>");
  EXPECT_FALSE(first->becomeCurrent("nowhere"));
  EXPECT_TRUE(second->becomeCurrent("/"));
  EXPECT_EQ(member(second, "al.bmd"), "second al");
  EXPECT_EQ(first->countFile("/model"), 5u) << "two files, a directory, . and ..";
  EXPECT_EQ(first->countFile("/missing"), 0u);
}

TEST_F(ArchiveTest, FinderWalksADirectory) {
  JKRArchive* archive = mount_bytes(model_archive().dot_entries(false).build());
  ASSERT_NE(archive, nullptr);
  JKRFileFinder* finder = archive->getFirstFile("/model");
  ASSERT_NE(finder, nullptr);
  std::vector<std::string> names;
  std::vector<bool> dirs;
  for (; finder->isAvailable(); finder->findNextFile()) {
    names.emplace_back(finder->getName());
    dirs.push_back(finder->isDirectory());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"al.bmd", "Bl.bmd", "sub"}));
  EXPECT_EQ(dirs, (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(finder->findNextFile());
  jkrDelete(finder);

  JKRFileFinder* empty = archive->getFirstFile("/empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->isAvailable());
  jkrDelete(empty);
  EXPECT_EQ(archive->getFirstFile("/missing"), nullptr);
}

TEST_F(ArchiveTest, ArchiveWithoutFiles) {
  JKRArchive* archive = mount_bytes(ResourceArchive("none").dot_entries(false).build());
  ASSERT_NE(archive, nullptr);
  EXPECT_NE(archive->findDirectory(nullptr, 0), nullptr);
  EXPECT_EQ(archive->findDirectory("a", 0), nullptr);
  EXPECT_EQ(archive->findFsResource("a", 0), nullptr);
  EXPECT_EQ(archive->findNameResource("a"), nullptr);
  EXPECT_EQ(archive->findIdxResource(0), nullptr);
  EXPECT_EQ(archive->findIdResource(0), nullptr);
  EXPECT_EQ(archive->countResource(), 0u);
}

TEST_F(ArchiveTest, VolumeNamesAreCutToTheBuffer) {
  char name[257];
  const std::string path = "/" + std::string(300, 'V') + "/file";
  EXPECT_STREQ(JKRFileLoader::fetchVolumeName(name, sizeof(name), path.c_str()), "/file");
  EXPECT_EQ(std::string(name), std::string(256, 'v'));
  EXPECT_STREQ(JKRFileLoader::fetchVolumeName(name, sizeof(name), "/"), "/");
  EXPECT_STREQ(name, "/");
  EXPECT_STREQ(JKRFileLoader::fetchVolumeName(name, sizeof(name), "/Vol"), "/");
  EXPECT_STREQ(name, "vol");
}

TEST_F(ArchiveTest, SameBufferIsMountedOnce) {
  const std::string image = model_archive().build();
  JKRArchive* archive = mount_bytes(image);
  ASSERT_NE(archive, nullptr);
  JKRArchive* again = JKRArchive::mount(buffers.back(), nullptr, JKRArchive::MOUNT_DIRECTION_HEAD);
  EXPECT_EQ(again, archive);
  EXPECT_EQ(archive->getMountCount(), 2u);
  archive->unmount();
  EXPECT_TRUE(archive->isMounted());
  EXPECT_EQ(JKRFileLoader::getVolumeList().getNumVorus(), 1u);
}

TEST_F(ArchiveTest, MalformedDirectoryPartsAreRefused) {
  ArchiveLayout layout;
  const std::string good = model_archive().build(&layout);
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  };
  const Case cases[] = {
      {"no nodes", 32, 0},
      {"node table past the info block", 36, layout.info_length},
      {"file count past the info block", 40, 0x10000000},
      {"file table past the info block", 44, layout.info_length - 4},
      {"string table past the info block", 52, layout.info_length + 1},
      {"info block past the image", 12, 0x7FFFFFF0},
      {"header length past the image", 8, 0x7FFFFFF0},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    put_be32(bad, c.offset, c.value);
    EXPECT_EQ(mount_bytes(bad), nullptr) << c.what;
    EXPECT_EQ(JKRFileLoader::getVolumeList().getNumVorus(), 0u) << c.what;
  }
}

TEST_F(ArchiveTest, BadReferencesInsideTheDirectoryPartFindNothing) {
  ArchiveLayout layout;
  std::string image = model_archive().build(&layout);
  // The root's name past the string table, the "model" directory entry naming node 999, top.txt's
  // data past the file data.
  put_be32(image, layout.node_table + 4, 0x00FFFFFF);
  const u32 modelEntry = layout.file_entries[0] + 1;
  put_be32(image, layout.file_table + modelEntry * 20 + 8, 999);
  put_be32(image, layout.file_table + layout.file_entries[0] * 20 + 8, 0x10000000);
  JKRArchive* archive = mount_bytes(image);
  ASSERT_NE(archive, nullptr);
  EXPECT_STREQ(archive->getVolumeName(), "");
  EXPECT_EQ(member(archive, "model/al.bmd"), "<none>");
  EXPECT_EQ(archive->getResource("top.txt"), nullptr);
  char buffer[16];
  EXPECT_EQ(archive->readResource(buffer, sizeof(buffer), "top.txt"), 0u);
  EXPECT_EQ(member(archive, "tex/a.bti"), "texture a");
}
