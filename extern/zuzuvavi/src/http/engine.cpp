#include "engine.hpp"

#include "zuzuvavi/task.hpp"

namespace zuzuvavi::http::detail {
namespace {

using Kind = DownloadDecision::Kind;

Result failed(Error error, std::string message) {
  Result result;
  result.error = error;
  result.message = std::move(message);
  return result;
}

}  // namespace

ResponseEngine::ResponseEngine(const Request& request, const DownloadPlan& plan, bool resume,
                               zuzuvavi::detail::TaskSignals* signals)
    : m_plan(plan),
      m_bodyLimit(request.max_body_bytes),
      m_resume(resume),
      m_head(request.method == Method::Head),
      m_signals(signals) {}

void ResponseEngine::fail(Error error, std::string message) {
  if (m_failure == Error::None) {
    m_failure = error;
    m_failureMessage = std::move(message);
  }
}

TransportObserver::Directive ResponseEngine::on_response(int32_t status, std::vector<Header> headers) {
  try {
    if (m_sawResponse) {
      fail(Error::Transport, "HTTP transport reported more than one final response");
      return Directive::Stop;
    }
    m_sawResponse = true;
    m_response.status = status;
    m_response.headers = std::move(headers);

    if (m_plan.destination.empty()) {
      m_signals->done.store(0);
      auto length = content_length(m_response.headers);
      if (!m_head && length && identity_encoded(m_response.headers)) {
        m_signals->total.store(*length);
        m_signals->total_known.store(true);
      } else {
        m_signals->total_known.store(false);
      }
      return Directive::Continue;
    }

    m_decision = evaluate_download_response(m_plan, m_response, m_resume);
    set_download_progress(*m_signals, m_plan, m_decision);
    if (m_decision.kind == Kind::already_complete) {
      m_foundComplete = true;
      return Directive::Stop;
    }
    if (m_decision.kind == Kind::reject) {
      m_rejected = true;
      return Directive::Stop;
    }
    if (m_decision.kind == Kind::keep_partial) {
      m_keptPartial = true;
      return Directive::Stop;
    }
    if (!prepare_sink()) {
      return Directive::Stop;
    }
    return Directive::Continue;
  } catch (const std::exception& e) {
    fail(Error::Transport, e.what());
  } catch (...) {
    fail(Error::Transport, "HTTP response callback failed");
  }
  return Directive::Stop;
}

bool ResponseEngine::prepare_sink() {
  const bool append = m_decision.kind == Kind::append;
  if (!append && m_decision.kind != Kind::write_fresh) {
    return true;
  }
  if (append) {
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(m_plan.destination, ec);
    if (ec) {
      fail(Error::Destination, "Download destination changed before resume: " + ec.message());
      return false;
    }
    if (size != m_plan.existing_size) {
      fail(Error::Destination, "Download destination changed before resume");
      return false;
    }
  }
  auto opened = zuzuvavi::io::open(zuzuvavi::io::fs_path_to_string(m_plan.destination),
                                   append ? zuzuvavi::io::File::Mode::append : zuzuvavi::io::File::Mode::write);
  if (opened.status != zuzuvavi::io::Status::ok) {
    fail(Error::Destination, "Failed to open download destination: " + opened.error);
    return false;
  }
  m_sink = std::move(opened.file);

  // The metadata on disk always describes the file about to be written, before its first byte.
  std::string error;
  bool recorded = true;
  if (m_plan.eligible) {
    auto [header, value] = response_validator(m_response);
    if (append && value.empty()) {
      header = m_plan.validator_header;
      value = m_plan.validator_value;
    }
    if ((m_response.status == 200 || m_response.status == 206) && identity_encoded(m_response.headers) &&
        !value.empty()) {
      recorded = write_metadata(m_plan, header, value, m_decision.size, error);
    } else {
      recorded = remove_metadata(m_plan, error);
    }
  } else {
    recorded = remove_metadata(m_plan, error);
  }
  if (!recorded) {
    m_sink.close();
    fail(Error::Destination, error);
    return false;
  }
  return true;
}

TransportObserver::Directive ResponseEngine::on_data(std::span<const std::byte> bytes) {
  try {
    if (!m_sawResponse) {
      fail(Error::Transport, "HTTP transport delivered data before a response");
      return Directive::Stop;
    }
    if (m_rejected || m_foundComplete || m_keptPartial || m_failure != Error::None) {
      return Directive::Stop;
    }
    if (m_head) {
      return Directive::Continue;
    }
    if (!m_plan.destination.empty()) {
      if (!m_sink.is_open() || !m_sink.write(bytes)) {
        fail(Error::Destination, m_sink.error.empty() ? std::string("Failed to write download destination")
                                                      : "Failed to write download destination: " + m_sink.error);
        return Directive::Stop;
      }
      m_signals->done.fetch_add(bytes.size());
      return Directive::Continue;
    }
    if (m_response.body.size() + bytes.size() > m_bodyLimit) {
      fail(Error::TooLarge, "Response body exceeded the configured limit");
      return Directive::Stop;
    }
    m_response.body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    m_signals->done.fetch_add(bytes.size());
    return Directive::Continue;
  } catch (const std::exception& e) {
    fail(Error::Transport, e.what());
  } catch (...) {
    fail(Error::Transport, "HTTP data callback failed");
  }
  return Directive::Stop;
}

AttemptResult ResponseEngine::finish(TransportResult transport) {
  AttemptResult attempt;
  if (!m_sink.close()) {
    fail(Error::Destination, "Failed to close download destination: " + m_sink.error);
  }
  Result& result = attempt.result;
  if (m_rejected) {
    result.error = Error::Transport;
    result.message = m_decision.message;
    attempt.restart_fresh = true;
  } else if (m_keptPartial) {
    result.error = Error::Transport;
    result.message = m_decision.message;
  } else if (m_foundComplete) {
    finish_download(m_plan);
    m_response.status = 200;
    result.error = Error::None;
  } else if (m_failure != Error::None) {
    result.error = m_failure;
    result.message = m_failureMessage;
  } else if (transport.error != Error::None) {
    result.error = transport.error;
    result.message = std::move(transport.message);
  } else if (!m_sawResponse) {
    result.error = Error::Transport;
    result.message = "HTTP transport completed without a response";
    return attempt;
  } else if (!m_plan.destination.empty()) {
    finish_download(m_plan);
  }
  result.response = std::move(m_response);
  return attempt;
}

Result perform(const Request& request, zuzuvavi::detail::TaskSignals* signals, const Transport& transport) {
  const DownloadPlan plan = prepare_download(request);
  if (!plan.error.empty()) {
    return failed(Error::Destination, plan.error);
  }
  const Deadline deadline(request);
  bool resume = plan.can_resume;
  for (;;) {
    if (signals->cancel_requested.load()) {
      return failed(Error::Canceled, "Request canceled");
    }
    if (deadline.total_expired()) {
      return failed(Error::Timeout, "Request timed out");
    }
    ResponseEngine engine(request, plan, resume, signals);
    TransportRequest attempt;
    attempt.method = request.method;
    attempt.url = request.url;
    attempt.body = request.method == Method::Post ? std::string_view(request.body) : std::string_view();
    attempt.headers = request_headers(request, plan, resume);
    attempt.decompress = request.output_path.empty();
    attempt.deadline = &deadline;
    attempt.observer = &engine;
    attempt.signals = signals;

    TransportResult outcome;
    try {
      outcome = transport(attempt);
    } catch (const std::exception& e) {
      outcome = TransportResult{Error::Transport, e.what()};
    } catch (...) {
      outcome = TransportResult{Error::Transport, "HTTP transport failed"};
    }
    AttemptResult finished = engine.finish(std::move(outcome));
    if (resume && finished.restart_fresh) {
      resume = false;
      continue;
    }
    return std::move(finished.result);
  }
}

Result perform(const Request& request, zuzuvavi::detail::TaskSignals* signals) {
  return perform(request, signals, &send_request);
}

}  // namespace zuzuvavi::http::detail
