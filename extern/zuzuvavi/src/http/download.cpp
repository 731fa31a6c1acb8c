#include "download.hpp"

#include <nlohmann/json.hpp>

#include <system_error>

#include "zuzuvavi/io.hpp"
#include "zuzuvavi/task.hpp"

namespace zuzuvavi::detail::headers {

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace zuzuvavi::detail::headers

namespace zuzuvavi::http::detail {
namespace {

using zuzuvavi::detail::headers::trim;
using Kind = DownloadDecision::Kind;
namespace fs = std::filesystem;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

DownloadDecision decide(Kind kind, std::optional<uint64_t> size = std::nullopt, std::string message = {}) {
  return DownloadDecision{kind, size, std::move(message)};
}

DownloadDecision reject(std::string message) { return decide(Kind::reject, std::nullopt, std::move(message)); }

std::optional<std::string> read_text(const fs::path& path) {
  auto opened = zuzuvavi::io::open(zuzuvavi::io::fs_path_to_string(path), zuzuvavi::io::File::Mode::read);
  if (opened.status != zuzuvavi::io::Status::ok) {
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    uint64_t n = opened.file.read(buffer, sizeof buffer);
    text.append(buffer, n);
    if (n < sizeof buffer) {
      break;
    }
  }
  if (!opened.file.error.empty()) {
    return std::nullopt;
  }
  return text;
}

// A string member, its default when absent; empty when the member has another type.
std::optional<std::string> string_member(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) {
    return std::string();
  }
  if (!it->is_string()) {
    return std::nullopt;
  }
  return it->get<std::string>();
}

bool read_metadata(DownloadPlan& plan) {
  auto text = read_text(plan.metadata_path);
  if (!text) {
    return false;
  }
  auto root = nlohmann::json::parse(*text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    return false;
  }
  auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<int64_t>() != 1) {
    return false;
  }
  auto url = string_member(root, "url");
  auto encoding = string_member(root, "encoding");
  if (!url || *url != plan.url || !encoding || *encoding != "identity") {
    return false;
  }
  auto validator = root.find("validator");
  if (validator == root.end() || !validator->is_object()) {
    return false;
  }
  auto type = string_member(*validator, "type");
  auto value = string_member(*validator, "value");
  if (!type || !value || value->empty()) {
    return false;
  }
  if (*type == "etag") {
    if (!strong_etag(*value)) {
      return false;
    }
    plan.validator_header = "ETag";
  } else if (*type == "last-modified") {
    plan.validator_header = "Last-Modified";
  } else {
    return false;
  }
  plan.validator_value = *value;
  auto expected = root.find("expectedSize");
  if (expected != root.end() && expected->is_number_unsigned()) {
    plan.expected_size = expected->get<uint64_t>();
    return *plan.expected_size >= plan.existing_size;
  }
  return true;
}

bool eligible_request(const Request& request) {
  if (request.output_path.empty() || request.method != Method::Get) {
    return false;
  }
  if (header_value(request.headers, "Range") || header_value(request.headers, "If-Range")) {
    return false;
  }
  return !header_value(request.headers, "Accept-Encoding") || header_is(request.headers, "Accept-Encoding", "identity");
}

// A validator header present with another value than the one recorded.
bool validator_changed(const DownloadPlan& plan, const Response& response) {
  auto value = header_value(response.headers, plan.validator_header);
  return value && trim(*value) != plan.validator_value;
}

}  // namespace

bool header_is(const std::vector<Header>& headers, std::string_view name, std::string_view value) {
  for (const auto& header : headers) {
    if (iequals(header.name, name)) {
      return value.empty() || iequals(trim(header.value), value);
    }
  }
  return false;
}

std::optional<std::string> header_value(const std::vector<Header>& headers, std::string_view name) {
  for (const auto& header : headers) {
    if (iequals(header.name, name)) {
      return header.value;
    }
  }
  return std::nullopt;
}

