#pragma once
// The stage service's view from the game: mod edits of the actor records of stage and room files.
// Records are the files' big-endian actor entries of 32 bytes, or 35 with the three scale bytes; a record is
// known by the CRC-32 of its bytes as they stand in the loaded file, within a stage and optionally a room and
// a layer. Without edits every record is kept and none is added.
#include <cstdint>
#include <string>

namespace vesk::mods::svc {

// Where the game stands: the start stage's name and room and the current layer. The stage loader hands
// these in before it asks the service; main thread only.
struct StageLocation {
  const char* (*stageName)() = nullptr;
  int (*startRoom)() = nullptr;
  int (*layer)() = nullptr;
};
void stage_set_location(const StageLocation& location);

// Applies the winning edit to a record of that room (-1: the start room) and the current layer: false when
// it deletes the record; a patch overwrites the record and, when `params` is given, the create parameters
// with the patch's bytes from byte 8 on. True when nothing matches.
bool stage_apply_actor_edits(void* record, void* params, uint32_t size, int8_t room);

typedef void (*StageNewActorFunc)(void* user, const void* record, uint32_t size);
// Calls back once for each record added to that room in the current layer, in registration order.
void stage_create_new_actors(int8_t room, StageNewActorFunc callback, void* user);

// Registration: room 0xFF and layer -1 match any. Patches and additions take 32 or 35 bytes; an addition
// needs a real room. Each returns a handle (never 0), or 0 when refused.
uint64_t stage_patch_actor(const std::string& stage, uint8_t room, int8_t layer, uint32_t crc, const void* data,
                           uint64_t size);
uint64_t stage_delete_actor(const std::string& stage, uint8_t room, int8_t layer, uint32_t crc);
uint64_t stage_add_actor(const std::string& stage, uint8_t room, int8_t layer, const void* data, uint64_t size);
// False when no edit has that handle.
bool stage_remove_actor_edit(uint64_t handle);
void stage_remove_all_edits();

}  // namespace vesk::mods::svc
