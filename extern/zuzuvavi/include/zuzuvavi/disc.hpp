#pragma once
// Inspection and verification of a user's disc image against a catalog of accepted releases.
// Nothing here throws for a bad image: every outcome is a Result with a status and, for failures, a message.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zuzuvavi/io.hpp"

struct NodHandle;
struct NodDiscStream;
struct NodDiscOptions;

namespace zuzuvavi::disc {

enum class Status : uint32_t {
  Accepted = 0,
  IoError = 1,
  NotADisc = 2,
  UnknownGame = 3,
  UnsupportedDisc = 4,
  Canceled = 5,
  HashMismatch = 6,
  InternalError = 7,
  // Hashed, but the catalog row carries no reference digest to compare with.
  NoReferenceDigest = 8,
};

enum class Platform : uint32_t { Unknown = 0, Vantor = 1, Plimm = 2 };

struct Metadata {
  std::string gameId;  // exactly the first six header bytes; empty only when no header was read
  std::string title;
  Platform platform = Platform::Unknown;
  uint8_t discNumber = 0;
  uint8_t discVersion = 0;
  uint64_t size = 0;  // logical disc size
};

struct Result {
  Status status = Status::InternalError;
  Metadata metadata;
  std::optional<size_t> acceptedIndex;
  std::string message;
};

// An XXH3-128 value, low half first. All zero means "no reference digest".
struct Digest {
  uint64_t low64 = 0;
  uint64_t high64 = 0;
  bool empty() const { return low64 == 0 && high64 == 0; }
  bool operator==(const Digest&) const = default;
};

struct AcceptedDisc {
  std::string_view gameId;
  uint8_t discNumber = 0;
  uint8_t discVersion = 0;
  Digest digest;
};

struct Catalog {
  std::span<const AcceptedDisc> accepted;
  std::span<const std::string_view> recognized;
};

// Shared with an observer: the verifier stores the counters and reads the flag, the observer the reverse.
struct Progress {
  std::atomic<uint64_t> processedBytes{0};
  std::atomic<uint64_t> totalBytes{0};
  std::atomic<bool> cancelRequested{false};
};

// Reads only the header.
Result inspect(std::string_view path, Catalog catalog);
// Reads the whole logical image and compares its XXH3-128 digest with the matched row's.
Result verify(std::string_view path, Catalog catalog, Progress* progress);

namespace detail {

// The disc-reader calls this code uses; tests and other readers can stand in.
struct NodApi {
  int32_t (*open_stream)(const NodDiscStream* stream, const NodDiscOptions* options, NodHandle** out);
  void (*free)(NodHandle* handle);
  int64_t (*read)(NodHandle* handle, void* out, size_t length);
  int32_t (*header)(NodHandle* handle, void* out_header);
  int64_t (*size)(NodHandle* handle);
  const char* (*error_message)();
};

NodApi default_nod_api();

Result inspect_stream(std::FILE* stream, Catalog catalog, const NodApi& api);
Result inspect_file(io::File file, Catalog catalog, const NodApi& api);
Result verify_stream(std::FILE* stream, Catalog catalog, const NodApi& api, Progress* progress);
Result verify_file(io::File file, Catalog catalog, const NodApi& api, Progress* progress);
Status status_from_nod_result(int32_t result);

}  // namespace detail

}  // namespace zuzuvavi::disc
