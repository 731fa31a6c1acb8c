#include "engine.hpp"
#include "zuzuvavi/http.hpp"

namespace zuzuvavi::http {
namespace {

Result failure(Error error, std::string message) {
  Result result;
  result.error = error;
  result.message = std::move(message);
  return result;
}

}  // namespace

bool available() { return true; }
Backend backend() { return Backend::Curl; }
const char* backend_name() { return "libcurl"; }

namespace detail {

Result validate_request(const Request& request) {
  if (request.url.empty()) {
    return failure(Error::InvalidRequest, "Invalid URL");
  }
  if (request.url.size() >= 8 && request.url.compare(0, 8, "https://") == 0) {
    return Result{};
  }
  return failure(Error::UnsupportedScheme, "Only https:// URLs are supported");
}

}  // namespace detail

Task<Result> start(Request request) {
  if (!available()) {
    return zuzuvavi::detail::make_ready_task(failure(Error::Unavailable, "No HTTP backend is available"));
  }
  Result checked = detail::validate_request(request);
  if (checked.error != Error::None) {
    return zuzuvavi::detail::make_ready_task(std::move(checked));
  }
  zuzuvavi::detail::TaskSource<Result> source;
  Task<Result> task = source.task();
  auto shared_request = std::make_shared<Request>(std::move(request));
  auto job = [source, shared_request](zuzuvavi::detail::TaskSignals* signals) {
    Result result;
    if (signals->cancel_requested.load()) {
      result = failure(Error::Canceled, "Request canceled");
    } else {
      try {
        result = detail::perform(*shared_request, signals);
      } catch (const std::exception& e) {
        result = failure(Error::Transport, e.what());
      } catch (...) {
        result = failure(Error::Transport, "HTTP backend failed");
      }
    }
    source.set_value(std::move(result));
  };
  if (!zuzuvavi::detail::submit_task(std::move(job), source.signals())) {
    source.set_value(failure(Error::Transport, "HTTP worker pool could not accept the request"));
  }
  return task;
}

}  // namespace zuzuvavi::http
