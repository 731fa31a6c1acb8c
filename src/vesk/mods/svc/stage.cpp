#include "vesk/mods/svc/stage.hpp"

#include <cstring>
#include <map>
#include <vector>

#include "vesk/config/utils.hpp"

namespace vesk::mods::svc {

namespace stage_svc {

enum class EditKind : uint8_t { Patch, Delete, Add };

struct ActorEditRecord {
  uint64_t handle;
  uint8_t room;
  int8_t layer;
  EditKind kind;
  uint32_t crc;
  std::vector<uint8_t> data;
};

struct State {
  std::map<std::string, std::vector<ActorEditRecord>> edits;
  uint64_t nextHandle = 1;
  StageLocation location;
};

State& state() {
  static State s;
  return s;
}

bool validRecordSize(uint64_t size) { return size == 32 || size == 35; }
bool validStageName(const std::string& stage) { return !stage.empty() && stage.size() <= 8; }

uint64_t add(const std::string& stage, ActorEditRecord record) {
  State& s = state();
  record.handle = s.nextHandle++;
  s.edits[stage].push_back(std::move(record));
  return s.edits[stage].back().handle;
}

// The edits of the stage being played, or null.
const std::vector<ActorEditRecord>* currentEdits() {
  State& s = state();
  if (s.edits.empty() || s.location.stageName == nullptr) {
    return nullptr;
  }
  const char* name = s.location.stageName();
  if (name == nullptr) {
    return nullptr;
  }
  auto it = s.edits.find(std::string(name, strnlen(name, 8)));
  return it != s.edits.end() ? &it->second : nullptr;
}

int currentLayer() {
  const StageLocation& l = state().location;
  return l.layer != nullptr ? l.layer() : -1;
}

bool layerMatches(int8_t editLayer, int layer) { return editLayer == -1 || editLayer == layer; }

}  // namespace stage_svc

void stage_set_location(const StageLocation& location) { stage_svc::state().location = location; }

bool stage_apply_actor_edits(void* record, void* params, uint32_t size, int8_t room) {
  const auto* edits = stage_svc::currentEdits();
  if (edits == nullptr || record == nullptr || !stage_svc::validRecordSize(size)) {
    return true;
  }
  const StageLocation& location = stage_svc::state().location;
  const int where = room == -1 && location.startRoom != nullptr ? location.startRoom() : room;
  const int layer = stage_svc::currentLayer();
  const uint32_t crc = vesk::utils::crc32(record, size);
  // One owner: the later registration wins.
  const stage_svc::ActorEditRecord* winner = nullptr;
  for (const stage_svc::ActorEditRecord& edit : *edits) {
    if (edit.kind == stage_svc::EditKind::Add || !stage_svc::layerMatches(edit.layer, layer) ||
        (edit.room != 0xFF && edit.room != where) || edit.crc != crc) {
      continue;
    }
    if (edit.kind == stage_svc::EditKind::Patch && edit.data.size() != size) {
      continue;
    }
    winner = &edit;
  }
  if (winner == nullptr) {
    return true;
  }
  if (winner->kind == stage_svc::EditKind::Delete) {
    return false;
  }
  std::memcpy(record, winner->data.data(), size);
  if (params != nullptr) {
    std::memcpy(params, winner->data.data() + 8, size - 8);
  }
  return true;
}

void stage_create_new_actors(int8_t room, StageNewActorFunc callback, void* user) {
  const auto* edits = stage_svc::currentEdits();
  if (edits == nullptr || callback == nullptr) {
    return;
  }
  const int layer = stage_svc::currentLayer();
  // A copy: the callback may register or remove edits.
  const std::vector<stage_svc::ActorEditRecord> list = *edits;
  for (const stage_svc::ActorEditRecord& edit : list) {
    if (edit.kind == stage_svc::EditKind::Add && edit.room == static_cast<uint8_t>(room) &&
        stage_svc::layerMatches(edit.layer, layer)) {
      callback(user, edit.data.data(), static_cast<uint32_t>(edit.data.size()));
    }
  }
}

uint64_t stage_patch_actor(const std::string& stage, uint8_t room, int8_t layer, uint32_t crc, const void* data,
                           uint64_t size) {
  if (!stage_svc::validStageName(stage) || data == nullptr || !stage_svc::validRecordSize(size)) {
    return 0;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  return stage_svc::add(stage, {0, room, layer, stage_svc::EditKind::Patch, crc, {bytes, bytes + size}});
}

uint64_t stage_delete_actor(const std::string& stage, uint8_t room, int8_t layer, uint32_t crc) {
  if (!stage_svc::validStageName(stage)) {
    return 0;
  }
  return stage_svc::add(stage, {0, room, layer, stage_svc::EditKind::Delete, crc, {}});
}

uint64_t stage_add_actor(const std::string& stage, uint8_t room, int8_t layer, const void* data, uint64_t size) {
  if (!stage_svc::validStageName(stage) || room == 0xFF || data == nullptr || !stage_svc::validRecordSize(size)) {
    return 0;
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  return stage_svc::add(stage, {0, room, layer, stage_svc::EditKind::Add, 0, {bytes, bytes + size}});
}

bool stage_remove_actor_edit(uint64_t handle) {
  auto& edits = stage_svc::state().edits;
  for (auto it = edits.begin(); it != edits.end(); ++it) {
    auto& list = it->second;
    const size_t before = list.size();
    std::erase_if(list, [handle](const stage_svc::ActorEditRecord& edit) { return edit.handle == handle; });
    if (list.size() != before) {
      if (list.empty()) {
        edits.erase(it);
      }
      return true;
    }
  }
  return false;
}

void stage_remove_all_edits() { stage_svc::state().edits.clear(); }

}  // namespace vesk::mods::svc
