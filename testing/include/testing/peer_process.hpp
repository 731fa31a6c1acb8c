#pragma once
// Programs that tests run beside them: peer servers that announce themselves on standard output and tools
// that make fixtures. Started without a shell; every wait is bounded.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Debian's own interpreter, whose packages the setup script installs (not any other python on the PATH).
inline constexpr const char* kSystemPython = "/usr/bin/python3";

// A running child whose standard output the test reads line by line; standard error passes through.
// Stopped with SIGTERM (then SIGKILL after a bound) when it goes out of scope.
class PeerProcess {
 public:
  explicit PeerProcess(const std::vector<std::string>& argv);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // The next line without its line break; nothing when the bound passed or the child closed its output.
  std::optional<std::string> read_line(std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
  // Reads lines until one starts with `prefix`; returns the rest of that line.
  std::optional<std::string> wait_for(const std::string& prefix,
                                      std::chrono::milliseconds bound = std::chrono::milliseconds(10000));
  void stop();

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  std::string m_buffer;
};

struct ToolResult {
  int exit_code = -1;  // -1: did not start or did not end in time
  std::string output;  // standard output and standard error together
};

// Runs a program to its end in `folder`, killing it when `bound` passes.
ToolResult run_tool(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                    std::chrono::milliseconds bound = std::chrono::milliseconds(30000));

}  // namespace testing_support
