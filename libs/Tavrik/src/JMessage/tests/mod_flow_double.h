#pragma once
// A stand-in for the host's flow store: custom messages and replacement texts that a test registers,
// and a record of what the engine asked. Empty, it answers like a host with no mods.
#include <map>
#include <string>
#include <vector>

#include "JMessage/mod-flow.h"

namespace jmessage_test {

struct CustomMessage {
  JMessage::TResource* resource;
  const void* entry;
  const char* text;
};

struct ModFlowDouble {
  std::map<u16, CustomMessage> custom;
  // Custom message ids and their codes.
  std::map<u32, u32> codes;
  // Replacement texts of built-in messages by index.
  std::map<u16, const char*> replacements;
  std::vector<std::string> calls;
  int releasedControls = 0;
  int releasedProcessors = 0;
};

// Cleared by each test that uses it.
ModFlowDouble& mod_flow();

}  // namespace jmessage_test
