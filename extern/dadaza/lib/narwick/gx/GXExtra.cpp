#include <cstdint>

#include "gx/command_stream.hpp"
#include "gx/fifo.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::extra_api {
namespace {

void emit_destroy(uint16_t subcommand, uint32_t id) {
  fifo::write<uint8_t>(GX_CMD_DADAZA);
  fifo::write<uint16_t>(subcommand);
  fifo::write<uint32_t>(id);
}

}  // namespace
}  // namespace dadaza::gx::extra_api

// The worker drops what it cached for an object id; the object itself is the caller's and keeps id 0 afterwards.
extern "C" void GXDestroyTexObj(GXTexObj* obj) {
  if (obj->objId != 0) {
    dadaza::gx::extra_api::emit_destroy(dadaza::gx::GX_DADAZA_DESTROY_TEXOBJ, obj->objId);
  }
  obj->objId = 0;
}

extern "C" void GXDestroyTlutObj(GXTlutObj* obj) {
  if (obj->objId != 0) {
    dadaza::gx::extra_api::emit_destroy(dadaza::gx::GX_DADAZA_DESTROY_TLUTOBJ, obj->objId);
  }
  obj->objId = 0;
}

extern "C" void GXDestroyCopyTex(const void* dest) {
  if (dest == nullptr) {
    return;
  }
  dadaza::gx::fifo::write<uint8_t>(GX_CMD_DADAZA);
  dadaza::gx::fifo::write<uint16_t>(dadaza::gx::GX_DADAZA_DESTROY_COPY_TEX);
  dadaza::gx::fifo::write<uint64_t>(reinterpret_cast<uintptr_t>(dest));
}
