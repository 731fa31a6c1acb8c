#include "vesk/mods/svc/flow.hpp"

#include <mutex>
#include <unordered_set>

#include "zuzuvavi/log.hpp"

namespace vesk::flow {
namespace {

const zuzuvavi::Log flowLog("flow");

// The group bound last; the logs name it.
s16 l_boundGroup = 0;

std::mutex l_logMutex;
std::unordered_set<u32> l_loggedNodes;
std::unordered_set<u32> l_loggedEdges;

u16 flow_be16(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }

// Node and edge counts of a flow block whose records all lie inside it; false for any other block.
bool flow_counts(FlowBlock flw1, u16* nodes, u16* edges) {
  if (flw1.data == nullptr || flw1.size < 16) {
    return false;
  }
  const u16 n = flow_be16(flw1.data + 8);
  const u16 e = flow_be16(flw1.data + 10);
  if (16u + 8u * n + 2u * e > flw1.size) {
    return false;
  }
  *nodes = n;
  *edges = e;
  return true;
}

bool first_time(std::unordered_set<u32>& logged, u16 index) {
  std::lock_guard lock(l_logMutex);
  return logged.insert(static_cast<u32>(static_cast<u16>(l_boundGroup)) << 16 | index).second;
}

}  // namespace

bool resolve_node(const void*, FlowBlock flw1, u16 index, u64* node) {
  u16 nodes = 0;
  u16 edges = 0;
  if ((index & 0x8000) == 0 && flow_counts(flw1, &nodes, &edges) && index < nodes) {
    const u8* p = flw1.data + 16 + 8u * index;
    u64 value = 0;
    for (int i = 0; i < 8; ++i) {
      value = value << 8 | p[i];
    }
    *node = value;
    return true;
  }
  if (first_time(l_loggedNodes, index)) {
    flowLog.warn("flow node {}:{:#06x} is unresolved; terminating at END", l_boundGroup, index);
  }
  return false;
}

bool resolve_edge(const void*, FlowBlock flw1, u16 index, s16* next) {
  u16 nodes = 0;
  u16 edges = 0;
  if ((index & 0x8000) == 0 && flow_counts(flw1, &nodes, &edges) && index < edges) {
    *next = static_cast<s16>(flow_be16(flw1.data + 16 + 8u * nodes + 2u * index));
    return true;
  }
  if (first_time(l_loggedEdges, index)) {
    flowLog.warn("flow edge {}:{:#06x} is unresolved; targeting END", l_boundGroup, index);
  }
  *next = -1;
  return false;
}

bool resolve_message_entry(const void*, u16 index, const u8* builtIn, const u8** entry) {
  if ((index & 0x8000) != 0 || builtIn == nullptr) {
    return false;
  }
  *entry = builtIn;
  return true;
}

u16 dispatch_query(u16, void*, u16, u8, int, u16) { return 0; }

void dispatch_event(u8, void*, const u8*) {}

namespace internal {
void reset_unresolved_logs() {
  std::lock_guard lock(l_logMutex);
  l_loggedNodes.clear();
  l_loggedEdges.clear();
}
}  // namespace internal

}  // namespace vesk::flow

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

void bind_resource(const void*, s16 group) { l_boundGroup = group; }

bool custom_message_group(u32, s16*) { return false; }

bool custom_message_for_control(JMessage::TControl*, u32, const void**, const char**) { return false; }

}  // namespace vesk::flow

namespace vesk::mods {

u32 item_check_message(s16, u32 messageId) { return messageId; }

}  // namespace vesk::mods
