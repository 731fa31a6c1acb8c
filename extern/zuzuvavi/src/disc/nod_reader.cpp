// Our disc-image reader (see zuzuvavi/nod.h for what it reads and what it refuses).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "zuzuvavi/nod.h"

namespace {

// Disc layout: the first block holds the ids, the platform magic words and the table locations.
constexpr size_t kBootSize = 0x440;
constexpr size_t kHeaderCopySize = 1024;
constexpr size_t kBi2Offset = 0x440;
constexpr size_t kBi2Size = 0x2000;
constexpr uint64_t kApploaderOffset = 0x2440;
constexpr uint32_t kApploaderMaxSize = 4u << 20;
constexpr uint32_t kVantorMagic = 0xC2339F3D;  // at 0x1C
constexpr uint32_t kPlimmMagic = 0x5D1C9EA3;   // at 0x18
constexpr size_t kExecutableOffsetField = 0x420;
constexpr size_t kFstOffsetField = 0x424;
constexpr size_t kFstSizeField = 0x428;
constexpr size_t kFstEntrySize = 12;
// Limits far above any real disc, so a garbled size field cannot make us allocate the image's size.
constexpr uint32_t kMaxFstSize = 32u << 20;
constexpr uint64_t kMaxExecutableSize = 64u << 20;
constexpr size_t kExecutableHeaderSize = 0x100;
constexpr int kExecutableSections = 18;
constexpr uint64_t kPlimmPartitionTable = 0x40000;
constexpr uint32_t kPlimmMaxPartitionsPerGroup = 64;

thread_local std::string t_error;

NodResult fail(NodResult result, std::string text) {
  t_error = std::move(text);
  return result;
}

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t be24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]); }

enum class Platform { unknown, vantor, plimm };

struct ContainerMagic {
  uint8_t bytes[4];
  const char* name;
};

// Compressed and packed containers start with their own magic; we read plain images only.
constexpr ContainerMagic kContainers[] = {
    {{'C', 'I', 'S', 'O'}, "CISO"}, {{'W', 'B', 'F', 'S'}, "WBFS"}, {{0x01, 0xC0, 0x0B, 0xB1}, "GCZ"},
    {{'W', 'I', 'A', 0x01}, "WIA"}, {{'R', 'V', 'Z', 0x01}, "RVZ"}, {{0xAE, 0x0F, 0x38, 0xA2}, "TGC"},
    {{'E', 'G', 'G', 'S'}, "NFS"},
};

// The data partition's tables of a Vantor disc, checked once when the disc opens.
struct VantorTables {
  uint64_t extent = 0;  // end of the furthest byte the tables reference
  NodResult fault = NOD_RESULT_OK;
  std::string fault_text;
  uint32_t executable_offset = 0;
  uint32_t executable_size = 0;
  uint32_t fst_offset = 0;
  std::vector<uint8_t> fst;
  uint32_t entry_count = 0;

  const uint8_t* entry(uint32_t index) const { return fst.data() + size_t(index) * kFstEntrySize; }
  const char* name(uint32_t index) const {
    return reinterpret_cast<const char*>(fst.data()) + size_t(entry_count) * kFstEntrySize +
           be24(entry(index) + 1);
  }
  bool is_directory(uint32_t index) const { return entry(index)[0] == 1; }
  void set_fault(NodResult result, std::string text) {
    if (fault == NOD_RESULT_OK) {
      fault = result;
      fault_text = std::move(text);
    }
  }
};

class DiscCore {
 public:
  explicit DiscCore(const NodDiscStream& s) : stream(s) {}
  ~DiscCore() {
    if (stream.close != nullptr) {
      stream.close(stream.user_data);
    }
  }
  DiscCore(const DiscCore&) = delete;
  DiscCore& operator=(const DiscCore&) = delete;

  // Reads until `length` bytes are in or the stream ends; never asks the stream past its own size.
  int64_t read_at(uint64_t offset, void* out, size_t length) {
    if (offset >= stream_size) {
      return 0;
    }
    length = static_cast<size_t>(std::min<uint64_t>(length, stream_size - offset));
    std::lock_guard lock(mutex);
    size_t done = 0;
    while (done < length) {
      int64_t got = stream.read_at(stream.user_data, offset + done, static_cast<uint8_t*>(out) + done, length - done);
      if (got < 0) {
        t_error = fmt::format("Failed to read the disc image at offset 0x{:X}", offset + done);
        return -1;
      }
      if (got == 0) {
        break;
      }
      if (static_cast<uint64_t>(got) > length - done) {
        t_error = "Disc image stream returned more bytes than asked";
        return -1;
      }
      done += static_cast<size_t>(got);
    }
    return static_cast<int64_t>(done);
  }

