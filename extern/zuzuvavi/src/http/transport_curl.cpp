// One HTTPS exchange over libcurl: the worker waits in slices of 50 ms so that the cancel flag and the
// request's deadlines are honoured even while the network is silent.
#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "engine.hpp"
#include "zuzuvavi/log.hpp"
#include "zuzuvavi/task.hpp"

namespace zuzuvavi::http::detail {
namespace {

const Log Log("zuzuvavi::http");

constexpr int kMaxRedirects = 20;
constexpr long kReadBlock = 65536;
constexpr int kWaitSliceMs = 50;

std::mutex g_caMutex;
std::string g_caBundle;

bool valid_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t min = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, min = 0x80, code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, min = 0x800, code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, min = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) {
      return false;
    }
    for (size_t k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) {
        return false;
      }
      code = (code << 6) | (d & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

std::string with_code(const std::string& text, long code) { return text + " (" + std::to_string(code) + ")"; }

TransportResult fail(Error error, std::string message) { return TransportResult{error, std::move(message)}; }

// Kinds of curl's failures, by the same meaning as the platform transport's error table.
Error map_curl_error(CURLcode code) {
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return Error::InvalidRequest;
    case CURLE_OPERATION_TIMEDOUT:
      return Error::Timeout;
    case CURLE_ABORTED_BY_CALLBACK:
      return Error::Canceled;
    default:
      return Error::Transport;
  }
}

int64_t clamp_timeout(int64_t ms) { return std::clamp<int64_t>(ms, 1, 2147483647); }

bool safe_header_name(std::string_view name) {
  if (name.empty()) {
    return false;
  }
  for (char c : name) {
    auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F || c == ':') {
      return false;
    }
  }
  return true;
}

// A value may not carry line breaks: they would smuggle further header lines into the request.
bool safe_header_value(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool is_redirect(int32_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct UrlParts {
  std::string scheme;
  std::string host;
  std::string port;
};

std::optional<UrlParts> split_url(const std::string& url, CURLUcode* error = nullptr) {
  CURLU* handle = curl_url();
  if (handle == nullptr) {
    return std::nullopt;
  }
  UrlParts parts;
  CURLUcode rc = curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  auto take = [&](CURLUPart part, std::string& out, unsigned flags) {
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, flags) == CURLUE_OK && text != nullptr) {
      out = text;
    }
    curl_free(text);
  };
  if (rc == CURLUE_OK) {
    take(CURLUPART_SCHEME, parts.scheme, 0);
    take(CURLUPART_HOST, parts.host, 0);
    take(CURLUPART_PORT, parts.port, CURLU_DEFAULT_PORT);
    if (parts.host.empty()) {
      rc = CURLUE_NO_HOST;
    }
  }
  curl_url_cleanup(handle);
  if (error != nullptr) {
    *error = rc;
  }
  if (rc != CURLUE_OK) {
    return std::nullopt;
  }
  parts.scheme = lower(parts.scheme);
  parts.host = lower(parts.host);
  return parts;
}

