#pragma once
// The developer command console's commands: one line at a time, run at once on the main thread, every
// outcome printed line by line.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct CommandState {
  std::vector<std::string> history;  // oldest first, at most 64
  uint32_t foundProcId = 0;
  std::string warpStage;
  bool echo = true;
};

constexpr size_t kCommandHistoryLimit = 64;

using CommandPrint = std::function<void(const std::string&)>;

void runCommand(std::string_view line, CommandState& state, const CommandPrint& print);

}  // namespace vesk