  bool read_exact(uint64_t offset, void* out, size_t length) {
    int64_t got = read_at(offset, out, length);
    if (got >= 0 && static_cast<size_t>(got) != length) {
      t_error = fmt::format("Disc image ended while reading 0x{:X} bytes at offset 0x{:X}", length, offset);
    }
    return got >= 0 && static_cast<size_t>(got) == length;
  }

  NodDiscStream stream;
  std::mutex mutex;
  uint64_t stream_size = 0;
  uint64_t logical_size = 0;
  Platform platform = Platform::unknown;
  std::array<uint8_t, kBootSize> boot{};
  std::shared_ptr<const VantorTables> tables;
};

// Size of the main executable from its section table: the end of its furthest section.
bool executable_extent(DiscCore& core, uint32_t offset, uint64_t& size, std::string& error) {
  uint8_t header[kExecutableHeaderSize];
  if (!core.read_exact(offset, header, sizeof header)) {
    error = fmt::format("Main executable header at 0x{:X} lies outside the image", offset);
    return false;
  }
  uint64_t end = kExecutableHeaderSize;
  for (int i = 0; i < kExecutableSections; ++i) {
    uint32_t file_offset = be32(header + 0x00 + i * 4);
    uint32_t length = be32(header + 0x90 + i * 4);
    if (file_offset != 0 && length != 0) {
      end = std::max<uint64_t>(end, uint64_t(file_offset) + length);
    }
  }
  if (end > kMaxExecutableSize) {
    error = fmt::format("Main executable claims 0x{:X} bytes, more than a disc can hold", end);
    return false;
  }
  size = end;
  return true;
}

