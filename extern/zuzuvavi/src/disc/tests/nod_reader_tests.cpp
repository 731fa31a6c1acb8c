#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "testing/disc_image.hpp"
#include "zuzuvavi/nod.h"

using namespace testing_support;

namespace {

// An image in memory, counting how often the reader closes it.
struct MemoryImage {
  std::string bytes;
  int* closes = nullptr;
  bool fail_reads = false;
};

int64_t memory_read_at(void* user, uint64_t offset, void* out, size_t length) {
  auto* image = static_cast<MemoryImage*>(user);
  if (image->fail_reads) {
    return -1;
  }
  if (offset >= image->bytes.size()) {
    return 0;
  }
  // Hand out at most 1000 bytes per call, so the reader has to loop.
  size_t n = std::min<size_t>({length, image->bytes.size() - offset, 1000});
  std::memcpy(out, image->bytes.data() + offset, n);
  return static_cast<int64_t>(n);
}

int64_t memory_length(void* user) { return static_cast<int64_t>(static_cast<MemoryImage*>(user)->bytes.size()); }

void memory_close(void* user) {
  auto* image = static_cast<MemoryImage*>(user);
  if (image->closes != nullptr) {
    ++*image->closes;
  }
  delete image;
}

struct HandleDeleter {
  void operator()(NodHandle* h) const { nod_free(h); }
};
using Handle = std::unique_ptr<NodHandle, HandleDeleter>;

NodResult open_disc(std::string bytes, Handle& out, int* closes = nullptr, bool fail_reads = false) {
  auto* image = new MemoryImage{std::move(bytes), closes, fail_reads};
  NodDiscStream stream{image, memory_read_at, memory_length, memory_close};
  NodDiscOptions options{0, 1};
  NodHandle* handle = nullptr;
  NodResult result = nod_disc_open_stream(&stream, &options, &handle);
  out.reset(handle);
  return result;
}

Handle open_partition(NodHandle* disc) {
  NodHandle* partition = nullptr;
  EXPECT_EQ(nod_disc_open_partition_kind(disc, NOD_PARTITION_KIND_DATA, nullptr, &partition), NOD_RESULT_OK)
      << (nod_error_message() ? nod_error_message() : "");
  return Handle(partition);
}

std::string message() { return nod_error_message() != nullptr ? nod_error_message() : ""; }

std::string read_all(NodHandle* handle, size_t chunk = 777) {
  std::string out;
  std::string buffer(chunk, '\0');
  while (true) {
    int64_t got = nod_read(handle, buffer.data(), buffer.size());
    EXPECT_GE(got, 0) << message();
    if (got <= 0) {
      return out;
    }
    out.append(buffer.data(), static_cast<size_t>(got));
  }
}

struct Listed {
  uint32_t index;
  uint32_t kind;
  std::string name;
  uint32_t size;
};

uint32_t collect(uint32_t index, uint32_t kind, const char* name, uint32_t size, void* user) {
  static_cast<std::vector<Listed>*>(user)->push_back({index, kind, name, size});
  return index + 1;
}

}  // namespace

TEST(NodReader, TinyVantorImageOpensWithHeaderSizeAndTable) {
  VantorLayout layout;
  std::string bytes = tiny_vantor_image().build(&layout);
  int closes = 0;
  Handle disc;
  ASSERT_EQ(open_disc(bytes, disc, &closes), NOD_RESULT_OK) << message();
  uint8_t header[1024];
  ASSERT_EQ(nod_disc_header(disc.get(), header), NOD_RESULT_OK);
  EXPECT_EQ(std::memcmp(header, bytes.data(), 1024), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header), 6), "KQ4E77");
  EXPECT_EQ(nod_disc_size(disc.get()), static_cast<int64_t>(bytes.size()));

  Handle partition = open_partition(disc.get());
  ASSERT_TRUE(partition);
  std::vector<Listed> listed;
  ASSERT_EQ(nod_partition_iterate_fst(partition.get(), collect, &listed), NOD_RESULT_OK);
  ASSERT_EQ(listed.size(), layout.entries.size());
  ASSERT_EQ(layout.entry_count, 6u);
  std::vector<std::string> names;
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].index, i + 1);
    EXPECT_EQ(listed[i].kind, layout.entries[i].directory ? 1u : 0u);
    names.push_back(listed[i].name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"opening.bnr", "res", "object.arc", "sound", "stream.ast"}));
  EXPECT_EQ(listed[1].size, 4u);  // /res ends where /sound begins
  EXPECT_EQ(listed[2].size, 0x1234u);
  EXPECT_EQ(closes, 0);
  disc.reset();
  partition.reset();
  EXPECT_EQ(closes, 1);
}

