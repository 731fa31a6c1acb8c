// The null device carries out what reaches its queue on the CPU: buffer bytes are kept and copied, texture
// contents and drawing are not.
#include <cstring>

#include "webgpu/api/objects.hpp"

namespace dadaza::wgpu_impl {
namespace {

class NullBackend final : public Backend {
 public:
  void write_buffer(WGPUBufferImpl& buffer, uint64_t offset, const void* data, size_t size) override {
    if (size > 0) {
      std::memcpy(buffer.bytes() + offset, data, size);
    }
  }

  void write_texture(const cmd::TextureCopy&, const void*, size_t, const WGPUTexelCopyBufferLayout&,
                     const WGPUExtent3D&) override {}

  void execute(const std::vector<Command>& commands) override {
    for (const Command& command : commands) {
      if (const auto* copy = std::get_if<cmd::CopyBufferToBuffer>(&command)) {
        std::memmove(copy->destination->bytes() + copy->destinationOffset,
                     copy->source->bytes() + copy->sourceOffset, copy->size);
      } else if (const auto* clear = std::get_if<cmd::ClearBuffer>(&command)) {
        std::memset(clear->buffer->bytes() + clear->offset, 0, clear->size);
      } else if (const auto* resolve = std::get_if<cmd::ResolveQuerySet>(&command)) {
        // No work was measured: every query resolves to zero.
        std::memset(resolve->destination->bytes() + resolve->destinationOffset, 0,
                    static_cast<size_t>(resolve->queryCount) * 8);
      }
    }
  }

  void present(WGPUSurfaceImpl&, WGPUTextureImpl&) override {}
};

}  // namespace

std::unique_ptr<Backend> make_null_backend() { return std::make_unique<NullBackend>(); }

}  // namespace dadaza::wgpu_impl
