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

// A block of a message file as the file's reader found it: its first byte (the tag) and its size.
struct FlowBlock {
  const u8* data = nullptr;
  u32 size = 0;
};

// The flow block's node (8 bytes, the first in the highest byte) at an index; custom nodes have bit 15.
// False, with one log line per node, when there is no such node.
bool resolve_node(const void* data, FlowBlock flw1, u16 index, u64* node);
// The node index an edge leads to (-1: the end); false, -1 and one log line per edge when unresolved.
bool resolve_edge(const void* data, FlowBlock flw1, u16 index, s16* next);
// The message entry of a flow's message index: the built-in entry the reader found (null when none), or a
// custom one for bit 15.
bool resolve_message_entry(const void* data, u16 index, const u8* builtIn, const u8** entry);
// A custom query's branch and a custom event; no mod registers them yet.
u16 dispatch_query(u16 query, void* actor, u16 param, u8 branches, int run, u16 node);
void dispatch_event(u8 event, void* actor, const u8* params);

namespace internal {
// Forgets which unresolved nodes and edges were logged.
void reset_unresolved_logs();
}  // namespace internal

}  // namespace vesk::flow

namespace vesk::mods {

// Lets mods replace a message id of a group; the id itself when none does.
u32 item_check_message(s16 group, u32 messageId);

}  // namespace vesk::mods
