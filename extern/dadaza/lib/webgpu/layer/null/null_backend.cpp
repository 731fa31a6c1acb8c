// The null device carries out what reaches its queue on the CPU: buffer and texture bytes are kept and copied;
// drawing produces nothing.
#include <algorithm>
#include <cstring>

#include "webgpu/layer/api/objects.hpp"

namespace dadaza::wgpu_impl {
namespace {

// A linear block of rows (a buffer or data written through the queue) on one side of a texel copy.
struct LinearSide {
  uint8_t* bytes = nullptr;
  const WGPUTexelCopyBufferLayout* layout = nullptr;
};

// Single aspects of a combined depth-stencil format are not kept apart here; such copies move nothing.
bool texels_kept(const WGPUTextureImpl& texture, WGPUTextureAspect aspect) {
  FormatInfo f = format_info(texture.format);
  return aspect == WGPUTextureAspect_All || !(f.depth && f.stencil);
}

// Where the block at (x, y, z) of `side` lies in its texture's storage.
uint8_t* texel_block(WGPUTextureImpl& texture, const cmd::TextureCopy& side, uint32_t blockX, uint32_t blockY,
                     uint32_t z) {
  FormatInfo f = format_info(texture.format);
  uint8_t* texels = texture.texels();
  uint64_t row = texture.row_bytes(side.mipLevel);
  uint64_t image = row * texture.block_rows(side.mipLevel);
  return texels + texture.level_offset(side.mipLevel) + (side.origin.z + z) * image +
         (side.origin.y / f.blockHeight + blockY) * row + (side.origin.x / f.blockWidth + blockX) * f.blockBytes;
}

void copy_linear(const LinearSide& linear, const cmd::TextureCopy& side, const WGPUExtent3D& extent,
                 bool toTexture) {
  WGPUTextureImpl& texture = *side.texture;
  if (!texels_kept(texture, side.aspect) || texture.texels() == nullptr) {
    return;
  }
  FormatInfo f = format_info(texture.format);
  uint64_t rowBytes = uint64_t{(extent.width + f.blockWidth - 1) / f.blockWidth} * f.blockBytes;
  uint32_t rows = (extent.height + f.blockHeight - 1) / f.blockHeight;
  const WGPUTexelCopyBufferLayout& layout = *linear.layout;
  uint64_t perRow = layout.bytesPerRow == WGPU_COPY_STRIDE_UNDEFINED ? rowBytes : layout.bytesPerRow;
  uint64_t perImage = (layout.rowsPerImage == WGPU_COPY_STRIDE_UNDEFINED ? rows : layout.rowsPerImage) * perRow;
  for (uint32_t z = 0; z < extent.depthOrArrayLayers; ++z) {
    for (uint32_t y = 0; y < rows; ++y) {
      uint8_t* outside = linear.bytes + layout.offset + z * perImage + y * perRow;
      uint8_t* inside = texel_block(texture, side, 0, y, z);
      if (toTexture) {
        std::memcpy(inside, outside, rowBytes);
      } else {
        std::memcpy(outside, inside, rowBytes);
      }
    }
  }
}

void copy_texture_to_texture(const cmd::CopyTextureToTexture& copy) {
  WGPUTextureImpl& source = *copy.source.texture;
  WGPUTextureImpl& destination = *copy.destination.texture;
  if (!texels_kept(source, copy.source.aspect) || !texels_kept(destination, copy.destination.aspect) ||
      source.texels() == nullptr || destination.texels() == nullptr) {
    return;
  }
  FormatInfo f = format_info(source.format);
  uint64_t rowBytes = uint64_t{(copy.size.width + f.blockWidth - 1) / f.blockWidth} * f.blockBytes;
  uint32_t rows = (copy.size.height + f.blockHeight - 1) / f.blockHeight;
  for (uint32_t z = 0; z < copy.size.depthOrArrayLayers; ++z) {
    for (uint32_t y = 0; y < rows; ++y) {
      // Source and destination may be one texture (other levels or layers): memmove.
      std::memmove(texel_block(destination, copy.destination, 0, y, z), texel_block(source, copy.source, 0, y, z),
                   rowBytes);
    }
  }
}

class NullBackend final : public Backend {
 public:
  void write_buffer(WGPUBufferImpl& buffer, uint64_t offset, const void* data, size_t size) override {
    if (size > 0) {
      std::memcpy(buffer.bytes() + offset, data, size);
    }
  }

  void write_texture(const cmd::TextureCopy& destination, const void* data, size_t, const WGPUTexelCopyBufferLayout& layout,
                     const WGPUExtent3D& extent) override {
    // The data is only read.
    copy_linear({const_cast<uint8_t*>(static_cast<const uint8_t*>(data)), &layout}, destination, extent, true);
  }

  void execute(const std::vector<Command>& commands) override {
    for (const Command& command : commands) {
      if (const auto* copy = std::get_if<cmd::CopyBufferToBuffer>(&command)) {
        std::memmove(copy->destination->bytes() + copy->destinationOffset,
                     copy->source->bytes() + copy->sourceOffset, copy->size);
      } else if (const auto* toTexture = std::get_if<cmd::CopyBufferToTexture>(&command)) {
        copy_linear({toTexture->source.buffer->bytes(), &toTexture->source.layout}, toTexture->destination,
                    toTexture->size, true);
      } else if (const auto* toBuffer = std::get_if<cmd::CopyTextureToBuffer>(&command)) {
        copy_linear({toBuffer->destination.buffer->bytes(), &toBuffer->destination.layout}, toBuffer->source,
                    toBuffer->size, false);
      } else if (const auto* textures = std::get_if<cmd::CopyTextureToTexture>(&command)) {
        copy_texture_to_texture(*textures);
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