std::shared_ptr<VantorTables> read_vantor_tables(DiscCore& core) {
  auto tables = std::make_shared<VantorTables>();
  const uint8_t* boot = core.boot.data();
  tables->extent = kBootSize;
  const std::string truncated = "Disc image is truncated";

  uint32_t exe_offset = be32(boot + kExecutableOffsetField);
  if (exe_offset != 0) {
    uint64_t size = 0;
    std::string error;
    if (uint64_t(exe_offset) + kExecutableHeaderSize > core.stream_size) {
      tables->extent = std::max<uint64_t>(tables->extent, uint64_t(exe_offset) + kExecutableHeaderSize);
      tables->set_fault(NOD_RESULT_ERR_FORMAT,
                        fmt::format("{}: the main executable at 0x{:X} lies past its end (0x{:X} bytes)", truncated,
                                    exe_offset, core.stream_size));
    } else if (!executable_extent(core, exe_offset, size, error)) {
      tables->set_fault(NOD_RESULT_ERR_FORMAT, error);
    } else {
      tables->executable_offset = exe_offset;
      tables->executable_size = static_cast<uint32_t>(size);
      uint64_t end = uint64_t(exe_offset) + size;
      tables->extent = std::max(tables->extent, end);
      if (end > core.stream_size) {
        tables->set_fault(NOD_RESULT_ERR_FORMAT,
                          fmt::format("{}: the main executable ends at 0x{:X}, past its end (0x{:X} bytes)",
                                      truncated, end, core.stream_size));
      }
    }
  }

  uint32_t fst_offset = be32(boot + kFstOffsetField);
  uint32_t fst_size = be32(boot + kFstSizeField);
  if (fst_size < kFstEntrySize) {
    tables->set_fault(NOD_RESULT_ERR_FORMAT, fmt::format("File table is too small ({} bytes)", fst_size));
    return tables;
  }
  if (fst_size > kMaxFstSize) {
    tables->set_fault(NOD_RESULT_ERR_FORMAT, fmt::format("File table is too large ({} bytes)", fst_size));
    return tables;
  }
  uint64_t fst_end = uint64_t(fst_offset) + fst_size;
  tables->extent = std::max(tables->extent, fst_end);
  if (fst_end > core.stream_size) {
    tables->set_fault(NOD_RESULT_ERR_FORMAT,
                      fmt::format("{}: the file table ends at 0x{:X}, past its end (0x{:X} bytes)", truncated,
                                  fst_end, core.stream_size));
    return tables;
  }
  tables->fst.resize(fst_size);
  if (!core.read_exact(fst_offset, tables->fst.data(), fst_size)) {
    tables->set_fault(NOD_RESULT_ERR_IO, t_error);
    tables->fst.clear();
    return tables;
  }
  tables->fst_offset = fst_offset;

  const uint8_t* root = tables->fst.data();
  uint32_t count = be32(root + 8);
  if (root[0] != 1) {
    tables->set_fault(NOD_RESULT_ERR_FORMAT, "File table root is not a directory");
    return tables;
  }
  if (count == 0 || count > fst_size / kFstEntrySize) {
    tables->set_fault(NOD_RESULT_ERR_FORMAT,
                      fmt::format("File table entry count {} does not fit its {} bytes", count, fst_size));
    return tables;
  }
  tables->entry_count = count;
  const size_t strings_offset = size_t(count) * kFstEntrySize;
  const size_t strings_size = fst_size - strings_offset;
  const uint8_t* strings = tables->fst.data() + strings_offset;

  // Directories must nest: each names the directory it lies in and ends inside it. This also rules out
  // tables that point back at themselves.
  struct Open {
    uint32_t index;
    uint32_t end;
  };
  std::vector<Open> open{{0, count}};
  for (uint32_t i = 1; i < count; ++i) {
    while (i >= open.back().end) {
      open.pop_back();
    }
    const uint8_t* e = tables->entry(i);
    uint32_t name_offset = be24(e + 1);
    if (name_offset >= strings_size || std::memchr(strings + name_offset, 0, strings_size - name_offset) == nullptr) {
      tables->set_fault(NOD_RESULT_ERR_FORMAT, fmt::format("File table entry {} has a name outside the table", i));
      return tables;
    }
    uint32_t a = be32(e + 4);
    uint32_t b = be32(e + 8);
    if (e[0] == 1) {
      if (a != open.back().index || b <= i || b > open.back().end) {
        tables->set_fault(NOD_RESULT_ERR_FORMAT,
                          fmt::format("File table directory {} is malformed (parent {}, end {})", i, a, b));
        return tables;
      }
      open.push_back({i, b});
    } else if (e[0] == 0) {
      uint64_t end = uint64_t(a) + b;
      tables->extent = std::max(tables->extent, end);
      if (end > core.stream_size) {
        tables->set_fault(NOD_RESULT_ERR_FORMAT,
                          fmt::format("{}: file {} ends at 0x{:X}, past its end (0x{:X} bytes)", truncated,
                                      reinterpret_cast<const char*>(strings + name_offset), end, core.stream_size));
      }
    } else {
      tables->set_fault(NOD_RESULT_ERR_FORMAT, fmt::format("File table entry {} has unknown kind {}", i, e[0]));
      return tables;
    }
  }
  return tables;
}

// End of the furthest partition the partition table lists; best effort, only to size the logical image.
uint64_t plimm_extent(DiscCore& core) {
  uint64_t extent = kBootSize;
  uint8_t groups[32];
  if (!core.read_exact(kPlimmPartitionTable, groups, sizeof groups)) {
    return extent;
  }
  for (int g = 0; g < 4; ++g) {
    uint32_t count = std::min(be32(groups + g * 8), kPlimmMaxPartitionsPerGroup);
    uint64_t table = uint64_t(be32(groups + g * 8 + 4)) << 2;
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t entry[8];
      if (!core.read_exact(table + i * 8, entry, sizeof entry)) {
        break;
      }
      uint64_t partition = uint64_t(be32(entry)) << 2;
      uint8_t data[8];
      if (!core.read_exact(partition + 0x2B8, data, sizeof data)) {
        continue;
      }
      uint64_t end = partition + (uint64_t(be32(data)) << 2) + (uint64_t(be32(data + 4)) << 2);
      extent = std::max(extent, end);
    }
  }
  return extent;
}

}  // namespace

// A disc, a partition of it, or one file; all share the disc's stream.
struct NodHandle {
  enum class Kind { disc, partition, file };

