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

void bind_resource(const void*, s16) {}

bool custom_message_group(u32, s16*) { return false; }

bool custom_message_for_control(JMessage::TControl*, u32, const void**, const char**) { return false; }

}  // namespace vesk::flow

namespace vesk::mods {

u32 item_check_message(s16, u32 messageId) { return messageId; }

}  // namespace vesk::mods
