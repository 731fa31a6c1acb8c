// Dialog flow: main-thread checks, the one-dialog flag, export staging and delivery of results.
#include "zuzuvavi/file_select.hpp"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <utility>

#include "zuzuvavi/io.hpp"
#include "zuzuvavi/log.hpp"

namespace zuzuvavi::file_select {
namespace {

const Log kLog("zuzuvavi::file_select");

std::atomic<bool> g_dialogOpen{false};
std::atomic<uint64_t> g_exportCounter{0};
std::atomic<pid_t> g_mainThread{0};

std::mutex g_backendMutex;
std::shared_ptr<Backend> g_backend;

std::mutex g_queueMutex;
std::deque<std::function<void()>> g_queue;

pid_t current_thread() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// Runs `job` on the main thread: at once when already there, else at the next run_main_thread_callbacks.
void run_on_main_thread(std::function<void()> job) {
  if (detail::is_main_thread()) {
    job();
    return;
  }
  std::lock_guard lock(g_queueMutex);
  g_queue.push_back(std::move(job));
}

bool acquire_dialog() {
  bool expected = false;
  return g_dialogOpen.compare_exchange_strong(expected, true);
}

void invoke_completion(const Callback& callback, Result result) { callback(std::move(result)); }

void dispatch_completion(Callback callback, Result result) {
  if (!callback) {
    return;
  }
  run_on_main_thread([callback = std::move(callback), result = std::move(result)]() mutable {
    invoke_completion(callback, std::move(result));
  });
}

void complete(Callback callback, Result result) {
  g_dialogOpen.store(false);
  dispatch_completion(std::move(callback), std::move(result));
}

void reject(Callback callback, Status status, const char* text) {
  dispatch_completion(std::move(callback), Result{status, {}, text});
}

void fail_wrong_thread(Callback callback) {
  reject(std::move(callback), Status::Error, "File selection must be started on SDL's main thread");
}

// Hands the request to the backend; the backend answers once, on any thread.
void show(const std::shared_ptr<Backend>& backend, DialogRequest request,
          std::function<void(DialogAnswer)> answer) {
  auto once = std::make_shared<std::atomic<bool>>(false);
  auto guarded = [once, answer = std::move(answer)](DialogAnswer a) {
    if (!once->exchange(true)) {
      answer(std::move(a));
    }
  };
  try {
    backend->show(std::move(request), guarded);
  } catch (const std::exception& e) {
    guarded(DialogAnswer{true, {}, e.what()});
  } catch (...) {
    guarded(DialogAnswer{true, {}, {}});
  }
}

void open_common(DialogRequest request, Callback callback, bool Capabilities::*capability,
                 const char* unsupportedText) {
  if (!callback) {
    return;
  }
  if (!detail::is_main_thread()) {
    fail_wrong_thread(std::move(callback));
    return;
  }
  auto active = detail::backend();
  if (!(active->capabilities().*capability)) {
    reject(std::move(callback), Status::Unsupported, unsupportedText);
    return;
  }
  if (!acquire_dialog()) {
    reject(std::move(callback), Status::Busy, "Another file dialog is already open");
    return;
  }
  show(active, std::move(request), [callback = std::move(callback)](DialogAnswer answer) {
    complete(callback, detail::result_from_answer(answer));
  });
}

std::string parent_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Result copy_step(const std::string& source, const std::string& target) {
  auto in = io::open(source, io::File::Mode::read);
  if (in.status != io::Status::ok) {
    return {Status::Error, {}, in.error.empty() ? "Unable to open export source" : in.error};
  }
  auto out = io::open(target, io::File::Mode::write);
  if (out.status != io::Status::ok) {
    return {Status::Error, {}, out.error.empty() ? "Unable to open export destination" : out.error};
  }
  std::vector<std::byte> buffer(65536);
  while (true) {
    const uint64_t count = in.file.read(buffer.data(), buffer.size());
    if (count > 0 && !out.file.write({buffer.data(), static_cast<size_t>(count)})) {
      return {Status::Error, {}, out.file.error};
    }
    if (count < buffer.size()) {
      break;
    }
  }
  if (!in.file.error.empty()) {
    return {Status::Error, {}, in.file.error};
  }
  if (!out.file.close()) {
    return {Status::Error, {}, out.file.error};
  }
  return {Status::Ok, {target}, {}};
}

void remove_quietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(io::fs_path_from_utf8(path), ignored);
}

}  // namespace

