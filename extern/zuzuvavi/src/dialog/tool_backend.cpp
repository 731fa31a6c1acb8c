// Dialogs through the desktop's file chooser tool, started as a child process without a shell: the chosen
// paths come back on its standard output, one per line.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "zuzuvavi/file_select.hpp"

extern char** environ;

namespace zuzuvavi::file_select::detail {
namespace {

// "png;jpg" to {"*.png", "*.jpg"}; "*" stays "*".
std::vector<std::string> glob_patterns(const std::string& pattern) {
  std::vector<std::string> globs;
  size_t start = 0;
  while (start <= pattern.size()) {
    size_t end = pattern.find(';', start);
    if (end == std::string::npos) {
      end = pattern.size();
    }
    std::string part = pattern.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') {
      part.erase(part.begin());
    }
    while (!part.empty() && part.back() == ' ') {
      part.pop_back();
    }
    if (!part.empty()) {
      globs.push_back(part == "*" ? part : "*." + part);
    }
    start = end + 1;
  }
  return globs;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty()) {
      text += separator;
    }
    text += part;
  }
  return text;
}

struct ToolRun {
  bool started = false;
  std::string error;
  int status = 0;
  std::string output;
};

ToolRun run_tool(const std::string& program, const std::vector<std::string>& arguments) {
  ToolRun run;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    run.error = std::string("Unable to start the file chooser: ") + std::strerror(errno);
    return run;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  // The toolkits chatter on standard error; the game's terminal is not the place for it.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    run.error = std::string("Unable to start the file chooser: ") + std::strerror(spawned);
    return run;
  }
  run.started = true;
  char buffer[4096];
  while (true) {
    const ssize_t count = ::read(pipeFds[0], buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count <= 0) {
      break;
    }
    run.output.append(buffer, static_cast<size_t>(count));
  }
  ::close(pipeFds[0]);
  while (::waitpid(child, &run.status, 0) < 0 && errno == EINTR) {
  }
  return run;
}

DialogAnswer answer_of(const ToolRun& run, const std::string& program) {
  if (!run.started) {
    return {true, {}, run.error};
  }
  if (WIFSIGNALED(run.status)) {
    return {true, {}, program + " ended by signal " + std::to_string(WTERMSIG(run.status))};
  }
  const int code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
  if (code == 1) {
    return {};  // cancelled
  }
  if (code != 0) {
    return {true, {}, program + " exited with status " + std::to_string(code)};
  }
  DialogAnswer answer;
  size_t start = 0;
  while (start < run.output.size()) {
    size_t end = run.output.find('\n', start);
    if (end == std::string::npos) {
      end = run.output.size();
    }
    if (end > start) {
      answer.paths.push_back(run.output.substr(start, end - start));
    }
    start = end + 1;
  }
  return answer;
}

class ToolBackend final : public Backend {
 public:
  ToolBackend(ToolStyle style, std::string program) : m_style(style), m_program(std::move(program)) {}

  const char* name() const override { return m_style == ToolStyle::Zenity ? "zenity" : "kdialog"; }
  Capabilities capabilities() const override { return {true, true, true}; }

  void show(DialogRequest request, std::function<void(DialogAnswer)> answer) override {
    std::vector<std::string> arguments = tool_arguments(m_style, request);
    std::thread([program = m_program, arguments = std::move(arguments), answer = std::move(answer)] {
      answer(answer_of(run_tool(program, arguments), program));
    }).detach();
  }

 private:
  ToolStyle m_style;
  std::string m_program;
};

class UnsupportedBackend final : public Backend {
 public:
  const char* name() const override { return "unsupported"; }
  Capabilities capabilities() const override { return {false, false, false}; }
  void show(DialogRequest, std::function<void(DialogAnswer)> answer) override {
    answer({true, {}, "File dialogs are not supported on this platform"});
  }
};

bool has_display() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

// The program's full path from PATH, so that the child is started directly.
std::string find_program(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) {
    return {};
  }
  std::string folders = path;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) {
      end = folders.size();
    }
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = folder + "/" + name;
      struct stat st {};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

std::vector<std::string> tool_arguments(ToolStyle style, const DialogRequest& request) {
  std::vector<std::string> arguments;
  if (style == ToolStyle::Zenity) {
    arguments.push_back("--file-selection");
    if (request.kind == DialogKind::OpenFolder) {
      arguments.push_back("--directory");
    } else if (request.kind == DialogKind::SaveFile) {
      arguments.push_back("--save");
    }
    if (request.kind == DialogKind::OpenFile && request.allow_many) {
      arguments.push_back("--multiple");
    }
    arguments.push_back("--separator=\n");
    if (!request.default_location.empty()) {
      std::string location = request.default_location;
      // A trailing slash makes the chooser open inside the folder.
      if (request.kind == DialogKind::OpenFolder && location.back() != '/') {
        location += '/';
      }
      arguments.push_back("--filename=" + location);
    }
    if (request.kind != DialogKind::OpenFolder) {
      for (const Filter& filter : request.filters) {
        arguments.push_back("--file-filter=" + filter.name + " | " + joined(glob_patterns(filter.pattern), " "));
      }
    }
    return arguments;
  }

  std::vector<std::string> filters;
  for (const Filter& filter : request.filters) {
    filters.push_back(filter.name + " (" + joined(glob_patterns(filter.pattern), " ") + ")");
  }
  const std::string start = request.default_location.empty() ? "." : request.default_location;
  switch (request.kind) {
    case DialogKind::OpenFile:
      arguments = {"--getopenfilename", start};
      if (!filters.empty()) {
        arguments.push_back(joined(filters, "\n"));
      }
      if (request.allow_many) {
        arguments.push_back("--multiple");
        arguments.push_back("--separate-output");
      }
      break;
    case DialogKind::OpenFolder:
      arguments = {"--getexistingdirectory", start};
      break;
    case DialogKind::SaveFile:
      arguments = {"--getsavefilename", start};
      if (!filters.empty()) {
        arguments.push_back(joined(filters, "\n"));
      }
      break;
  }
  return arguments;
}

std::shared_ptr<Backend> make_tool_backend(ToolStyle style, std::string program) {
  return std::make_shared<ToolBackend>(style, std::move(program));
}

std::shared_ptr<Backend> make_unsupported_backend() { return std::make_shared<UnsupportedBackend>(); }

std::shared_ptr<Backend> make_platform_backend() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus != nullptr && bus[0] != '\0') {
    if (auto portal = make_portal_backend({})) {
      return portal;
    }
  }
  if (!has_display()) {
    return make_unsupported_backend();
  }
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  const bool kde = desktop != nullptr && std::strstr(desktop, "KDE") != nullptr;
  const std::string zenity = find_program("zenity");
  const std::string kdialog = find_program("kdialog");
  if (kde && !kdialog.empty()) {
    return make_tool_backend(ToolStyle::Kdialog, kdialog);
  }
  if (!zenity.empty()) {
    return make_tool_backend(ToolStyle::Zenity, zenity);
  }
  if (!kdialog.empty()) {
    return make_tool_backend(ToolStyle::Kdialog, kdialog);
  }
  return make_unsupported_backend();
}

}  // namespace zuzuvavi::file_select::detail
