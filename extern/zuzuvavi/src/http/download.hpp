#pragma once
// Resumable downloads: what is on disk, which headers ask for the rest, and whether an answer may be
// appended to the partial file. A small JSON file beside the destination records what it belongs to.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zuzuvavi/http.hpp"

namespace zuzuvavi::detail {
struct TaskSignals;
}

namespace zuzuvavi::http::detail {

struct DownloadPlan {
  std::filesystem::path destination;
  std::filesystem::path metadata_path;
  std::string url;
  std::string validator_header;
  std::string validator_value;
  std::optional<uint64_t> expected_size;
  uint64_t existing_size = 0;
  bool eligible = false;
  bool can_resume = false;
  std::string error;
};

struct DownloadDecision {
  // keep_partial: the resume was answered with an error status; the partial file and its record stay.
  enum class Kind : int32_t {
    not_download = 0,
    write_fresh = 1,
    append = 2,
    already_complete = 3,
    reject = 4,
    keep_partial = 5,
  };
  Kind kind = Kind::not_download;
  std::optional<uint64_t> size;
  std::string message;
};

struct ContentRange {
  std::optional<uint64_t> first;
  std::optional<uint64_t> last;
  std::optional<uint64_t> complete_length;
};

std::filesystem::path resume_metadata_path(const std::filesystem::path& destination);
DownloadPlan prepare_download(const Request& request);
std::vector<Header> request_headers(const Request& request, const DownloadPlan& plan, bool resume);
DownloadDecision evaluate_download_response(const DownloadPlan& plan, const Response& response, bool resume);
void set_download_progress(zuzuvavi::detail::TaskSignals& signals, const DownloadPlan& plan,
                           const DownloadDecision& decision);
void finish_download(const DownloadPlan& plan);

bool write_metadata(const DownloadPlan& plan, std::string_view header, std::string_view value,
                    std::optional<uint64_t> size, std::string& error);
bool remove_metadata(const DownloadPlan& plan, std::string& error);
// The strong ETag, else the Last-Modified value, as a header name and value; both empty when neither.
std::pair<std::string, std::string> response_validator(const Response& response);

// Header helpers; names compare ignoring ASCII case.
bool header_is(const std::vector<Header>& headers, std::string_view name, std::string_view value);
std::optional<std::string> header_value(const std::vector<Header>& headers, std::string_view name);
std::optional<uint64_t> content_length(const std::vector<Header>& headers);
bool identity_encoded(const std::vector<Header>& headers);
bool strong_etag(std::string_view value);
std::optional<uint64_t> parse_unsigned(std::string_view text);
// Empty when the text is not a valid byte range.
std::optional<ContentRange> parse_content_range(std::string_view text);

}  // namespace zuzuvavi::http::detail

namespace zuzuvavi::detail::headers {
std::string_view trim(std::string_view text);
}