  Kind kind = Kind::disc;
  std::shared_ptr<DiscCore> core;
  uint64_t base = 0;
  uint64_t length = 0;
  uint64_t position = 0;
  bool strict = false;  // a short read inside the window is missing data, not the end
  std::shared_ptr<const VantorTables> tables;

  std::mutex meta_mutex;
  bool meta_loaded = false;
  NodResult meta_result = NOD_RESULT_OK;
  std::string meta_error;
  std::vector<uint8_t> bi2;
  std::vector<uint8_t> apploader;
  std::vector<uint8_t> executable;
};

namespace {

template <typename F>
auto guarded(NodResult on_failure, F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    t_error = "Out of memory while reading the disc image";
  } catch (const std::exception& e) {
    t_error = e.what();
  }
  return static_cast<decltype(body())>(on_failure);
}

NodResult load_meta(NodHandle& h) {
  std::lock_guard lock(h.meta_mutex);
  if (h.meta_loaded) {
    if (h.meta_result != NOD_RESULT_OK) {
      t_error = h.meta_error;
    }
    return h.meta_result;
  }
  h.meta_loaded = true;
  DiscCore& core = *h.core;
  const VantorTables& tables = *h.tables;
  auto finish = [&](NodResult result) {
    h.meta_result = result;
    h.meta_error = result == NOD_RESULT_OK ? std::string() : t_error;
    return result;
  };
  if (tables.executable_size == 0) {
    return finish(fail(NOD_RESULT_ERR_NOT_FOUND, "Disc has no main executable"));
  }
  h.executable.resize(tables.executable_size);
  if (!core.read_exact(tables.executable_offset, h.executable.data(), h.executable.size())) {
    h.executable.clear();
    return finish(NOD_RESULT_ERR_IO);
  }
  if (kBi2Offset + kBi2Size <= core.stream_size) {
    h.bi2.resize(kBi2Size);
    if (!core.read_exact(kBi2Offset, h.bi2.data(), h.bi2.size())) {
      h.bi2.clear();
    }
  }
  uint8_t loader[0x20];
  if (core.read_exact(kApploaderOffset, loader, sizeof loader)) {
    uint64_t size = sizeof loader + uint64_t(be32(loader + 0x14)) + be32(loader + 0x18);
    if (size <= kApploaderMaxSize && kApploaderOffset + size <= core.stream_size) {
      h.apploader.resize(size);
      if (!core.read_exact(kApploaderOffset, h.apploader.data(), h.apploader.size())) {
        h.apploader.clear();
      }
    }
  }
  return finish(NOD_RESULT_OK);
}

NodBlock block_of(const uint8_t* data, size_t length) {
  NodBlock block{};
  if (length != 0) {
    block.data = data;
    block.length = static_cast<uint32_t>(length);
  }
  return block;
}

}  // namespace

