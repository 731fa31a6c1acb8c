#include <cstdint>
#include <cstring>

#include "dadaza/logging.hpp"
#include "gx/command_stream.hpp"
#include "gx/fifo.hpp"
#include "narwick/gx.h"
#include "narwick/gx/gx_internal.hpp"

namespace dadaza::gx::displist_api {
namespace {

const Module Log("dadaza::gx");

// Bytes of the outside-data mark ahead of a called list: opcode, subcommand id, length.
constexpr uint32_t kOutsideMarkSize = 7;

void flush_before_call() {
  if (__gx->dirtyFlags != 0) {
    __GXSetDirtyState();
  }
  if (__gx->lastCmdWasBp != 0) {
    __GXSendFlushPrim();
  }
}

}  // namespace
}  // namespace dadaza::gx::displist_api

namespace fifo = dadaza::gx::fifo;

extern "C" void GXBeginDisplayList(void* list, u32 size) {
  if (__gx->dirtyFlags != 0) {
    __GXSetDirtyState();
  }
  if (__gx->saveStateInDL != 0) {
    sSavedGXData = *__gx;
  }
  __gx->recordingDL = 1;
  fifo::begin_display_list(static_cast<uint8_t*>(list), size);
}

extern "C" u32 GXEndDisplayList(void) {
  if (__gx->dirtyFlags != 0) {
    __GXSetDirtyState();
  }
  uint32_t capacity = fifo::detail::sDlSize;
  uint32_t size = fifo::end_display_list();
  bool overflowed = fifo::display_list_overflowed();
  if (__gx->saveStateInDL != 0) {
    *__gx = sSavedGXData;
  }
  __gx->recordingDL = 0;
  if (overflowed) {
    // A truncated list must not be played: report it instead of its size.
    dadaza::gx::displist_api::Log.report(DADAZA_LOG_ERROR,
                                         "GXEndDisplayList: the list overflowed its {}-byte buffer", capacity);
    return 0;
  }
  return size;
}

extern "C" void GXCallDisplayList(const void* list, u32 nbytes) {
  using namespace dadaza::gx::displist_api;
  flush_before_call();
  if (fifo::in_display_list()) {
    // Recorded into another list, the mark and the bytes go in together or not at all.
    uint64_t room = fifo::detail::sDlSize - fifo::detail::sDlWritePos;
    if (room < static_cast<uint64_t>(kOutsideMarkSize) + nbytes) {
      fifo::detail::sDlOverflow = true;
      return;
    }
  }
  fifo::write<uint8_t>(GX_CMD_DADAZA);
  fifo::write<uint16_t>(dadaza::gx::GX_DADAZA_OUTSIDE_LIST);
  fifo::write<uint32_t>(nbytes);
  fifo::write_data(list, nbytes);
  fifo::publish();
}

namespace dadaza::gx {

void call_own_display_list(const void* list, uint32_t size) {
  displist_api::flush_before_call();
  fifo::write_data(list, size);
  fifo::publish();
}

}  // namespace dadaza::gx
