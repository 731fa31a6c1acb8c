// Disc inspection and verification over the disc reader.
#include <cstring>
#include <memory>
#include <new>

#include <fmt/format.h>
#include <xxhash.h>

#include "zuzuvavi/disc.hpp"
#include "zuzuvavi/nod.h"

namespace zuzuvavi::disc {
namespace {

constexpr size_t kHeaderSize = 1024;
constexpr size_t kReadSize = 1u << 20;
constexpr uint32_t kVantorMagic = 0xC2339F3D;
constexpr uint32_t kPlimmMagic = 0x5D1C9EA3;

uint32_t be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The user data handed to the reader; releasing it closes the stream exactly once.
struct DiscStream {
  std::optional<io::File> file;
  std::FILE* stream = nullptr;

  ~DiscStream() {
    if (!file && stream != nullptr) {
      std::fclose(stream);
    }
  }
};

int64_t stream_read_at(void* user, uint64_t offset, void* buffer, size_t length) {
  if (length == 0) {
    return 0;
  }
  auto* disc = static_cast<DiscStream*>(user);
  if (static_cast<int64_t>(offset) < 0 || disc == nullptr || buffer == nullptr || disc->stream == nullptr) {
    return -1;
  }
  if (fseeko(disc->stream, static_cast<off_t>(offset), SEEK_SET) != 0) {
    return -1;
  }
  clearerr(disc->stream);
  size_t got = std::fread(buffer, 1, length, disc->stream);
  if (got != 0) {
    return static_cast<int64_t>(got);
  }
  return std::feof(disc->stream) != 0 ? 0 : -1;
}

int64_t stream_length(void* user) {
  auto* disc = static_cast<DiscStream*>(user);
  if (disc == nullptr || disc->stream == nullptr) {
    return -1;
  }
  off_t position = ftello(disc->stream);
  if (fseeko(disc->stream, 0, SEEK_END) != 0) {
    return -1;
  }
  off_t end = ftello(disc->stream);
  fseeko(disc->stream, position < 0 ? 0 : position, SEEK_SET);
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

void stream_close(void* user) { delete static_cast<DiscStream*>(user); }

// The reader's handle and the result being built; releasing it frees the handle.
struct OpenedDisc {
  const detail::NodApi& api;
  NodHandle* handle = nullptr;
  Result result;

  explicit OpenedDisc(const detail::NodApi& a) : api(a) {}
  ~OpenedDisc() {
    if (handle != nullptr) {
      api.free(handle);
    }
  }
  OpenedDisc(const OpenedDisc&) = delete;
  OpenedDisc& operator=(const OpenedDisc&) = delete;
};

std::string nod_message(const detail::NodApi& api, const char* fallback) {
  const char* text = api.error_message != nullptr ? api.error_message() : nullptr;
  return (text != nullptr && text[0] != '\0') ? std::string(text) : std::string(fallback);
}

Result open_error(const std::string& error) {
  Result result;
  result.status = Status::IoError;
  result.message = error.empty() ? "Failed to open disc image" : error;
  return result;
}

Result canceled_result() {
  Result result;
  result.status = Status::Canceled;
  return result;
}

std::optional<size_t> find_accepted_disc(const Catalog& catalog, const Metadata& meta) {
  for (size_t i = 0; i < catalog.accepted.size(); ++i) {
    const AcceptedDisc& row = catalog.accepted[i];
    if (row.gameId == meta.gameId && row.discNumber == meta.discNumber && row.discVersion == meta.discVersion) {
      return i;
    }
  }
  return std::nullopt;
}

bool is_recognized_game(const Catalog& catalog, std::string_view gameId) {
  for (const AcceptedDisc& row : catalog.accepted) {
    if (row.gameId == gameId) {
      return true;
    }
  }
  for (std::string_view id : catalog.recognized) {
    if (id == gameId) {
      return true;
    }
  }
  return false;
}

// Hands `stream` to the reader (which owns it from then on) and fills the result from the header.
void open_and_inspect(OpenedDisc& opened, DiscStream* stream, const Catalog& catalog) {
  Result& result = opened.result;
  result = Result{};
  if (stream == nullptr || stream->stream == nullptr) {
    delete stream;
    result.status = Status::IoError;
    result.message = "Disc stream is null";
    return;
  }
  NodDiscStream record{stream, stream_read_at, stream_length, stream_close};
  int32_t code = opened.api.open_stream(&record, nullptr, &opened.handle);
  if (code != 0) {
    result.status = detail::status_from_nod_result(code);
    result.message = nod_message(opened.api, "Failed to open disc image");
    return;
  }
  if (opened.handle == nullptr) {
    result.status = Status::InternalError;
    result.message = nod_message(opened.api, "Failed to open disc image");
    return;
  }
  int64_t size = opened.api.size(opened.handle);
  result.metadata.size = size < 0 ? 0 : static_cast<uint64_t>(size);
  uint8_t header[kHeaderSize] = {};
  code = opened.api.header(opened.handle, header);
  if (code != 0) {
    result.status = detail::status_from_nod_result(code);
    result.message = nod_message(opened.api, "Failed to read disc header");
    return;
  }
  Metadata& meta = result.metadata;
  meta.gameId.assign(reinterpret_cast<const char*>(header), 6);
  const char* title = reinterpret_cast<const char*>(header + 0x20);
  meta.title.assign(title, strnlen(title, 0x40));
  if (be32(header + 0x1C) == kVantorMagic) {
    meta.platform = Platform::Vantor;
  } else if (be32(header + 0x18) == kPlimmMagic) {
    meta.platform = Platform::Plimm;
  }
  meta.discNumber = header[6];
  meta.discVersion = header[7];
  if (meta.platform == Platform::Unknown) {
    result.status = Status::NotADisc;
    result.message = "Disc header contains no recognized platform magic";
    return;
  }
  result.acceptedIndex = find_accepted_disc(catalog, meta);
  if (result.acceptedIndex) {
    result.status = Status::Accepted;
    return;
  }
  result.status = is_recognized_game(catalog, meta.gameId) ? Status::UnsupportedDisc : Status::UnknownGame;
}

struct HashState {
  XXH3_state_t* state = XXH3_createState();
  ~HashState() {
    if (state != nullptr) {
      XXH3_freeState(state);
    }
  }
};

Result verify_owned_stream(DiscStream* stream, const Catalog& catalog, const detail::NodApi& api, Progress* progress) {
  if (progress != nullptr) {
    progress->processedBytes.store(0);
    progress->totalBytes.store(0);
    if (progress->cancelRequested.load()) {
      delete stream;
      return canceled_result();
    }
  }
  OpenedDisc opened(api);
  open_and_inspect(opened, stream, catalog);
  Result& result = opened.result;
  if (result.status != Status::Accepted) {
    return std::move(result);
  }
  if (progress != nullptr) {
    progress->totalBytes.store(result.metadata.size);
  }
  HashState hash;
  if (hash.state == nullptr || XXH3_128bits_reset(hash.state) == XXH_ERROR) {
    result.status = Status::InternalError;
    result.message = "Failed to initialize XXH3-128 state";
    return std::move(result);
  }
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kReadSize]);
  if (!buffer) {
    result.status = Status::InternalError;
    result.message = "Failed to allocate disc verification buffer";
    return std::move(result);
  }
  uint64_t total = 0;
  while (true) {
    if (progress != nullptr && progress->cancelRequested.load()) {
      result.status = Status::Canceled;
      return std::move(result);
    }
    int64_t got = api.read(opened.handle, buffer.get(), kReadSize);
    if (got < 0) {
      result.status = Status::IoError;
      result.message = nod_message(api, "Failed while reading disc image");
      return std::move(result);
    }
    if (static_cast<uint64_t>(got) > kReadSize) {
      result.status = Status::InternalError;
      result.message = "Disc backend returned an oversized read";
      return std::move(result);
    }
    if (got == 0) {
      break;
    }
    if (XXH3_128bits_update(hash.state, buffer.get(), static_cast<size_t>(got)) == XXH_ERROR) {
      result.status = Status::InternalError;
      result.message = "Failed to update XXH3-128 state";
      return std::move(result);
    }
    total += static_cast<uint64_t>(got);
    if (progress != nullptr) {
      progress->processedBytes.store(total);
    }
  }
  if (total != result.metadata.size) {
    result.status = Status::IoError;
    result.message = "Disc image ended before its reported logical size";
    return std::move(result);
  }
  XXH128_hash_t digest = XXH3_128bits_digest(hash.state);
  const Digest& expected = catalog.accepted[*result.acceptedIndex].digest;
  if (expected.empty()) {
    // Without a reference we can say nothing about the image; never call it verified or mismatched.
    result.status = Status::NoReferenceDigest;
    result.message = fmt::format("No reference digest for this disc (its XXH3-128 is {:016x}{:016x})",
                                 digest.high64, digest.low64);
    return std::move(result);
  }
  XXH128_hash_t reference{expected.low64, expected.high64};
  result.status = XXH128_isEqual(digest, reference) ? Status::Accepted : Status::HashMismatch;
  return std::move(result);
}

DiscStream* wrap_file(io::File&& file) {
  auto* stream = new DiscStream();
  stream->stream = file.stream;
  stream->file.emplace(std::move(file));
  return stream;
}

DiscStream* wrap_stream(std::FILE* raw) {
  if (raw == nullptr) {
    return nullptr;
  }
  auto* stream = new DiscStream();
  stream->stream = raw;
  return stream;
}

}  // namespace

