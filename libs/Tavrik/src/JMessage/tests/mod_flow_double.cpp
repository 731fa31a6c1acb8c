// Defines the flow store's calls for this test program in place of the host's.
#include "mod_flow_double.h"

namespace jmessage_test {

ModFlowDouble& mod_flow() {
  static ModFlowDouble state;
  return state;
}

}  // namespace jmessage_test

namespace vesk::flow {

using jmessage_test::mod_flow;

bool message_code_for_id(JMessage::TProcessor*, u32 messageId, u32* code) {
  const auto found = mod_flow().codes.find(messageId);
  if (found == mod_flow().codes.end()) {
    return false;
  }
  *code = found->second;
  return true;
}

bool custom_message_for_processor(JMessage::TControl* control, JMessage::TProcessor*, u16 messageIndex,
                                  JMessage::TResource** resource, const void** entry, const char** text) {
  mod_flow().calls.push_back(std::string(control != nullptr ? "control" : "processor") + " custom " +
                             std::to_string(messageIndex));
  const auto found = mod_flow().custom.find(messageIndex);
  if (found == mod_flow().custom.end()) {
    return false;
  }
  *resource = found->second.resource;
  *entry = found->second.entry;
  *text = found->second.text;
  return true;
}

bool resolve_message_for_control(JMessage::TControl*, const void*, u16 messageIndex, const void*, const char*,
                                 const void**, const char** textOut) {
  const auto found = mod_flow().replacements.find(messageIndex);
  if (found == mod_flow().replacements.end()) {
    return false;
  }
  *textOut = found->second;
  return true;
}

bool resolve_message(JMessage::TProcessor*, const void* resource, u16 messageIndex, const void* entry,
                     const char* text, const void** entryOut, const char** textOut) {
  return resolve_message_for_control(nullptr, resource, messageIndex, entry, text, entryOut, textOut);
}

void release_message_control(JMessage::TControl*) { ++mod_flow().releasedControls; }

void release_message_processor(JMessage::TProcessor*) { ++mod_flow().releasedProcessors; }

}  // namespace vesk::flow
