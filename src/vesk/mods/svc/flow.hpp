#pragma once
// The flow store's answers to the engine's message classes. No mod registers flows or messages yet: every
// look-up finds nothing and the releases have nothing to forget.
#include "JMessage/mod-flow.h"

namespace vesk::flow {

// Binds the mods' flow patches to a message file of a group.
void bind_resource(const void* data, s16 group);
// A custom message id's group.
bool custom_message_group(u32 messageId, s16* group);
// A custom message's entry and text for the control.
bool custom_message_for_control(JMessage::TControl* control, u32 messageId, const void** entry, const char** text);

}  // namespace vesk::flow

namespace vesk::mods {

// Lets mods replace a message id of a group; the id itself when none does.
u32 item_check_message(s16 group, u32 messageId);

}  // namespace vesk::mods