namespace detail {

void set_main_thread() { g_mainThread.store(current_thread()); }

bool is_main_thread() {
  const pid_t main = g_mainThread.load();
  return current_thread() == (main != 0 ? main : ::getpid());
}

std::shared_ptr<Backend> backend() {
  std::lock_guard lock(g_backendMutex);
  if (!g_backend) {
    g_backend = make_platform_backend();
    kLog.info("File dialogs use the {} backend", g_backend->name());
  }
  return g_backend;
}

void set_backend(std::shared_ptr<Backend> backend) {
  std::lock_guard lock(g_backendMutex);
  g_backend = std::move(backend);
}

void set_export_counter(uint64_t value) { g_exportCounter.store(value); }

Result result_from_answer(const DialogAnswer& answer) {
  if (answer.failed) {
    return {Status::Error, {}, answer.error.empty() ? "File dialog failed" : answer.error};
  }
  if (answer.paths.empty()) {
    return {Status::Cancelled, {}, {}};
  }
  return {Status::Ok, answer.paths, {}};
}

Result copy_export_file(const std::string& source, const std::string& destination, bool staged) {
  if (source == destination) {
    return {Status::Ok, {destination}, {}};
  }
  try {
    if (!staged) {
      return copy_step(source, destination);
    }
    const std::string parent = parent_of(destination);
    const std::string name = file_name_of(destination);
    io::JoinResult created;
    for (int attempt = 0; attempt < 16; ++attempt) {
      const uint64_t n = g_exportCounter.fetch_add(1);
      created = io::create_child(parent, "." + name + ".zuzuvavi-export-" + std::to_string(n) + ".tmp");
      if (created.status != io::Status::already_exists) {
        break;
      }
    }
    if (created.status != io::Status::ok) {
      return {Status::Error, {}, created.error.empty() ? "Unable to stage exported file" : created.error};
    }
    const std::string temporary = created.location;
    Result copied = copy_step(source, temporary);
    if (copied.status != Status::Ok) {
      remove_quietly(temporary);
      return copied;
    }
    std::string error;
    if (!io::atomic_replace(io::fs_path_from_utf8(temporary), io::fs_path_from_utf8(destination), error)) {
      remove_quietly(temporary);
      return {Status::Error, {}, error};
    }
    return {Status::Ok, {destination}, {}};
  } catch (const std::exception& e) {
    return {Status::Error, {}, e.what()};
  } catch (...) {
    return {Status::Error, {}, "Unable to export file"};
  }
}

}  // namespace detail

void open_file(FileOptions options, Callback callback) {
  DialogRequest request;
  request.kind = DialogKind::OpenFile;
  request.window = options.window;
  request.filters = std::move(options.filters);
  request.default_location = std::move(options.default_location);
  request.allow_many = options.allow_many;
  open_common(std::move(request), std::move(callback), &Capabilities::can_open_file,
              "File selection is not supported on this platform");
}

void open_folder(FolderOptions options, Callback callback) {
  DialogRequest request;
  request.kind = DialogKind::OpenFolder;
  request.window = options.window;
  request.default_location = std::move(options.default_location);
  open_common(std::move(request), std::move(callback), &Capabilities::can_open_folder,
              "Folder selection is not supported on this platform");
}

void export_file(ExportOptions options, Callback callback) {
  if (!callback) {
    return;
  }
  if (!detail::is_main_thread()) {
    fail_wrong_thread(std::move(callback));
    return;
  }
  auto active = detail::backend();
  if (!active->capabilities().can_export) {
    reject(std::move(callback), Status::Unsupported, "File export is not supported on this platform");
    return;
  }
  if (!io::detail::safe_child_name(options.suggested_name)) {
    reject(std::move(callback), Status::Error, "Suggested name must be a safe file name");
    return;
  }
  if (io::check(options.source_path) != io::Status::ok) {
    reject(std::move(callback), Status::Error, "Export source is unavailable");
    return;
  }
  if (!acquire_dialog()) {
    reject(std::move(callback), Status::Busy, "Another file dialog is already open");
    return;
  }
  DialogRequest request;
  request.kind = DialogKind::SaveFile;
  request.window = options.window;
  request.filters = std::move(options.filters);
  request.default_location = options.suggested_name;
  show(active, std::move(request),
       [callback = std::move(callback), source = std::move(options.source_path)](DialogAnswer answer) {
         Result result = detail::result_from_answer(answer);
         if (result.status != Status::Ok) {
           complete(callback, std::move(result));
           return;
         }
         // The copy runs on the thread that brought the answer.
         complete(callback, detail::copy_export_file(source, result.paths.front(), true));
       });
}

Capabilities capabilities() { return detail::backend()->capabilities(); }

bool busy() { return g_dialogOpen.load(); }

void run_main_thread_callbacks() {
  std::deque<std::function<void()>> jobs;
  {
    std::lock_guard lock(g_queueMutex);
    jobs.swap(g_queue);
  }
  for (auto& job : jobs) {
    job();
  }
}

}  // namespace zuzuvavi::file_select
