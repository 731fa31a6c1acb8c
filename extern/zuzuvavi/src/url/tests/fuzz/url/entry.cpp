// libFuzzer entry point: the strict URL check; what it accepts must be accepted again when written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zuzuvavi/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zuzuvavi::url::detail::valid_scheme(text.data(), text.size());
  const auto parsed = zuzuvavi::url::parse(text);
  if (!parsed) {
    return 0;
  }
  std::string again = parsed->scheme + "://" + (parsed->bracketed_host ? "[" + parsed->host + "]" : parsed->host);
  if (parsed->port) {
    again += ":" + std::to_string(*parsed->port);
  }
  const auto reparsed = zuzuvavi::url::parse(again);
  if (!reparsed || reparsed->host != parsed->host || reparsed->port != parsed->port) {
    std::abort();
  }
  return 0;
}
