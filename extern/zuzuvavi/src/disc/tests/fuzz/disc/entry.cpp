// libFuzzer entry point: the disc reader over an image in memory (header, file table, partition blocks and
// file reads) and the inspection and verification of that image.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "zuzuvavi/disc.hpp"
#include "zuzuvavi/nod.h"

namespace disc_fuzz {

struct Image {
  const uint8_t* data;
  size_t size;
};

int64_t read_at(void* user, uint64_t offset, void* out, size_t length) {
  const auto* image = static_cast<const Image*>(user);
  if (offset >= image->size) {
    return 0;
  }
  const size_t n = std::min<size_t>(length, image->size - offset);
  std::memcpy(out, image->data + offset, n);
  return static_cast<int64_t>(n);
}

int64_t stream_len(void* user) { return static_cast<int64_t>(static_cast<const Image*>(user)->size); }

void close_image(void* user) { delete static_cast<Image*>(user); }

struct Walk {
  std::vector<uint32_t> files;
};

uint32_t visit(uint32_t index, uint32_t kind, const char* name, uint32_t, void* user) {
  auto* walk = static_cast<Walk*>(user);
  (void)std::strlen(name);
  if (kind == NOD_NODE_KIND_FILE && walk->files.size() < 16) {
    walk->files.push_back(index);
  }
  return index + 1;
}

void read_disc(const uint8_t* data, size_t size) {
  NodDiscStream stream{new Image{data, size}, &read_at, &stream_len, &close_image};
  NodDiscOptions options{};
  NodHandle* disc = nullptr;
  if (nod_disc_open_stream(&stream, &options, &disc) != NOD_RESULT_OK) {
    return;
  }
  std::array<uint8_t, 1024> header{};
  nod_disc_header(disc, header.data());
  nod_disc_size(disc);
  std::array<uint8_t, 4096> buffer{};
  nod_read(disc, buffer.data(), buffer.size());
  NodPartitionOptions partition_options{};
  NodHandle* partition = nullptr;
  if (nod_disc_open_partition_kind(disc, NOD_PARTITION_KIND_DATA, &partition_options, &partition) == NOD_RESULT_OK) {
    NodPartitionMeta meta{};
    if (nod_partition_meta(partition, &meta) == NOD_RESULT_OK) {
      for (const NodBlock& block : {meta.boot, meta.bi2, meta.apploader, meta.executable, meta.fst}) {
        if (block.data != nullptr && block.length != 0) {
          volatile uint8_t last = block.data[block.length - 1];
          (void)last;
        }
      }
    }
    Walk walk;
    nod_partition_iterate_fst(partition, &visit, &walk);
    for (uint32_t index : walk.files) {
      NodHandle* file = nullptr;
      if (nod_partition_open_file(partition, index, &file) == NOD_RESULT_OK) {
        nod_seek(file, 1, SEEK_SET);
        nod_read(file, buffer.data(), buffer.size());
        nod_seek(file, -1, SEEK_END);
        nod_read(file, buffer.data(), buffer.size());
        nod_free(file);
      }
    }
    nod_partition_iterate_fst(partition, &visit, &walk);
    nod_free(partition);
  }
  nod_free(disc);
}

constexpr std::array<std::string_view, 1> kRecognized{"KQ4E77"};
constexpr std::array<zuzuvavi::disc::AcceptedDisc, 1> kAccepted{{{"KQ4E77", 0, 0, {1, 2}}}};

void check_image(const uint8_t* data, size_t size) {
  const zuzuvavi::disc::Catalog catalog{kAccepted, kRecognized};
  const auto api = zuzuvavi::disc::detail::default_nod_api();
  // The reader closes the stream. fmemopen refuses an empty buffer: an empty image is an empty temporary file.
  for (int pass = 0; pass < 2; ++pass) {
    std::FILE* stream = size != 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : std::tmpfile();
    if (stream == nullptr) {
      return;
    }
    if (pass == 0) {
      zuzuvavi::disc::detail::inspect_stream(stream, catalog, api);
    } else {
      zuzuvavi::disc::Progress progress;
      zuzuvavi::disc::detail::verify_stream(stream, catalog, api, &progress);
    }
  }
}

}  // namespace disc_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) {
    return 0;
  }
  disc_fuzz::read_disc(data, size);
  disc_fuzz::check_image(data, size);
  return 0;
}
