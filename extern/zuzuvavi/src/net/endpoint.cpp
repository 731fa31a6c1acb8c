#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <cstring>

#include "internal.hpp"
#include "zuzuvavi/url.hpp"

namespace zuzuvavi::net {
namespace {

std::optional<ParsedEndpoint> parse_endpoint_impl(std::string_view text) {
  auto url = zuzuvavi::url::parse(text);
  if (!url || (url->scheme != "tcp" && url->scheme != "udp") || !url->port || url->has_path_or_query) {
    return std::nullopt;
  }
  ParsedEndpoint endpoint;
  endpoint.scheme = url->scheme;
  endpoint.port = *url->port;

  in_addr v4{};
  if (inet_pton(AF_INET, url->host.c_str(), &v4) == 1) {
    char text4[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &v4, text4, sizeof text4);
    endpoint.host = text4;
    endpoint.literal = true;
    return endpoint;
  }

  std::string host = url->host;
  std::string zone;
  size_t percent = host.find('%');
  if (percent != std::string::npos) {
    if (percent == 0 || percent == host.size() - 1) {
      return std::nullopt;
    }
    zone = host.substr(percent);
    host.resize(percent);
  }

  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
    if (!url->bracketed_host) {
      return std::nullopt;
    }
    endpoint.literal = true;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      char text4[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &v6.s6_addr[12], text4, sizeof text4);
      endpoint.host = text4;
      return endpoint;
    }
    char text6[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &v6, text6, sizeof text6);
    endpoint.host = std::string(text6) + zone;
    endpoint.ipv6 = true;
    return endpoint;
  }

  if (url->bracketed_host) {
    return std::nullopt;
  }
  endpoint.host = url->host;
  return endpoint;
}

}  // namespace

std::optional<ParsedEndpoint> parse_endpoint(std::string_view text) { return parse_endpoint_impl(text); }

std::string format_endpoint(const ParsedEndpoint& endpoint) {
  if ((endpoint.scheme != "tcp" && endpoint.scheme != "udp") || endpoint.host.empty()) {
    return {};
  }
  bool bracket = endpoint.ipv6 || endpoint.host.find(':') != std::string::npos;
  std::string text = endpoint.scheme + "://";
  text += bracket ? "[" + endpoint.host + "]" : endpoint.host;
  text += ":" + std::to_string(endpoint.port);
  return text;
}

namespace detail {

std::string address_endpoint(const Address& address, std::string_view scheme) {
  if (address.family() == AF_INET6 && address.length >= static_cast<int32_t>(sizeof(sockaddr_in6))) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address.storage);
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
      char text4[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &in6->sin6_addr.s6_addr[12], text4, sizeof text4);
      return std::string(scheme) + "://" + text4 + ":" + std::to_string(ntohs(in6->sin6_port));
    }
  }
  char host[1025] = {};
  char service[32] = {};
  if (getnameinfo(address.get(), static_cast<socklen_t>(address.length), host, sizeof host, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
    return {};
  }
  if (address.family() == AF_INET6) {
    return std::string(scheme) + "://[" + host + "]:" + service;
  }
  return std::string(scheme) + "://" + host + ":" + service;
}

std::optional<Address> literal_address(const ParsedEndpoint& endpoint) {
  Address address;
  if (endpoint.ipv6) {
    size_t percent = endpoint.host.find('%');
    if (percent != std::string::npos && percent != 0 && percent != endpoint.host.size() - 1) {
      Resolution resolution = resolve_addresses(endpoint, true);
      if (resolution.error != 0 || resolution.addresses.empty()) {
        return std::nullopt;
      }
      return resolution.addresses.front();
    }
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(endpoint.port);
    if (inet_pton(AF_INET6, endpoint.host.c_str(), &in6.sin6_addr) != 1) {
      return std::nullopt;
    }
    std::memcpy(&address.storage, &in6, sizeof in6);
    address.length = sizeof in6;
    return address;
  }
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(endpoint.port);
  if (inet_pton(AF_INET, endpoint.host.c_str(), &in.sin_addr) != 1) {
    return std::nullopt;
  }
  std::memcpy(&address.storage, &in, sizeof in);
  address.length = sizeof in;
  return address;
}

Resolution resolve_addresses(const ParsedEndpoint& endpoint, bool passive) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  if (endpoint.scheme == "tcp") {
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
  } else {
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
  }
  if (passive) {
    hints.ai_flags |= AI_PASSIVE;
  }
  if (endpoint.literal) {
    hints.ai_flags |= AI_NUMERICHOST;
  }
  std::string service = std::to_string(endpoint.port);
  addrinfo* list = nullptr;
  Resolution resolution;
  int rc = getaddrinfo(endpoint.host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    resolution.error = rc;
    resolution.message = platform::resolve_error_message(rc);
    return resolution;
  }
  for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_addr == nullptr || entry->ai_addrlen > sizeof(sockaddr_storage)) {
      continue;
    }
    Address address;
    std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
    address.length = static_cast<int32_t>(entry->ai_addrlen);
    resolution.addresses.push_back(address);
  }
  freeaddrinfo(list);
  if (resolution.addresses.empty()) {
    resolution.error = -1;
    resolution.message = "Name resolution returned no usable addresses";
  }
  return resolution;
}

void configure_stream(NativeSocket handle, const StreamOptions& options) {
  int value = options.no_delay ? 1 : 0;
  platform::set_socket_option(handle, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value);
}

}  // namespace detail
}  // namespace zuzuvavi::net