// The absolute target of a Location header, resolved against the URL that answered.
std::optional<std::string> resolve_location(const std::string& base, const std::string& location) {
  CURLU* handle = curl_url();
  if (handle == nullptr) {
    return std::nullopt;
  }
  std::optional<std::string> target;
  if (curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(handle, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* text = nullptr;
    if (curl_url_get(handle, CURLUPART_URL, &text, 0) == CURLUE_OK && text != nullptr) {
      target = text;
    }
    curl_free(text);
  }
  curl_url_cleanup(handle);
  return target;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  bool add(const std::string& line) {
    curl_slist* next = curl_slist_append(list, line.c_str());
    if (next == nullptr) {
      return false;
    }
    list = next;
    return true;
  }
};

// Builds the header lines; on failure returns the result to report.
std::optional<TransportResult> build_headers(const std::vector<Header>& headers, bool drop_credentials,
                                             HeaderList& out) {
  bool accept = false;
  for (const auto& header : headers) {
    if (!valid_utf8(header.name) || !valid_utf8(header.value)) {
      return fail(Error::InvalidRequest, "Request header is not valid UTF-8");
    }
    if (!safe_header_name(header.name) || !safe_header_value(header.value)) {
      return fail(Error::Transport, "Failed to add request header");
    }
    const std::string name = lower(header.name);
    if (drop_credentials && (name == "authorization" || name == "cookie" || name == "proxy-authorization")) {
      continue;
    }
    accept = accept || name == "accept";
    // curl reads "Name:" as "remove this header"; "Name;" sends it with an empty value.
    std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    if (!out.add(line)) {
      return fail(Error::Transport, "Failed to add request header");
    }
  }
  // Send only what the caller asked for: no default Accept, no Expect handshake for large bodies.
  if ((!accept && !out.add("Accept:")) || !out.add("Expect:")) {
    return fail(Error::Transport, "Failed to add request header");
  }
  return std::nullopt;
}

struct Exchange {
  explicit Exchange(const TransportRequest& r) : request(r) {}

  const TransportRequest& request;
  Deadline::Tracker tracker;
  std::string url;
  int32_t status = 0;
  std::vector<Header> headers;
  bool redirecting = false;  // the current response is a redirect being followed
  std::string redirect_target;
  bool delivered = false;
  bool stopped = false;
  std::optional<TransportResult> failure;

  void start_response_of_line(std::string_view line) {
    status = 0;
    headers.clear();
    redirecting = false;
    size_t space = line.find(' ');
    if (space != std::string_view::npos) {
      int32_t value = 0;
      size_t i = space + 1;
      size_t digits = 0;
      while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 3) {
        value = value * 10 + (line[i] - '0');
        ++i;
        ++digits;
      }
      status = digits == 3 ? value : 0;
    }
  }

  bool end_of_headers() {
    if (status >= 100 && status < 200) {
      return true;
    }
    if (is_redirect(status)) {
      for (const auto& header : headers) {
        if (lower(header.name) == "location") {
          auto target = resolve_location(url, header.value);
          if (target && lower(target->substr(0, 8)) == "https://") {
            redirecting = true;
            redirect_target = *target;
            return true;
          }
          if (target) {
            // A refused redirect is a failed request: its body is not the resource asked for.
            const bool plain = lower(target->substr(0, 7)) == "http://";
            failure = fail(Error::UnsupportedScheme, plain ? "Refused a redirect from https:// to http://"
                                                           : "Refused a redirect to a URL that is not https://");
            return false;
          }
          break;
        }
      }
    }
    tracker.start_response();
    delivered = true;
    if (request.observer->on_response(status, std::move(headers)) == TransportObserver::Directive::Stop) {
      stopped = true;
      return false;
    }
    return true;
  }

  void fail_unexpected_callback() {
    if (!failure) {
      failure = fail(Error::Transport, "HTTP callback failed");
    }
  }

  static size_t on_header(char* buffer, size_t size, size_t count, void* user) {
    auto* self = static_cast<Exchange*>(user);
    const size_t length = size * count;
    try {
      std::string_view line(buffer, length);
      if (line.rfind("HTTP/", 0) == 0) {
        self->start_response_of_line(line);
        return length;
      }
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
      }
      if (line.empty()) {
        return self->end_of_headers() ? length : 0;
      }
      size_t colon = line.find(':');
      if (colon == std::string_view::npos) {
        return length;
      }
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
      }
      while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
      }
      self->headers.push_back(Header{std::string(line.substr(0, colon)), std::string(value)});
      return length;
    } catch (const std::exception& e) {
      Log.error("{}: {}", "on_status", e.what());
    } catch (...) {
      Log.error("{}: unknown exception", "on_status");
    }
    self->fail_unexpected_callback();
    return 0;
  }

  static size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Exchange*>(user);
    const size_t length = size * count;
    try {
      if (self->redirecting) {
        return length;
      }
      self->tracker.touch();
      auto bytes = std::as_bytes(std::span<const char>(data, length));
      if (self->request.observer->on_data(bytes) == TransportObserver::Directive::Stop) {
        self->stopped = true;
        return 0;
      }
      return length;
    } catch (const std::exception& e) {
      Log.error("{}: {}", "on_status", e.what());
    } catch (...) {
      Log.error("{}: unknown exception", "on_status");
    }
    self->fail_unexpected_callback();
    return 0;
  }
};

struct EasyHandle {
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  bool added = false;
  ~EasyHandle() {
    if (added) {
      curl_multi_remove_handle(multi, easy);
    }
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }
};

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void set_method(CURL* easy, Method method, std::string_view body) {
  switch (method) {
    case Method::Post:
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
      break;
    case Method::Head:
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
      break;
    case Method::Get:
    default:
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
      break;
  }
}

}  // namespace

void set_ca_bundle_for_testing(const std::filesystem::path& bundle) {
  std::lock_guard lock(g_caMutex);
  g_caBundle = bundle.string();
}