TEST(NodReader, FilesReadTheirOwnBytesAndKeepTheImageOpen) {
  VantorImage image = tiny_vantor_image();
  int closes = 0;
  Handle disc;
  ASSERT_EQ(open_disc(image.build(), disc, &closes), NOD_RESULT_OK);
  Handle partition = open_partition(disc.get());
  NodHandle* raw = nullptr;
  ASSERT_EQ(nod_partition_open_file(partition.get(), 3, &raw), NOD_RESULT_OK);
  Handle file(raw);
  disc.reset();
  partition.reset();
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(read_all(file.get()), image.file_bytes("/res/object.arc"));

  char buf[16];
  EXPECT_EQ(nod_seek(file.get(), 0x1230, 0), 0x1230);
  EXPECT_EQ(nod_read(file.get(), buf, sizeof buf), 4);
  EXPECT_EQ(std::memcmp(buf, image.file_bytes("/res/object.arc").data() + 0x1230, 4), 0);
  EXPECT_EQ(nod_read(file.get(), buf, sizeof buf), 0);
  EXPECT_EQ(nod_seek(file.get(), -4, 2), 0x1230);
  EXPECT_EQ(nod_seek(file.get(), 2, 1), 0x1232);
  EXPECT_EQ(nod_seek(file.get(), -1, 0), -1);
  EXPECT_EQ(nod_read(file.get(), buf, 0), 0);
  file.reset();
  EXPECT_EQ(closes, 1);
}

TEST(NodReader, OpenFileRefusesRootDirectoriesAndMissingEntries) {
  Handle disc;
  ASSERT_EQ(open_disc(tiny_vantor_image().build(), disc), NOD_RESULT_OK);
  Handle partition = open_partition(disc.get());
  for (uint32_t index : {0u, 2u, 6u, 1000u}) {
    NodHandle* file = nullptr;
    EXPECT_NE(nod_partition_open_file(partition.get(), index, &file), NOD_RESULT_OK) << index;
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(message().empty());
  }
  NodHandle* other = nullptr;
  EXPECT_EQ(nod_disc_open_partition_kind(disc.get(), NOD_PARTITION_KIND_UPDATE, nullptr, &other),
            NOD_RESULT_ERR_NOT_FOUND);
}

TEST(NodReader, MetaHoldsTheMainExecutable) {
  VantorImage image = tiny_vantor_image();
  Handle disc;
  ASSERT_EQ(open_disc(image.build(), disc), NOD_RESULT_OK);
  Handle partition = open_partition(disc.get());
  NodPartitionMeta meta{};
  ASSERT_EQ(nod_partition_meta(partition.get(), &meta), NOD_RESULT_OK);
  std::string expected = make_executable({tiny_text_section()}, {tiny_data_section()});
  ASSERT_EQ(meta.executable.length, expected.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(meta.executable.data), meta.executable.length), expected);
  EXPECT_EQ(meta.boot.length, 0x440u);
  EXPECT_EQ(meta.bi2.length, 0x2000u);
  // The raw record positions the DVD layer reads.
  const auto* raw = reinterpret_cast<const uint8_t*>(&meta);
  const uint8_t* pointer = nullptr;
  uint32_t length = 0;
  std::memcpy(&pointer, raw + 48, sizeof pointer);
  std::memcpy(&length, raw + 56, sizeof length);
  EXPECT_EQ(pointer, meta.executable.data);
  EXPECT_EQ(length, expected.size());
}

