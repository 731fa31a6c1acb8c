#include "vesk/entry/entry.hpp"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dadaza/main.h"
#include "m_Do/m_Do_main.h"
#include "vesk/globals.hpp"

extern char** environ;

namespace vesk::detail {
namespace {
std::vector<std::string> g_arguments;
}

bool ShouldShowWindowsConsole(int argc, char** argv) {
  const char* env = std::getenv("VESK_CONSOLE");
  if (env != nullptr && env[0] != '\0' && env[0] != '0') {
    return true;
  }
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr && std::strcmp(argv[i], "--console") == 0) {
      return true;
    }
  }
  return false;
}

// The terminal is the console on this host: nothing to attach or create.
void WindowsSetupConsole(bool show) { (void)show; }

bool spawn_process(const std::string& executable, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = posix_spawn(&pid, executable.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    std::fprintf(stderr, "Failed to restart Vellumire: posix_spawn error %d\n", error);
    return false;
  }
  return true;
}

bool RestartProcess() {
  // The running image, even when its file was replaced meanwhile.
  const std::string executable = "/proc/self/exe";
  std::vector<std::string> args = g_arguments;
  if (args.empty()) {
    args.push_back(executable);
  }
  return spawn_process(executable, args);
}

void remember_arguments(int argc, char** argv) {
  g_arguments.clear();
  for (int i = 0; i < argc; ++i) {
    g_arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
}

}  // namespace vesk::detail

int VeskMain(int argc, char** argv) {
  vesk::detail::remember_arguments(argc, argv);
  vesk::detail::WindowsSetupConsole(vesk::detail::ShouldShowWindowsConsole(argc, argv));
  int result = game_main(argc, argv);
  if (vesk::RestartRequested) {
    return vesk::detail::RestartProcess() ? 0 : result;
  }
  return result;
}

extern "C" int dadaza_main(int argc, char** argv) { return VeskMain(argc, argv); }
