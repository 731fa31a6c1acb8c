#pragma once
// The mod service's message calls that the processors and the control make. The host's flow store
// (src/vesk/mods/svc) defines them.
#include "narwick/types.h"

namespace JMessage {
class TControl;
class TProcessor;
class TResource;
}  // namespace JMessage

namespace vesk::flow {

// A custom message id (below 0x10000) that a mod registered, as a code in its group's loaded resource.
bool message_code_for_id(JMessage::TProcessor* processor, u32 messageId, u32* code);
// A custom message (index with bit 0x8000): its group's resource among the processor's, an entry and the
// text, which stay bound to the control (or, with none, the processor) until released.
bool custom_message_for_processor(JMessage::TControl* control, JMessage::TProcessor* processor, u16 messageIndex,
                                  JMessage::TResource** resource, const void** entry, const char** text);
// A mod's replacement entry and text for a built-in message; false leaves the outputs as they are.
bool resolve_message_for_control(JMessage::TControl* control, const void* resource, u16 messageIndex,
                                  const void* entry, const char* text, const void** entryOut, const char** textOut);
bool resolve_message(JMessage::TProcessor* processor, const void* resource, u16 messageIndex, const void* entry,
                     const char* text, const void** entryOut, const char** textOut);
void release_message_control(JMessage::TControl* control);
void release_message_processor(JMessage::TProcessor* processor);

}  // namespace vesk::flow
