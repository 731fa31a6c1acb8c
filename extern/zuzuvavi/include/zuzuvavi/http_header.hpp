#pragma once
// One HTTP header line, shared by the HTTP and WebSocket clients.
#include <string>

namespace zuzuvavi::http {

// Names are matched ignoring ASCII case by every consumer; lists keep their order and duplicates.
struct Header {
  std::string name;
  std::string value;

  bool operator==(const Header&) const = default;
};

}  // namespace zuzuvavi::http