std::optional<uint64_t> parse_unsigned(std::string_view text) {
  text = trim(text);
  if (text.empty()) {
    return std::nullopt;
  }
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  return value;
}

std::optional<uint64_t> content_length(const std::vector<Header>& headers) {
  auto value = header_value(headers, "Content-Length");
  return value ? parse_unsigned(*value) : std::nullopt;
}

bool identity_encoded(const std::vector<Header>& headers) {
  auto value = header_value(headers, "Content-Encoding");
  return !value || iequals(trim(*value), "identity");
}

bool strong_etag(std::string_view value) {
  value = trim(value);
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

std::optional<ContentRange> parse_content_range(std::string_view text) {
  text = trim(text);
  if (text.size() < 6 || !iequals(text.substr(0, 5), "bytes") || text[5] != ' ') {
    return std::nullopt;
  }
  std::string_view rest = text.substr(6);
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash == 0) {
    return std::nullopt;
  }
  ContentRange range;
  std::string_view complete = rest.substr(slash + 1);
  if (complete != "*") {
    range.complete_length = parse_unsigned(complete);
    if (!range.complete_length) {
      return std::nullopt;
    }
  }
  std::string_view span = rest.substr(0, slash);
  if (span == "*") {
    return range;
  }
  size_t dash = span.find('-');
  if (dash == std::string_view::npos) {
    return std::nullopt;
  }
  range.first = parse_unsigned(span.substr(0, dash));
  range.last = parse_unsigned(span.substr(dash + 1));
  if (!range.first || !range.last || *range.last < *range.first) {
    return std::nullopt;
  }
  return range;
}

fs::path resume_metadata_path(const fs::path& destination) {
  return fs::path(destination.native() + ".zuzuvavi-resume.json");
}

DownloadPlan prepare_download(const Request& request) {
  DownloadPlan plan;
  plan.destination = request.output_path;
  plan.metadata_path = resume_metadata_path(request.output_path);
  plan.url = request.url;
  if (!eligible_request(request)) {
    return plan;
  }
  plan.eligible = true;
  std::error_code ec;
  uint64_t size = fs::file_size(plan.destination, ec);
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory) {
      plan.error = "Failed to inspect download destination: " + ec.message();
    }
    return plan;
  }
  plan.existing_size = size;
  if (size == 0) {
    return plan;
  }
  plan.can_resume = read_metadata(plan);
  return plan;
}

std::vector<Header> request_headers(const Request& request, const DownloadPlan& plan, bool resume) {
  std::vector<Header> headers = request.headers;
  if (!plan.eligible) {
    return headers;
  }
  if (!header_value(request.headers, "Accept-Encoding")) {
    headers.push_back({"Accept-Encoding", "identity"});
  }
  if (resume && plan.can_resume) {
    headers.push_back({"Range", "bytes=" + std::to_string(plan.existing_size) + "-"});
    headers.push_back({"If-Range", plan.validator_value});
  }
  return headers;
}

