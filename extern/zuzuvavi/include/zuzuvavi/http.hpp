#pragma once
// The host's HTTPS client: requests run on the worker pool and come back as tasks.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zuzuvavi/http_header.hpp"
#include "zuzuvavi/task.hpp"

namespace zuzuvavi::http {

enum class Method : int32_t { Get = 0, Post = 1, Head = 2 };

struct Request {
  Method method = Method::Get;
  std::string url;  // must begin with "https://"
  std::vector<Header> headers;
  std::string body;                   // sent for Post only
  std::filesystem::path output_path;  // empty: keep the body in memory
  int64_t connect_timeout = 10000;    // ms until the response headers arrive
  int64_t idle_timeout = 10000;       // ms of silence allowed afterwards
  std::optional<int64_t> total_timeout;
  uint64_t max_body_bytes = 16777216;  // in-memory bodies only
};

struct Response {
  int32_t status = 0;
  std::vector<Header> headers;
  std::string body;
};

enum class Error : int32_t {
  None = 0,
  Unavailable = 1,
  InvalidRequest = 2,
  UnsupportedScheme = 3,
  Timeout = 4,
  TooLarge = 5,
  Canceled = 6,
  Destination = 7,
  Transport = 8,
};

// HTTP error statuses are not errors here: a 404 arrives with None and status 404.
struct Result {
  Error error = Error::None;
  std::string message;
  Response response;
};

enum class Backend : int32_t { None = 0, Curl = 1 };

bool available();
Backend backend();
const char* backend_name();

// Never throws for a bad request: every failure arrives as the task's Result.
Task<Result> start(Request request);

namespace detail {
Result validate_request(const Request& request);
}  // namespace detail

}  // namespace zuzuvavi::http