namespace detail {

NodApi default_nod_api() {
  return NodApi{nod_disc_open_stream, nod_free, nod_read, nod_disc_header, nod_disc_size, nod_error_message};
}

Status status_from_nod_result(int32_t result) {
  switch (result) {
    case 1: return Status::IoError;
    case 2: return Status::NotADisc;
    default: return Status::InternalError;
  }
}

Result inspect_stream(std::FILE* stream, Catalog catalog, const NodApi& api) {
  OpenedDisc opened(api);
  open_and_inspect(opened, wrap_stream(stream), catalog);
  return std::move(opened.result);
}

Result inspect_file(io::File file, Catalog catalog, const NodApi& api) {
  OpenedDisc opened(api);
  open_and_inspect(opened, file.is_open() ? wrap_file(std::move(file)) : nullptr, catalog);
  return std::move(opened.result);
}

Result verify_stream(std::FILE* stream, Catalog catalog, const NodApi& api, Progress* progress) {
  return verify_owned_stream(wrap_stream(stream), catalog, api, progress);
}

Result verify_file(io::File file, Catalog catalog, const NodApi& api, Progress* progress) {
  return verify_owned_stream(file.is_open() ? wrap_file(std::move(file)) : nullptr, catalog, api, progress);
}

}  // namespace detail

Result inspect(std::string_view path, Catalog catalog) {
  io::OpenResult opened = io::open(path, io::File::Mode::read);
  if (opened.status != io::Status::ok) {
    return open_error(opened.error);
  }
  return detail::inspect_file(std::move(opened.file), catalog, detail::default_nod_api());
}

Result verify(std::string_view path, Catalog catalog, Progress* progress) {
  if (progress != nullptr) {
    progress->processedBytes.store(0);
    progress->totalBytes.store(0);
    if (progress->cancelRequested.load()) {
      return canceled_result();
    }
  }
  io::OpenResult opened = io::open(path, io::File::Mode::read);
  if (opened.status != io::Status::ok) {
    return open_error(opened.error);
  }
  return detail::verify_file(std::move(opened.file), catalog, detail::default_nod_api(), progress);
}

}  // namespace zuzuvavi::disc