DownloadDecision evaluate_download_response(const DownloadPlan& plan, const Response& response, bool resume) {
  if (plan.destination.empty()) {
    return decide(Kind::not_download);
  }
  const int32_t status = response.status;
  if (!plan.eligible) {
    return decide(Kind::write_fresh, content_length(response.headers));
  }
  if (resume && plan.can_resume) {
    if (status == 416) {
      auto header = header_value(response.headers, "Content-Range");
      auto range = header ? parse_content_range(*header) : std::nullopt;
      if (validator_changed(plan, response)) {
        return reject("Server changed the download validator during resume");
      }
      bool complete = range && !range->first && !range->last && range->complete_length &&
                      *range->complete_length == plan.existing_size &&
                      (!plan.expected_size || *plan.expected_size == *range->complete_length);
      if (!complete) {
        return reject("Server rejected the download resume range");
      }
      return decide(Kind::already_complete, range->complete_length);
    }
    if (status == 206) {
      if (!identity_encoded(response.headers)) {
        return reject("Server encoded a resumed response");
      }
      auto header = header_value(response.headers, "Content-Range");
      auto range = header ? parse_content_range(*header) : std::nullopt;
      if (!range || !range->first || !range->last || *range->first != plan.existing_size ||
          (range->complete_length &&
           (*range->last >= *range->complete_length ||
            (plan.expected_size && *range->complete_length != *plan.expected_size)))) {
        return reject("Server returned an invalid download resume range");
      }
      auto length = content_length(response.headers);
      if (length && (*length == 0 || *length != *range->last - *range->first + 1)) {
        return reject("Server returned an inconsistent download resume length");
      }
      if (validator_changed(plan, response)) {
        return reject("Server changed the download validator during resume");
      }
      return decide(Kind::append, range->complete_length);
    }
    if (status == 200) {
      return decide(Kind::write_fresh, content_length(response.headers));
    }
    // An error page must never cost the bytes already fetched.
    return decide(Kind::keep_partial, std::nullopt,
                  "Download resume failed with HTTP status " + std::to_string(status));
  }
  if (status == 206) {
    return reject("Server returned a partial response without a resume request");
  }
  return decide(Kind::write_fresh, content_length(response.headers));
}

void set_download_progress(zuzuvavi::detail::TaskSignals& signals, const DownloadPlan& plan,
                           const DownloadDecision& decision) {
  bool continues = decision.kind == Kind::append || decision.kind == Kind::already_complete;
  signals.done.store(continues ? plan.existing_size : 0);
  signals.total.store(decision.size.value_or(0));
  signals.total_known.store(decision.size.has_value());
}

void finish_download(const DownloadPlan& plan) {
  if (plan.eligible) {
    std::string ignored;
    remove_metadata(plan, ignored);
  }
}

bool write_metadata(const DownloadPlan& plan, std::string_view header, std::string_view value,
                    std::optional<uint64_t> size, std::string& error) {
  // Keys of a JSON object come out sorted, which is the order of the format.
  nlohmann::json root = nlohmann::json::object();
  root["encoding"] = "identity";
  if (size) {
    root["expectedSize"] = *size;
  }
  root["url"] = plan.url;
  root["validator"] = {{"type", header == "ETag" ? "etag" : "last-modified"}, {"value", std::string(value)}};
  root["version"] = 1;
  const std::string text = root.dump(2) + "\n";

  const fs::path temporary(plan.metadata_path.native() + ".tmp");
  auto opened = zuzuvavi::io::open(zuzuvavi::io::fs_path_to_string(temporary), zuzuvavi::io::File::Mode::write);
  if (opened.status != zuzuvavi::io::Status::ok) {
    error = "Failed to create download resume metadata: " + opened.error;
    return false;
  }
  std::error_code ignored;
  bool written = opened.file.write(std::as_bytes(std::span<const char>(text.data(), text.size())));
  bool closed = opened.file.close();
  if (!written || !closed) {
    error = "Failed to write download resume metadata: " + opened.file.error;
    fs::remove(temporary, ignored);
    return false;
  }
  std::string replace_error;
  if (!zuzuvavi::io::atomic_replace(temporary, plan.metadata_path, replace_error)) {
    error = "Failed to install download resume metadata: " + replace_error;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

bool remove_metadata(const DownloadPlan& plan, std::string& error) {
  std::error_code ec;
  fs::remove(plan.metadata_path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    error = "Failed to remove download resume metadata: " + ec.message();
    return false;
  }
  return true;
}

std::pair<std::string, std::string> response_validator(const Response& response) {
  auto etag = header_value(response.headers, "ETag");
  if (etag && strong_etag(*etag)) {
    return {"ETag", std::string(trim(*etag))};
  }
  auto modified = header_value(response.headers, "Last-Modified");
  if (modified) {
    return {"Last-Modified", std::string(trim(*modified))};
  }
  return {};
}

}  // namespace zuzuvavi::http::detail