TEST(NodReader, ImageWithoutExecutableHasNoMeta) {
  VantorImage image;
  image.file("/a.bin", "abc");
  Handle disc;
  ASSERT_EQ(open_disc(image.build(), disc), NOD_RESULT_OK);
  Handle partition = open_partition(disc.get());
  NodPartitionMeta meta{};
  EXPECT_EQ(nod_partition_meta(partition.get(), &meta), NOD_RESULT_ERR_NOT_FOUND);
  EXPECT_EQ(message(), "Disc has no main executable");
}

TEST(NodReader, CompressedContainersAreRefused) {
  for (std::string magic : {std::string("CISO"), std::string("WBFS"), std::string("RVZ\x01", 4)}) {
    std::string bytes = tiny_vantor_image().build();
    bytes.replace(0, 4, magic);
    int closes = 0;
    Handle disc;
    EXPECT_EQ(open_disc(bytes, disc, &closes), NOD_RESULT_ERR_FORMAT);
    EXPECT_FALSE(disc);
    EXPECT_EQ(message().rfind("Unsupported image format", 0), 0u) << message();
    EXPECT_EQ(closes, 1);
  }
}

TEST(NodReader, TooSmallImageIsAFormatFailure) {
  int closes = 0;
  Handle disc;
  EXPECT_EQ(open_disc(std::string(100, 'x'), disc, &closes), NOD_RESULT_ERR_FORMAT);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(nod_disc_open_stream(nullptr, nullptr, nullptr), NOD_RESULT_ERR_INVALID_ARGUMENT);
}

TEST(NodReader, TruncatedImageKeepsItsLogicalSizeButRefusesItsTable) {
  VantorLayout layout;
  std::string bytes = tiny_vantor_image().build(&layout);
  std::string cut = bytes.substr(0, bytes.size() - 0x100);
  Handle disc;
  ASSERT_EQ(open_disc(cut, disc), NOD_RESULT_OK);
  EXPECT_EQ(nod_disc_size(disc.get()), static_cast<int64_t>(bytes.size()));
  // Raw reads stop where the file stops.
  EXPECT_EQ(read_all(disc.get()), cut);
  NodHandle* partition = nullptr;
  EXPECT_EQ(nod_disc_open_partition_kind(disc.get(), 0, nullptr, &partition), NOD_RESULT_ERR_FORMAT);
  EXPECT_EQ(partition, nullptr);
  EXPECT_NE(message().find("Disc image is truncated: file stream.ast ends at"), std::string::npos) << message();
}

