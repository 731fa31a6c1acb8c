// libFuzzer entry point: the HTTP client's handling of a response's headers and body, from a transport that
// plays back the bytes, for a request kept in memory and for a download to a file (with its resume record).
//
// Input: u16 status (big-endian), header lines "name: value" up to an empty line, then body chunks, each a
// length byte followed by that many bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "../../../engine.hpp"
#include "zuzuvavi/task.hpp"

namespace http_fuzz {

struct Script {
  int32_t status = 0;
  std::vector<zuzuvavi::http::Header> headers;
  std::vector<std::string> chunks;
};

Script script_of(std::string_view bytes) {
  Script script;
  if (bytes.size() < 2) {
    return script;
  }
  script.status = (static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1]);
  bytes.remove_prefix(2);
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (line.empty()) {
      break;
    }
    const size_t colon = line.find(':');
    script.headers.push_back({std::string(line.substr(0, colon)),
                              colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1))});
  }
  while (!bytes.empty()) {
    const size_t length = static_cast<uint8_t>(bytes[0]);
    bytes.remove_prefix(1);
    script.chunks.emplace_back(bytes.substr(0, length));
    bytes.remove_prefix(std::min(length, bytes.size()));
  }
  return script;
}

zuzuvavi::http::detail::Transport play(const Script& script) {
  return [&script, calls = 0](const zuzuvavi::http::detail::TransportRequest& request) mutable {
    using Directive = zuzuvavi::http::detail::TransportObserver::Directive;
    if (++calls > 3 || script.status == 0) {
      return zuzuvavi::http::detail::TransportResult{zuzuvavi::http::Error::Transport, "no response"};
    }
    if (request.observer->on_response(script.status, script.headers) == Directive::Stop) {
      return zuzuvavi::http::detail::TransportResult{};
    }
    for (const std::string& chunk : script.chunks) {
      if (request.observer->on_data(std::as_bytes(std::span(chunk))) == Directive::Stop) {
        break;
      }
    }
    return zuzuvavi::http::detail::TransportResult{};
  };
}

std::filesystem::path scratch() {
  std::error_code ec;
  const std::filesystem::path base =
      std::filesystem::exists("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  return base / ("vellumire-http-fuzz-" + std::to_string(getpid()));
}

}  // namespace http_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0x40000) {
    return 0;
  }
  const http_fuzz::Script script = http_fuzz::script_of({reinterpret_cast<const char*>(data), size});
  const auto transport = http_fuzz::play(script);
  zuzuvavi::http::Request request;
  request.url = "https://example.invalid/file.bin";
  request.max_body_bytes = 4096;
  {
    zuzuvavi::detail::TaskSignals signals;
    zuzuvavi::http::detail::perform(request, &signals, transport);
  }
  const std::filesystem::path folder = http_fuzz::scratch();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  request.output_path = folder / "file.bin";
  {
    zuzuvavi::detail::TaskSignals signals;
    zuzuvavi::http::detail::perform(request, &signals, http_fuzz::play(script));
  }
  std::filesystem::remove_all(folder, ec);
  return 0;
}
