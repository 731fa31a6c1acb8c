#include "testing/peer_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testing_support {
namespace peer_process {

using Clock = std::chrono::steady_clock;

// Spawns argv with standard output (and optionally standard error) into a new pipe; returns the read end.
pid_t spawn_with_pipe(const std::vector<std::string>& argv, const std::filesystem::path& folder, bool with_errors,
                      int& read_end) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  if (with_errors) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  }
  std::string cwd = folder.string();
  if (!cwd.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  }
  std::vector<char*> args;
  for (const auto& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    throw std::runtime_error("could not start " + argv[0]);
  }
  read_end = fds[0];
  return pid;
}

// Waits for the child for at most `bound`; true when it ended (and was reaped).
bool reap_within(pid_t pid, std::chrono::milliseconds bound, int* status) {
  const auto end = Clock::now() + bound;
  for (;;) {
    const pid_t done = waitpid(pid, status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) {
      return true;
    }
    if (Clock::now() >= end) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace peer_process

PeerProcess::PeerProcess(const std::vector<std::string>& argv) {
  m_pid = peer_process::spawn_with_pipe(argv, {}, false, m_output);
}

PeerProcess::~PeerProcess() { stop(); }

void PeerProcess::stop() {
  if (m_pid > 0) {
    int status = 0;
    kill(m_pid, SIGTERM);
    if (!peer_process::reap_within(m_pid, std::chrono::milliseconds(3000), &status)) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
  }
  if (m_output >= 0) {
    close(m_output);
    m_output = -1;
  }
}

std::optional<std::string> PeerProcess::read_line(std::chrono::milliseconds bound) {
  const auto end = peer_process::Clock::now() + bound;
  for (;;) {
    const size_t newline = m_buffer.find('\n');
    if (newline != std::string::npos) {
      std::string line = m_buffer.substr(0, newline);
      m_buffer.erase(0, newline + 1);
      return line;
    }
    if (m_output < 0) {
      return std::nullopt;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - peer_process::Clock::now()).count();
    if (left <= 0) {
      return std::nullopt;
    }
    pollfd entry{m_output, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left)) <= 0) {
      continue;
    }
    char chunk[4096];
    const ssize_t n = read(m_output, chunk, sizeof chunk);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    m_buffer.append(chunk, static_cast<size_t>(n));
  }
}

std::optional<std::string> PeerProcess::wait_for(const std::string& prefix, std::chrono::milliseconds bound) {
  const auto end = peer_process::Clock::now() + bound;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - peer_process::Clock::now());
    auto line = read_line(std::max(left, std::chrono::milliseconds(0)));
    if (!line) {
      return std::nullopt;
    }
    if (line->rfind(prefix, 0) == 0) {
      return line->substr(prefix.size());
    }
  }
}

ToolResult run_tool(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                    std::chrono::milliseconds bound) {
  ToolResult result;
  int output = -1;
  pid_t pid = -1;
  try {
    pid = peer_process::spawn_with_pipe(argv, folder, true, output);
  } catch (const std::exception& e) {
    result.output = e.what();
    return result;
  }
  const auto end = peer_process::Clock::now() + bound;
  bool timed_out = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - peer_process::Clock::now()).count();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    pollfd entry{output, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left)) <= 0) {
      continue;
    }
    char chunk[4096];
    const ssize_t n = read(output, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    result.output.append(chunk, static_cast<size_t>(n));
  }
  close(output);
  int status = 0;
  if (timed_out) {
    kill(pid, SIGKILL);
  }
  waitpid(pid, &status, 0);
  if (!timed_out && WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace testing_support