TransportResult send_request(const TransportRequest& request) {
  const std::string url(request.url);
  if (url.empty() || !valid_utf8(url)) {
    return fail(Error::InvalidRequest, "URL is not valid UTF-8");
  }
  CURLUcode url_error = CURLUE_OK;
  auto parts = split_url(url, &url_error);
  if (!parts) {
    return fail(Error::InvalidRequest,
                with_code(std::string("Failed to parse URL: ") + curl_url_strerror(url_error), url_error));
  }
  if (parts->scheme == "http") {
    return fail(Error::UnsupportedScheme, "Only https:// URLs are supported");
  }
  if (parts->scheme != "https") {
    return fail(Error::InvalidRequest, with_code("Failed to parse URL: Unsupported URL scheme",
                                                 CURLUE_UNSUPPORTED_SCHEME));
  }

  global_init();
  EasyHandle handle;
  if (handle.easy == nullptr || handle.multi == nullptr) {
    return fail(Error::Transport, "Failed to create HTTP session");
  }
  CURL* easy = handle.easy;
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "zuzuvavi");
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) != CURLE_OK) {
    return fail(Error::Transport, "Failed to require TLS 1.2 or newer");
  }
  {
    std::lock_guard lock(g_caMutex);
    if (!g_caBundle.empty()) {
      curl_easy_setopt(easy, CURLOPT_CAINFO, g_caBundle.c_str());
    }
  }
  const int64_t connect = clamp_timeout(request.deadline->bounded_timeout(request.deadline->connect_timeout()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect));
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadBlock);
  if (request.decompress) {
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  }
  if (request.method == Method::Post && request.body.size() > 0xFFFFFFFFull) {
    return fail(Error::TooLarge, "Request body is too large for the HTTP transport");
  }

  Exchange exchange(request);
  exchange.url = url;
  Method method = request.method;
  std::string_view body = request.body;
  set_method(easy, method, body);
  auto headers = std::make_unique<HeaderList>();
  if (auto refused = build_headers(request.headers, false, *headers)) {
    return *refused;
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers->list);
  curl_easy_setopt(easy, CURLOPT_URL, exchange.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &exchange);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &exchange);

  if (request.signals != nullptr && request.signals->cancel_requested.load()) {
    return fail(Error::Canceled, "Request canceled");
  }
  exchange.tracker.reset();
  if (curl_multi_add_handle(handle.multi, easy) != CURLM_OK) {
    return fail(Error::Transport, "Failed to send request");
  }
  handle.added = true;

  int redirects = 0;
  for (;;) {
    int running = 0;
    CURLMcode multi_code = curl_multi_perform(handle.multi, &running);
    if (multi_code != CURLM_OK) {
      return fail(Error::Transport,
                  with_code(std::string("HTTP request failed: ") + curl_multi_strerror(multi_code), multi_code));
    }
    std::optional<CURLcode> finished;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(handle.multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        finished = message->data.result;
      }
    }
    if (finished) {
      if (exchange.failure) {
        return *exchange.failure;
      }
      if (exchange.stopped) {
        return {};
      }
      if (*finished != CURLE_OK) {
        const CURLcode code = *finished;
        if (code == CURLE_OPERATION_TIMEDOUT) {
          return fail(Error::Timeout, "Request timed out");
        }
        std::string detail = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
        return fail(map_curl_error(code), with_code("HTTP request failed: " + detail, code));
      }
      if (!exchange.redirecting) {
        return {};
      }
      if (++redirects > kMaxRedirects) {
        return fail(Error::Transport, with_code("HTTP request failed: Too many redirects", CURLE_TOO_MANY_REDIRECTS));
      }
      // Follow by hand, so that HTTPS never leads to HTTP and credentials stay with their origin.
      auto from = split_url(exchange.url);
      auto to = split_url(exchange.redirect_target);
      if (!to) {
        return fail(Error::Transport, "HTTP request failed: Invalid redirect target");
      }
      const bool same_origin = from && from->scheme == to->scheme && from->host == to->host && from->port == to->port;
      if (exchange.status == 303 || ((exchange.status == 301 || exchange.status == 302) && method == Method::Post)) {
        if (method != Method::Head) {
          method = Method::Get;
          body = {};
          set_method(easy, method, body);
        }
      }
      if (!same_origin) {
        auto reduced = std::make_unique<HeaderList>();
        if (auto refused = build_headers(request.headers, true, *reduced)) {
          return *refused;
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, reduced->list);
        headers = std::move(reduced);
      }
      curl_multi_remove_handle(handle.multi, easy);
      handle.added = false;
      exchange.url = exchange.redirect_target;
      exchange.redirecting = false;
      exchange.status = 0;
      exchange.headers.clear();
      curl_easy_setopt(easy, CURLOPT_URL, exchange.url.c_str());
      if (curl_multi_add_handle(handle.multi, easy) != CURLM_OK) {
        return fail(Error::Transport, "Failed to send request");
      }
      handle.added = true;
      continue;
    }
    if (request.signals != nullptr && request.signals->cancel_requested.load()) {
      return fail(Error::Canceled, "Request canceled");
    }
    if (request.deadline->expired(exchange.tracker)) {
      return fail(Error::Timeout, "Request timed out");
    }
    curl_multi_poll(handle.multi, nullptr, 0, kWaitSliceMs, nullptr);
  }
}

}  // namespace zuzuvavi::http::detail