TEST(NodReader, BrokenTablesGiveClearErrors) {
  VantorLayout layout;
  const std::string good = tiny_vantor_image().build(&layout);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* text;
  } cases[] = {
      {"table past the end", [&](std::string& b) { put_be32(b, 0x424, 0x7FFFFF00); }, "the file table ends at"},
      {"huge table", [&](std::string& b) { put_be32(b, 0x428, 0xFFFFFFF0); }, "File table is too large"},
      {"tiny table", [&](std::string& b) { put_be32(b, 0x428, 4); }, "File table is too small"},
      {"count too large", [&](std::string& b) { put_be32(b, layout.fst_offset + 8, 100000); }, "does not fit"},
      {"root not a folder", [&](std::string& b) { b[layout.fst_offset] = 0; }, "root is not a directory"},
      {"folder pointing back", [&](std::string& b) { put_be32(b, layout.fst_offset + 2 * 12 + 8, 1); },
       "directory 2 is malformed"},
      {"folder past its parent", [&](std::string& b) { put_be32(b, layout.fst_offset + 2 * 12 + 8, 7); },
       "directory 2 is malformed"},
      {"wrong parent", [&](std::string& b) { put_be32(b, layout.fst_offset + 4 * 12 + 4, 2); },
       "directory 4 is malformed"},
      {"name outside", [&](std::string& b) { b[layout.fst_offset + 12 + 1] = 0x7F; }, "name outside the table"},
      {"unknown kind", [&](std::string& b) { b[layout.fst_offset + 12] = 5; }, "unknown kind 5"},
      {"file past the end", [&](std::string& b) { put_be32(b, layout.fst_offset + 12 + 4, 0x10000000); },
       "Disc image is truncated"},
      {"executable past the end", [&](std::string& b) { put_be32(b, 0x420, 0x10000000); },
       "the main executable at"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.damage(bytes);
    Handle disc;
    ASSERT_EQ(open_disc(bytes, disc), NOD_RESULT_OK) << message();
    NodHandle* partition = nullptr;
    EXPECT_NE(nod_disc_open_partition_kind(disc.get(), 0, nullptr, &partition), NOD_RESULT_OK);
    EXPECT_EQ(partition, nullptr);
    EXPECT_NE(message().find(c.text), std::string::npos) << message();
  }
}

TEST(NodReader, IterationAlwaysMovesForward) {
  Handle disc;
  ASSERT_EQ(open_disc(tiny_vantor_image().build(), disc), NOD_RESULT_OK);
  Handle partition = open_partition(disc.get());
  std::vector<uint32_t> seen;
  auto stubborn = [](uint32_t index, uint32_t kind, const char*, uint32_t size, void* user) -> uint32_t {
    static_cast<std::vector<uint32_t>*>(user)->push_back(index);
    return kind == NOD_NODE_KIND_DIRECTORY ? size : 0;  // skip folders' contents; 0 would loop
  };
  ASSERT_EQ(nod_partition_iterate_fst(partition.get(), stubborn, &seen), NOD_RESULT_OK);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 4}));
}

TEST(NodReader, PlimmImagesGiveHeaderSizeAndRawReadsOnly) {
  std::string bytes = plimm_image("VM8E77", 0, 2, 0x90000);
  std::string cut = bytes.substr(0, 0x80000);
  Handle disc;
  ASSERT_EQ(open_disc(cut, disc), NOD_RESULT_OK) << message();
  EXPECT_EQ(nod_disc_size(disc.get()), 0x90000);
  uint8_t header[1024];
  ASSERT_EQ(nod_disc_header(disc.get(), header), NOD_RESULT_OK);
  EXPECT_EQ(header[7], 2);
  EXPECT_EQ(read_all(disc.get(), 1 << 16), cut);
  NodHandle* partition = nullptr;
  EXPECT_EQ(nod_disc_open_partition_kind(disc.get(), 0, nullptr, &partition), NOD_RESULT_ERR_UNSUPPORTED);
  EXPECT_NE(message().find("encrypted"), std::string::npos);
}

TEST(NodReader, ImageWithoutMagicOpensButHasNoPartition) {
  Handle disc;
  ASSERT_EQ(open_disc(raw_header_image("ABCDEF", 0x1000), disc), NOD_RESULT_OK);
  EXPECT_EQ(nod_disc_size(disc.get()), 0x1000);
  NodHandle* partition = nullptr;
  EXPECT_EQ(nod_disc_open_partition_kind(disc.get(), 0, nullptr, &partition), NOD_RESULT_ERR_FORMAT);
}

TEST(NodReader, StreamFailuresAreReadErrors) {
  Handle disc;
  EXPECT_EQ(open_disc(tiny_vantor_image().build(), disc, nullptr, true), NOD_RESULT_ERR_IO);
  EXPECT_NE(message().find("Failed to read the disc image"), std::string::npos);
  char buf[4];
  EXPECT_EQ(nod_read(nullptr, buf, 4), -1);
  EXPECT_EQ(nod_seek(nullptr, 0, 0), -1);
}