extern "C" {

NodResult nod_disc_open_stream(const NodDiscStream* stream, const NodDiscOptions* /*options*/, NodHandle** out_disc) {
  if (out_disc != nullptr) {
    *out_disc = nullptr;
  }
  if (stream == nullptr) {
    return fail(NOD_RESULT_ERR_INVALID_ARGUMENT, "Disc stream is null");
  }
  if (stream->read_at == nullptr || stream->stream_len == nullptr || out_disc == nullptr) {
    if (stream->close != nullptr) {
      stream->close(stream->user_data);
    }
    return fail(NOD_RESULT_ERR_INVALID_ARGUMENT, "Disc stream is incomplete");
  }
  std::shared_ptr<DiscCore> core;
  try {
    core = std::make_shared<DiscCore>(*stream);
  } catch (...) {
    if (stream->close != nullptr) {
      stream->close(stream->user_data);
    }
    return fail(NOD_RESULT_ERR_IO, "Out of memory while opening the disc image");
  }
  return guarded(NOD_RESULT_ERR_IO, [&]() -> NodResult {
    int64_t size = core->stream.stream_len(core->stream.user_data);
    if (size < 0) {
      return fail(NOD_RESULT_ERR_IO, "Failed to read the size of the disc image");
    }
    core->stream_size = static_cast<uint64_t>(size);
    if (core->stream_size < kBootSize) {
      return fail(NOD_RESULT_ERR_FORMAT,
                  fmt::format("Image is too small to be a disc image ({} bytes)", core->stream_size));
    }
    if (!core->read_exact(0, core->boot.data(), kBootSize)) {
      return NOD_RESULT_ERR_IO;
    }
    const uint8_t* boot = core->boot.data();
    for (const auto& container : kContainers) {
      if (std::memcmp(boot, container.bytes, 4) == 0) {
        return fail(NOD_RESULT_ERR_FORMAT,
                    fmt::format("Unsupported image format: compressed {} container; only plain disc images can be "
                                "read",
                                container.name));
      }
    }
    core->logical_size = core->stream_size;
    if (be32(boot + 0x1C) == kVantorMagic) {
      core->platform = Platform::vantor;
      core->tables = read_vantor_tables(*core);
      core->logical_size = std::max(core->logical_size, core->tables->extent);
    } else if (be32(boot + 0x18) == kPlimmMagic) {
      core->platform = Platform::plimm;
      core->logical_size = std::max(core->logical_size, plimm_extent(*core));
    }
    auto handle = std::make_unique<NodHandle>();
    handle->kind = NodHandle::Kind::disc;
    handle->core = core;
    handle->length = core->logical_size;
    *out_disc = handle.release();
    return NOD_RESULT_OK;
  });
}

NodResult nod_disc_header(NodHandle* disc, void* out_header) {
  if (disc == nullptr || out_header == nullptr) {
    return fail(NOD_RESULT_ERR_INVALID_ARGUMENT, "Disc handle or header buffer is null");
  }
  std::memcpy(out_header, disc->core->boot.data(), kHeaderCopySize);
  return NOD_RESULT_OK;
}

int64_t nod_disc_size(NodHandle* disc) {
  if (disc == nullptr) {
    t_error = "Disc handle is null";
    return -1;
  }
  return static_cast<int64_t>(std::min<uint64_t>(disc->core->logical_size, std::numeric_limits<int64_t>::max()));
}

NodResult nod_disc_open_partition_kind(NodHandle* disc, uint32_t kind, const NodPartitionOptions* /*options*/,
                                       NodHandle** out_partition) {
  if (out_partition != nullptr) {
    *out_partition = nullptr;
  }
  if (disc == nullptr || out_partition == nullptr || disc->kind != NodHandle::Kind::disc) {
    return fail(NOD_RESULT_ERR_INVALID_ARGUMENT, "Disc handle is null or not a disc");
  }
  return guarded(NOD_RESULT_ERR_IO, [&]() -> NodResult {
    DiscCore& core = *disc->core;
    if (core.platform == Platform::plimm) {
      return fail(NOD_RESULT_ERR_UNSUPPORTED,
                  "Plimm partitions are encrypted and cannot be opened: no keys ship with the program");
    }
    if (core.platform != Platform::vantor) {
      return fail(NOD_RESULT_ERR_FORMAT, "Disc header carries no known platform magic");
    }
    if (kind != NOD_PARTITION_KIND_DATA) {
      return fail(NOD_RESULT_ERR_NOT_FOUND, fmt::format("A Vantor disc has no partition of kind {}", kind));
    }
    if (core.tables->fault != NOD_RESULT_OK) {
      return fail(core.tables->fault, core.tables->fault_text);
    }
    auto handle = std::make_unique<NodHandle>();
    handle->kind = NodHandle::Kind::partition;
    handle->core = disc->core;
    handle->length = core.logical_size;
    handle->tables = core.tables;
    *out_partition = handle.release();
    return NOD_RESULT_OK;
  });
}

NodResult nod_partition_iterate_fst(NodHandle* partition, NodFstCallback callback, void* user_data) {
  if (partition == nullptr || callback == nullptr || partition->kind != NodHandle::Kind::partition) {
    return fail(NOD_RESULT_ERR_INVALID_ARGUMENT, "Partition handle or callback is null");
  }
  const VantorTables& tables = *partition->tables;
  uint32_t i = 1;
  while (i < tables.entry_count) {
    const uint8_t* e = tables.entry(i);
    uint32_t kind = tables.is_directory(i) ? NOD_NODE_KIND_DIRECTORY : NOD_NODE_KIND_FILE;
    uint32_t next = callback(i, kind, tables.name(i), be32(e + 8), user_data);
    // Always move forward, whatever the callback answers.
    i = next > i ? next : i + 1;
  }
  return NOD_RESULT_OK;
}

NodResult nod_partition_open_file(NodHandle* partition, uint32_t index, NodHandle** out_file) {
  if (out_file != nullptr) {
    *out_file = nullptr;
  }
  if (partition == nullptr || out_file == nullptr || partition->kind != NodHandle::Kind::partition) {
    return fail(NOD_RESULT_ERR_INVALID_ARGUMENT, "Partition handle is null");
  }
  const VantorTables& tables = *partition->tables;
  if (index == 0 || index >= tables.entry_count) {
    return fail(NOD_RESULT_ERR_NOT_FOUND, fmt::format("File table has no file {}", index));
  }
  if (tables.is_directory(index)) {
    return fail(NOD_RESULT_ERR_INVALID_ARGUMENT, fmt::format("File table entry {} is a directory", index));
  }
  return guarded(NOD_RESULT_ERR_IO, [&]() -> NodResult {
    const uint8_t* e = tables.entry(index);
    auto handle = std::make_unique<NodHandle>();
    handle->kind = NodHandle::Kind::file;
    handle->core = partition->core;
    handle->base = be32(e + 4);
    handle->length = be32(e + 8);
    handle->strict = true;
    *out_file = handle.release();
    return NOD_RESULT_OK;
  });
}

NodResult nod_partition_meta(NodHandle* partition, NodPartitionMeta* out_meta) {
  if (partition == nullptr || out_meta == nullptr || partition->kind != NodHandle::Kind::partition) {
    return fail(NOD_RESULT_ERR_INVALID_ARGUMENT, "Partition handle or record is null");
  }
  return guarded(NOD_RESULT_ERR_IO, [&]() -> NodResult {
    NodResult result = load_meta(*partition);
    if (result != NOD_RESULT_OK) {
      return result;
    }
    NodPartitionMeta meta{};
    meta.boot = block_of(partition->core->boot.data(), kBootSize);
    meta.bi2 = block_of(partition->bi2.data(), partition->bi2.size());
    meta.apploader = block_of(partition->apploader.data(), partition->apploader.size());
    meta.executable = block_of(partition->executable.data(), partition->executable.size());
    meta.fst = block_of(partition->tables->fst.data(), partition->tables->fst.size());
    *out_meta = meta;
    return NOD_RESULT_OK;
  });
}

int64_t nod_read(NodHandle* handle, void* out, size_t length) {
  if (handle == nullptr || (out == nullptr && length != 0)) {
    t_error = "Read with a null handle or buffer";
    return -1;
  }
  if (length == 0 || handle->position >= handle->length) {
    return 0;
  }
  uint64_t want = std::min<uint64_t>({length, handle->length - handle->position,
                                      static_cast<uint64_t>(std::numeric_limits<int64_t>::max())});
  int64_t got = handle->core->read_at(handle->base + handle->position, out, static_cast<size_t>(want));
  if (got < 0) {
    return -1;
  }
  if (handle->strict && static_cast<uint64_t>(got) < want) {
    t_error = fmt::format("Disc image ends inside file data at offset 0x{:X}", handle->base + handle->position + got);
    return -1;
  }
  handle->position += static_cast<uint64_t>(got);
  return got;
}

int64_t nod_seek(NodHandle* handle, int64_t offset, int32_t whence) {
  if (handle == nullptr) {
    t_error = "Seek with a null handle";
    return -1;
  }
  int64_t origin = 0;
  if (whence == 1) {
    origin = static_cast<int64_t>(handle->position);
  } else if (whence == 2) {
    origin = static_cast<int64_t>(handle->length);
  } else if (whence != 0) {
    t_error = fmt::format("Seek with unknown origin {}", whence);
    return -1;
  }
  if ((offset < 0 && origin + offset < 0) ||
      (offset > 0 && origin > std::numeric_limits<int64_t>::max() - offset)) {
    t_error = "Seek outside the file";
    return -1;
  }
  handle->position = static_cast<uint64_t>(origin + offset);
  return origin + offset;
}

void nod_free(NodHandle* handle) { delete handle; }

const char* nod_error_message(void) { return t_error.empty() ? nullptr : t_error.c_str(); }

}  // extern "C"

static_assert(sizeof(NodPartitionMeta) == 144, "partition record is 144 bytes");
static_assert(offsetof(NodPartitionMeta, executable) == 48, "main executable pointer at byte 48");
static_assert(offsetof(NodPartitionMeta, executable) + offsetof(NodBlock, length) == 56,
              "main executable length at byte 56");
