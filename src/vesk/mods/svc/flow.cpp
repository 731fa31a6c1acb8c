#include "vesk/mods/svc/flow.hpp"

namespace vesk::flow {

bool message_code_for_id(JMessage::TProcessor*, u32, u32*) { return false; }

bool custom_message_for_processor(JMessage::TControl*, JMessage::TProcessor*, u16, JMessage::TResource**,
                                  const void**, const char**) {
  return false;
}

bool resolve_message_for_control(JMessage::TControl*, const void*, u16, const void*, const char*, const void**,
                                 const char**) {
  return false;
}

bool resolve_message(JMessage::TProcessor*, const void*, u16, const void*, const char*, const void**,
                     const char**) {
  return false;
}

void release_message_control(JMessage::TControl*) {}

void release_message_processor(JMessage::TProcessor*) {}

}  // namespace vesk::flow
