#include "gx/draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "dadaza/logging.hpp"
#include "gfx/gfx.hpp"
#include "gfx/pipeline_cache.hpp"
#include "gx/command_processor.hpp"
#include "gx/gpu_pipeline.hpp"
#include "gx/gx.hpp"
#include "gx/shader_info.hpp"
#include "gx/texture.hpp"

namespace dadaza::gx::fifo {
namespace draw_assembly {

const Module Log("dadaza::gx::fifo");

constexpr uint32_t kFailedOffset = 0xFFFFFFFF;
constexpr uint32_t kMaxBatchVertices = 0xFFFF;
constexpr size_t kMaxFogTables = 32;

struct DrawCache {
  uint64_t layoutHash = 0;
  PipelineConfig config{};
  ShaderInfo info{};
  uint64_t pipeline = 0;
  uint64_t bindGroup = 0;
  uint64_t bindGeneration = 0;
  uint32_t vtxFmt = 0;
  uint8_t lineMode = 0;
  bool valid = false;
  gfx::Range uniformRange;
  gfx::Range fogRange;
  FogRangeLutKey fogKey{};
  bool fogKeyValid = false;
  uint32_t lastVtxFmt = 0xFFFFFFFF;
  uint64_t culledFrameMark = 0;
  bool culledReported = false;
};

struct FogRangeLutEntry {
  FogRangeLutKey key;
  std::vector<float> table;
};

DrawCache sDrawCache;
std::deque<FogRangeLutEntry> sFogRangeLuts;
std::vector<uint16_t> sMergeIdxBuf;
std::vector<uint16_t> sUnmergedIdxBuf;

bool failed(const gfx::Range& range) { return range.offset == kFailedOffset; }

bool same_fog_key(const FogRangeLutKey& a, const FogRangeLutKey& b) {
  return a.factors == b.factors && a.centre == b.centre && a.viewportWidth == b.viewportWidth &&
         a.targetWidth == b.targetWidth;
}

uint8_t line_mode_of(uint32_t primitive) {
  switch (primitive) {
    case GX_LINES: return 1;
    case GX_LINESTRIP: return 2;
    case GX_POINTS: return 3;
    default: return 0;
  }
}

uint32_t instance_count(uint32_t primitive, uint32_t count) {
  switch (primitive) {
    case GX_POINTS: return count;
    case GX_LINESTRIP: return count == 0 ? 0 : count - 1;
    case GX_LINES: return count / 2;
    default: return 1;
  }
}

gfx::Range push_index_list(const std::vector<uint16_t>& indices, uint64_t alignment) {
  return gfx::push_indices(reinterpret_cast<const uint8_t*>(indices.data()), indices.size() * sizeof(uint16_t),
                           alignment);
}

// Cull-all draws are dropped; the first of each frame says so.
bool culled_all() {
  if (g_gxState.cullMode != 3) {
    return false;
  }
  if (!sDrawCache.culledReported) {
    sDrawCache.culledReported = true;
    Log.report(DADAZA_LOG_INFO, "draws under cull mode 3 (cull all) are skipped");
  }
  return true;
}

void push_gx_draw(uint32_t primitive, uint32_t vtxFmt, uint16_t count, gfx::Range vertRange, gfx::Range idxRange,
                  uint32_t idxCount) {
  DrawCache& cache = sDrawCache;
  uint32_t instances = instance_count(primitive, count);
  if (instances == 0 || failed(vertRange) || failed(idxRange)) {
    return;
  }
  DrawData data;
  data.immediate[0] = vertRange.offset;
  data.immediate[1] = g_gxState.currentPnMtx;
  for (uint32_t attr = GX_VA_POS; attr <= GX_VA_TEX7; ++attr) {
    uint32_t type = g_gxState.vtxDesc[attr];
    if (type != GX_INDEX8 && type != GX_INDEX16) {
      continue;
    }
    ArrayState& array = g_gxState.arrays[attr];
    if (array.cachedRange.size == 0 && array.data != nullptr && array.size != 0) {
      array.cachedRange = gfx::push_storage(array.data, array.size);
    }
    if (failed(array.cachedRange)) {
      array.cachedRange = {};
      return;
    }
    data.immediate[4 + attr - GX_VA_POS] = array.cachedRange.offset;
  }

  uint8_t lineMode = line_mode_of(primitive);
  gfx::RenderTargetLayout layout = gfx::get_render_target_layout();
  if (!cache.valid || (g_gxState.dirty & kDirtyPipeline) != 0 || cache.vtxFmt != vtxFmt ||
      cache.lineMode != lineMode || cache.layoutHash != layout.hash) {
    uint32_t oldTextures = cache.info.usedTextures;
    uint32_t oldIndirect = cache.info.indStageTextures;
    bool wasValid = cache.valid;
    populate_pipeline_config(cache.config, static_cast<GXPrimitive>(primitive), static_cast<GXVtxFmt>(vtxFmt));
    cache.info = build_shader_info(cache.config.shaderConfig);
    cache.pipeline = gfx::pipeline_ref(cache.config);
    cache.layoutHash = layout.hash;
    cache.vtxFmt = vtxFmt;
    cache.lineMode = lineMode;
    cache.valid = true;
    g_gxState.dirty = static_cast<uint8_t>((g_gxState.dirty & ~kDirtyPipeline) | kDirtyUniform);
    if (!wasValid || oldTextures != cache.info.usedTextures || oldIndirect != cache.info.indStageTextures) {
      cache.bindGeneration = 0;
    }
  }

  uint64_t generation = texture::current_bind_generation();
  if ((g_gxState.dirty & kDirtyTextures) != 0 || cache.bindGeneration != generation) {
    resolve_sampled_textures(cache.info);
    uint64_t bindGroup = build_bind_groups(cache.info).textureBindGroup;
    cache.bindGeneration = generation;
    g_gxState.dirty &= static_cast<uint8_t>(~kDirtyTextures);
    if (bindGroup != cache.bindGroup) {
      cache.bindGroup = bindGroup;
      g_gxState.dirty |= kDirtyUniform;
    }
  }

  if ((g_gxState.dirty & kDirtyUniform) != 0 || cache.uniformRange.size == 0) {
    cache.uniformRange = build_uniform(cache.info);
    if (failed(cache.uniformRange)) {
      cache.uniformRange = {};
      return;
    }
    g_gxState.dirty &= static_cast<uint8_t>(~kDirtyUniform);
  }

  if (cache.config.shaderConfig.fogRangeEnabled != 0) {
    FogRangeLutKey key = fog_range_lut_key();
    if (!cache.fogKeyValid || !same_fog_key(cache.fogKey, key)) {
      gfx::Range range = push_fog_range_lut(key);
      if (failed(range)) {
        return;
      }
      cache.fogRange = range;
      cache.fogKey = key;
      cache.fogKeyValid = true;
    }
  }
  data.immediate[2] = cache.fogRange.offset / 4;
  g_gxState.dirty &= static_cast<uint8_t>(~kDirtyVertex);
  cache.lastVtxFmt = vtxFmt;

  data.pipeline = cache.pipeline;
  data.textureBindGroup = cache.bindGroup;
  data.vertRange = vertRange;
  data.idxRange = idxRange;
  data.uniformRange = cache.uniformRange;
  data.vtxCount = count;
  data.idxCount = idxCount;
  data.instanceCount = instances;
  data.dstAlpha = g_gxState.dstAlpha;
  data.stencilRef = g_gxState.stencilRef;
  gfx::push_draw_command(data);
}

void handle_draw_unmerged(uint32_t primitive, uint32_t vtxFmt, uint16_t count, gfx::Range vertRange) {
  if (primitive == GX_TRIANGLES) {
    push_gx_draw(primitive, vtxFmt, count, vertRange, {}, 0);
    return;
  }
  uint32_t idxCount = prepare_idx_buffer(sUnmergedIdxBuf, primitive, 0, count);
  gfx::Range idxRange = push_index_list(sUnmergedIdxBuf, 4);
  sUnmergedIdxBuf.clear();
  push_gx_draw(primitive, vtxFmt, count, vertRange, idxRange, idxCount);
}

}  // namespace draw_assembly

uint32_t prepare_idx_buffer(std::vector<uint16_t>& buffer, uint32_t primitive, uint16_t base, uint32_t count) {
  auto at = [base](uint32_t i) { return static_cast<uint16_t>(base + i); };
  size_t before = buffer.size();
  switch (primitive) {
    case GX_QUADS:
      for (uint32_t i = 0; i + 3 < count; i += 4) {
        buffer.insert(buffer.end(), {at(i), at(i + 1), at(i + 2), at(i + 2), at(i + 3), at(i)});
      }
      break;
    case GX_TRIANGLES:
      for (uint32_t i = 0; i < count; ++i) {
        buffer.push_back(at(i));
      }
      break;
    case GX_TRIANGLESTRIP:
    case GX_TRIANGLEFAN:
      for (uint32_t i = 0; i < count; ++i) {
        if (i < 3) {
          buffer.push_back(at(i));
        } else if (primitive == GX_TRIANGLEFAN) {
          buffer.insert(buffer.end(), {at(0), at(i - 1), at(i)});
        } else if (i % 2 == 0) {
          buffer.insert(buffer.end(), {at(i - 2), at(i - 1), at(i)});
        } else {
          buffer.insert(buffer.end(), {at(i - 1), at(i - 2), at(i)});
        }
      }
      break;
    case GX_LINES:
    case GX_LINESTRIP:
    case GX_POINTS: buffer.insert(buffer.end(), {0, 1, 3, 3, 2, 0}); break;
    default: throw StreamError(fmt::format("unsupported primitive type {}", primitive));
  }
  return static_cast<uint32_t>(buffer.size() - before);
}

void assemble_draw(uint32_t primitive, uint32_t vtxFmt, uint16_t count, std::span<const uint8_t> vertices) {
  using namespace draw_assembly;
  if (culled_all()) {
    return;
  }
  DrawData* last = nullptr;
  bool merge = g_gxState.dirty == 0 && primitive != GX_LINES && primitive != GX_LINESTRIP &&
               primitive != GX_POINTS && vtxFmt == sDrawCache.lastVtxFmt && sDrawCache.lineMode == 0;
  if (merge) {
    last = gfx::get_last_draw_command<DrawData>();
    // A batch stops short of 65,536 vertices so that its 16-bit indices never wrap.
    merge = last != nullptr && last->instanceCount == 1 &&
            uint64_t{last->vtxCount} + count <= kMaxBatchVertices;
  }
  gfx::Range vertRange = gfx::push_verts(vertices.data(), vertices.size(), merge ? 0 : 4);
  if (failed(vertRange)) {
    return;
  }
  if (!merge) {
    handle_draw_unmerged(primitive, vtxFmt, count, vertRange);
    return;
  }
  uint32_t oldIdxSize = last->idxRange.size;
  if (last->idxCount == 0 && primitive != GX_TRIANGLES) {
    last->idxCount = prepare_idx_buffer(sMergeIdxBuf, GX_TRIANGLES, 0, last->vtxCount);
  }
  uint32_t added = 0;
  gfx::Range idxRange;
  if (last->idxCount != 0) {
    added = prepare_idx_buffer(sMergeIdxBuf, primitive, static_cast<uint16_t>(last->vtxCount), count);
    idxRange = push_index_list(sMergeIdxBuf, oldIdxSize == 0 ? 4 : 0);
    sMergeIdxBuf.clear();
    if (failed(idxRange)) {
      return;
    }
  }
  last->vertRange.size += vertRange.size;
  if (last->idxRange.size != 0) {
    last->idxRange.size += idxRange.size;
  } else {
    last->idxRange = idxRange;
  }
  last->vtxCount += count;
  last->idxCount += added;
  gfx::detail::increment_merged_draw_count();
}

void assemble_indexed_draw(uint32_t vtxFmt, uint16_t vtxCount, uint32_t idxCount, std::span<const uint8_t> indices,
                           std::span<const uint8_t> vertices) {
  using namespace draw_assembly;
  if (culled_all()) {
    return;
  }
  gfx::Range idxRange = gfx::push_indices(indices.data(), indices.size(), 4);
  gfx::Range vertRange = gfx::push_verts(vertices.data(), vertices.size(), 4);
  if (idxCount != 0) {
    push_gx_draw(GX_TRIANGLES, vtxFmt, vtxCount, vertRange, idxRange, idxCount);
  }
}

void clear_draw_cache() {
  draw_assembly::DrawCache& cache = draw_assembly::sDrawCache;
  cache.bindGeneration = 0;
  cache.uniformRange = {};
  cache.fogRange = {};
  cache.fogKeyValid = false;
  cache.culledReported = false;
  for (ArrayState& array : g_gxState.arrays) {
    array.cachedRange = {};
  }
}

FogRangeLutKey fog_range_lut_key() {
  const FogState& fog = g_gxState.fog;
  const webgpu::Viewport& logical = g_gxState.logicalViewport;
  const webgpu::Viewport& render = g_gxState.renderViewport;
  FogRangeLutKey key;
  key.factors = fog.rangeK;
  float renderWidth = std::max(1.0f, render.width);
  key.centre = (static_cast<float>(fog.rangeCenter) - logical.left) / std::max(1.0f, logical.width) * 2.0f - 1.0f +
               render.left / renderWidth * 2.0f;
  key.viewportWidth = renderWidth;
  key.targetWidth = gfx::get_render_target_size().x;
  return key;
}

std::vector<float> build_fog_range_lut(const FogRangeLutKey& key) {
  std::array<float, 10> k{};
  for (uint32_t m = 0; m < 10; ++m) {
    k[m] = static_cast<float>(key.factors[m ^ 1]) / 64.0f;
  }
  std::vector<float> table(key.targetWidth);
  for (uint32_t j = 0; j < key.targetWidth; ++j) {
    float x = (static_cast<float>(j) + 0.5f) / key.viewportWidth * 2.0f - 1.0f - key.centre;
    float t = std::clamp(9.0f - 9.0f * std::fabs(x), 0.0f, 9.0f);
    auto m = static_cast<uint32_t>(t);
    uint32_t m1 = std::min(m + 1, 9u);
    float w = t - static_cast<float>(m);
    float factor = (1.0f - w) * k[m] + w * k[m1];
    factor = std::max(factor, 0.000001f);
    table[j] = std::sqrt(x * x + factor * factor) / factor;
  }
  return table;
}

const std::vector<float>& resolve_fog_range_lut(const FogRangeLutKey& key) {
  using draw_assembly::sFogRangeLuts;
  for (const draw_assembly::FogRangeLutEntry& entry : sFogRangeLuts) {
    if (draw_assembly::same_fog_key(entry.key, key)) {
      return entry.table;
    }
  }
  if (sFogRangeLuts.size() >= draw_assembly::kMaxFogTables) {
    sFogRangeLuts.pop_front();
  }
  sFogRangeLuts.push_back({key, build_fog_range_lut(key)});
  return sFogRangeLuts.back().table;
}

gfx::Range push_fog_range_lut(const FogRangeLutKey& key) {
  const std::vector<float>& table = resolve_fog_range_lut(key);
  return gfx::push_storage(table.data(), table.size() * sizeof(float));
}

size_t fog_range_lut_count() { return draw_assembly::sFogRangeLuts.size(); }

void release_fog_range_luts() { draw_assembly::sFogRangeLuts.clear(); }

}  // namespace dadaza::gx::fifo
