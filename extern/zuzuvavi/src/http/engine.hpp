#pragma once
// The request engine: one HTTP request carried to its end on a pool worker, over a transport.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deadline.hpp"
#include "download.hpp"
#include "zuzuvavi/http.hpp"
#include "zuzuvavi/io.hpp"

namespace zuzuvavi::http::detail {

class TransportObserver {
 public:
  enum class Directive : int32_t { Continue = 0, Stop = 1 };

  virtual ~TransportObserver() = default;
  // Once, with the final response's status and headers, before any data.
  virtual Directive on_response(int32_t status, std::vector<Header> headers) = 0;
  virtual Directive on_data(std::span<const std::byte> bytes) = 0;
};

struct TransportRequest {
  Method method = Method::Get;
  std::string_view url;
  std::string_view body;  // Post only
  std::vector<Header> headers;
  bool decompress = false;
  const Deadline* deadline = nullptr;
  TransportObserver* observer = nullptr;
  zuzuvavi::detail::TaskSignals* signals = nullptr;
};

struct TransportResult {
  Error error = Error::None;
  std::string message;
};

using Transport = std::function<TransportResult(const TransportRequest&)>;

struct AttemptResult {
  Result result;
  bool restart_fresh = false;  // failed only because the server refused the resume
};

// Receives one attempt's response: keeps the body in memory or writes it to the destination.
class ResponseEngine : public TransportObserver {
 public:
  ResponseEngine(const Request& request, const DownloadPlan& plan, bool resume,
                 zuzuvavi::detail::TaskSignals* signals);

  Directive on_response(int32_t status, std::vector<Header> headers) override;
  Directive on_data(std::span<const std::byte> bytes) override;
  AttemptResult finish(TransportResult transport);

 private:
  void fail(Error error, std::string message);
  bool prepare_sink();

  const DownloadPlan& m_plan;
  uint64_t m_bodyLimit;
  bool m_resume;
  bool m_head;
  zuzuvavi::detail::TaskSignals* m_signals;
  Response m_response;
  DownloadDecision m_decision;
  zuzuvavi::io::File m_sink;
  Error m_failure = Error::None;
  std::string m_failureMessage;
  bool m_sawResponse = false;
  bool m_rejected = false;
  bool m_foundComplete = false;
  bool m_keptPartial = false;
};

Result perform(const Request& request, zuzuvavi::detail::TaskSignals* signals);
Result perform(const Request& request, zuzuvavi::detail::TaskSignals* signals, const Transport& transport);

// The transport over libcurl.
TransportResult send_request(const TransportRequest& request);
// Certificates that the transport trusts besides the system's, for tests with their own authority.
// Verification itself is never turned off.
void set_ca_bundle_for_testing(const std::filesystem::path& bundle);

}  // namespace zuzuvavi::http::detail
