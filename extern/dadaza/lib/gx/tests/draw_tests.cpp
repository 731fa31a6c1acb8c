// Draw assembly: vertex sizing, index lists, merging, the skipped draws, dirty-driven rebuilds, the fog range
// table and its cache, on the recording renderer over the null device.
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "gpu_test_support.hpp"
#include "gx/draw.hpp"
#include "gx/shader_info.hpp"

namespace {

using namespace dadaza::gx;
using dadaza::gx::fifo::prepare_idx_buffer;
using gx_test::GpuTest;
using gx_test::Stream;

std::vector<uint16_t> indices_of(uint32_t primitive, uint16_t base, uint32_t count) {
  std::vector<uint16_t> out;
  uint32_t added = prepare_idx_buffer(out, primitive, base, count);
  EXPECT_EQ(added, out.size());
  return out;
}

TEST(DrawIndices, PerPrimitive) {
  using V = std::vector<uint16_t>;
  EXPECT_EQ(indices_of(GX_QUADS, 0, 8), (V{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
  EXPECT_EQ(indices_of(GX_QUADS, 0, 6), (V{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(indices_of(GX_TRIANGLESTRIP, 0, 5), (V{0, 1, 2, 2, 1, 3, 2, 3, 4}));
  EXPECT_EQ(indices_of(GX_TRIANGLEFAN, 0, 5), (V{0, 1, 2, 0, 2, 3, 0, 3, 4}));
  EXPECT_EQ(indices_of(GX_TRIANGLES, 3, 3), (V{3, 4, 5}));
  EXPECT_EQ(indices_of(GX_QUADS, 3, 4), (V{3, 4, 5, 5, 6, 3}));
  for (uint32_t primitive : {GX_LINES, GX_LINESTRIP, GX_POINTS}) {
    EXPECT_EQ(indices_of(primitive, 7, 10), (V{0, 1, 3, 3, 2, 0}));
  }
  // Long strips give more indices than 16 bits count.
  std::vector<uint16_t> big;
  EXPECT_EQ(prepare_idx_buffer(big, GX_TRIANGLESTRIP, 0, 30000), 3u * 29998);
  std::vector<uint16_t> none;
  EXPECT_THROW(prepare_idx_buffer(none, 0x88, 0, 3), dadaza::StreamError);
}

class GxDraw : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    state().vtxDesc[GX_VA_POS] = GX_DIRECT;
    state().vtxFmts[0][GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0, {}};
    state().cachedVtxFmt = 8;
    state().numTevStages = 1;
  }

  // An immediate draw of `count` positions in format 0.
  static Stream draw(uint32_t primitive, uint16_t count) {
    Stream stream;
    stream.u8(primitive).u16(count);
    for (uint32_t i = 0; i < count * 3u; ++i) {
      stream.f32(static_cast<float>(i));
    }
    return stream;
  }

  static const DrawData* last() { return dadaza::gfx::get_last_draw_command<DrawData>(); }
  static size_t draw_count() { return dadaza::gfx::detail::recorded_draw_count(); }

  static std::vector<uint16_t> index_bytes(const DrawData& data) {
    const auto& buffer = dadaza::gfx::detail::index_data();
    std::vector<uint16_t> out(data.idxCount);
    std::memcpy(out.data(), buffer.data() + data.idxRange.offset, data.idxCount * 2);
    return out;
  }
};

TEST_F(GxDraw, VertexSizeFollowsTheDescriptor) {
  EXPECT_EQ(dadaza::gx::fifo::calc_vtx_size(0), 12);
  state().vtxDesc[GX_VA_CLR0] = GX_INDEX16;
  state().vtxDesc[GX_VA_NRM] = GX_INDEX8;
  state().vtxFmts[0][GX_VA_NRM] = {GX_NRM_NBT3, GX_F32, 0, {}};
  state().cachedVtxFmt = 8;
  EXPECT_EQ(dadaza::gx::fifo::calc_vtx_size(0), 12 + 2 + 3);
}

TEST_F(GxDraw, LinesAndPointsAreInstancedQuads) {
  struct Case {
    uint32_t primitive;
    uint16_t count;
    uint32_t instances;
  };
  const Case cases[] = {{GX_POINTS, 10, 10}, {GX_LINES, 10, 5}, {GX_LINESTRIP, 10, 9}};
  for (const Case& c : cases) {
    size_t before = draw_count();
    gx_test::run(draw(c.primitive, c.count));
    ASSERT_EQ(draw_count(), before + 1) << c.primitive;
    EXPECT_EQ(last()->instanceCount, c.instances);
    EXPECT_EQ(last()->idxCount, 6u);
    EXPECT_EQ(index_bytes(*last()), (std::vector<uint16_t>{0, 1, 3, 3, 2, 0}));
    EXPECT_EQ(last()->vtxCount, c.count);
  }
}

TEST_F(GxDraw, DrawsWithNothingToDrawSubmitNothing) {
  const std::pair<uint32_t, uint16_t> cases[] = {
      {GX_LINESTRIP, 0}, {GX_LINESTRIP, 1}, {GX_LINES, 1}, {GX_LINES, 0}, {GX_POINTS, 0}};
  for (auto [primitive, count] : cases) {
    gx_test::run(draw(primitive, count));
  }
  EXPECT_EQ(draw_count(), 0u);
}

TEST_F(GxDraw, ConsecutiveTrianglesMerge) {
  gx_test::run(draw(GX_TRIANGLES, 3));
  gx_test::run(draw(GX_TRIANGLES, 3));
  ASSERT_EQ(draw_count(), 1u);
  EXPECT_EQ(last()->vtxCount, 6u);
  EXPECT_EQ(last()->idxCount, 0u);
  EXPECT_EQ(last()->vertRange.size, 72u);
  EXPECT_EQ(dadaza::gfx::detail::merged_draw_count(), 1u);
  // A quad after them makes the record indexed: identity for what it held, then the quad.
  gx_test::run(draw(GX_QUADS, 4));
  ASSERT_EQ(draw_count(), 1u);
  EXPECT_EQ(index_bytes(*last()), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 6}));
  EXPECT_EQ(last()->vtxCount, 10u);
}

TEST_F(GxDraw, TriangleThenQuadMerges) {
  gx_test::run(draw(GX_TRIANGLES, 3));
  gx_test::run(draw(GX_QUADS, 4));
  ASSERT_EQ(draw_count(), 1u);
  EXPECT_EQ(index_bytes(*last()), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 5, 6, 3}));
}

TEST_F(GxDraw, DirtyStateOrAnotherCommandStopsMerging) {
  gx_test::run(draw(GX_TRIANGLES, 3));
  state().dirty |= kDirtyVertex;
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_EQ(draw_count(), 2u);
  dadaza::gfx::set_scissor({1, 2, 3, 4});
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_EQ(draw_count(), 3u);
}

TEST_F(GxDraw, MergedBatchesStopShortOf65536Vertices) {
  gx_test::run(draw(GX_TRIANGLES, 65535));
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_EQ(draw_count(), 2u);
  EXPECT_EQ(last()->vtxCount, 3u);
}

TEST_F(GxDraw, SizedDraws) {
  // 100 bytes are not whole vertices of 12: the rest of the span is dropped.
  Stream bad = Stream().host(GX_DADAZA_DRAW_SIZED).u8(GX_TRIANGLES).u32(100);
  bad.bytes.resize(bad.bytes.size() + 100);
  gx_test::run(bad);
  gx_test::run(Stream().host(GX_DADAZA_DRAW_SIZED).u8(GX_TRIANGLES).u32(0));
  EXPECT_EQ(draw_count(), 0u);
  Stream good = Stream().host(GX_DADAZA_DRAW_SIZED).u8(GX_TRIANGLES).u32(65535 * 12);
  good.bytes.resize(good.bytes.size() + 65535 * 12);
  gx_test::run(good);
  EXPECT_EQ(draw_count(), 1u);
  Stream tooMany = Stream().host(GX_DADAZA_DRAW_SIZED).u8(GX_TRIANGLES).u32(65536 * 12);
  tooMany.bytes.resize(tooMany.bytes.size() + 65536 * 12);
  gx_test::run(tooMany);
  EXPECT_EQ(draw_count(), 1u);
}

TEST_F(GxDraw, IndexedDrawsAreNeverMerged) {
  Stream stream = Stream().host(GX_DADAZA_DRAW_INDEXED).u8(GX_TRIANGLES).u16(3).u32(3).raw({2, 0, 1, 0, 0, 0});
  stream.bytes.resize(stream.bytes.size() + 36);
  gx_test::run(stream);
  gx_test::run(stream);
  ASSERT_EQ(draw_count(), 2u);
  EXPECT_EQ(index_bytes(*last()), (std::vector<uint16_t>{2, 1, 0}));
  Stream noIndices = Stream().host(GX_DADAZA_DRAW_INDEXED).u8(GX_TRIANGLES).u16(3).u32(0);
  noIndices.bytes.resize(noIndices.bytes.size() + 36);
  gx_test::run(noIndices);
  EXPECT_EQ(draw_count(), 2u);
}

TEST_F(GxDraw, CullAllDrawsAreSkippedWithoutPipeline) {
  state().cullMode = 3;
  size_t pipelines = dadaza::gfx::detail::known_pipeline_count();
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_EQ(draw_count(), 0u);
  EXPECT_EQ(dadaza::gfx::detail::known_pipeline_count(), pipelines);
}

TEST_F(GxDraw, DrawOutsideAFrameRecordsNothing) {
  end_frame();
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_EQ(draw_count(), 0u);
  begin_frame();
}

TEST_F(GxDraw, UniformsFollowTheDirtyBits) {
  gx_test::run(draw(GX_TRIANGLES, 3));
  size_t uniformBytes = dadaza::gfx::detail::uniform_data().size();
  EXPECT_GT(uniformBytes, 0u);
  state().dirty = kDirtyVertex;
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_EQ(dadaza::gfx::detail::uniform_data().size(), uniformBytes);
  state().dirty = kDirtyUniform;
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_GT(dadaza::gfx::detail::uniform_data().size(), uniformBytes);
  EXPECT_EQ(state().dirty, 0);
  // The first draw after the frame's end builds its uniform block again.
  size_t before = dadaza::gfx::detail::uniform_data().size();
  dadaza::gx::fifo::clear_draw_cache();
  state().dirty = kDirtyVertex;
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_GT(dadaza::gfx::detail::uniform_data().size(), before);
}

TEST_F(GxDraw, IndexedArraysUploadOncePerFrame) {
  std::vector<uint8_t> colours(16, 0xFF);
  state().vtxDesc[GX_VA_CLR0] = GX_INDEX8;
  state().vtxFmts[0][GX_VA_CLR0] = {GX_CLR_RGBA, GX_RGBA8, 0, {}};
  state().arrays[GX_VA_CLR0].data = colours.data();
  state().arrays[GX_VA_CLR0].size = 16;
  state().arrays[GX_VA_CLR0].stride = 4;
  state().cachedVtxFmt = 8;
  Stream stream;
  stream.u8(GX_TRIANGLES).u16(3);
  for (int i = 0; i < 3; ++i) {
    stream.f32(0).f32(0).f32(0).u8(i);
  }
  gx_test::run(stream);
  size_t storage = dadaza::gfx::detail::storage_data().size();
  EXPECT_EQ(last()->immediate[4 + GX_VA_CLR0 - GX_VA_POS], state().arrays[GX_VA_CLR0].cachedRange.offset);
  state().dirty = kDirtyVertex;
  gx_test::run(stream);
  EXPECT_EQ(dadaza::gfx::detail::storage_data().size(), storage);
}

TEST_F(GxDraw, FogTableUploadsOncePerKey) {
  state().fog.type = 2;
  state().fog.rangeEnabled = true;
  state().fog.rangeK.fill(64);
  state().fog.rangeCenter = 320;
  gx_test::run(draw(GX_TRIANGLES, 3));
  ASSERT_EQ(draw_count(), 1u);
  size_t storage = dadaza::gfx::detail::storage_data().size();
  uint32_t base = last()->immediate[2];
  state().dirty = kDirtyVertex;
  gx_test::run(draw(GX_TRIANGLES, 3));
  EXPECT_EQ(dadaza::gfx::detail::storage_data().size(), storage);
  EXPECT_EQ(last()->immediate[2], base);
}

TEST(FogRangeTable, Values) {
  dadaza::gx::fifo::FogRangeLutKey key;
  key.factors.fill(64);
  key.centre = 0.0f;
  key.viewportWidth = 640.0f;
  key.targetWidth = 640;
  std::vector<float> table = dadaza::gx::fifo::build_fog_range_lut(key);
  ASSERT_EQ(table.size(), 640u);
  EXPECT_NEAR(table[0], std::sqrt(2.0f), 0.01f);
  EXPECT_NEAR(table[320], 1.0f, 0.0001f);
  EXPECT_NEAR(table[639], std::sqrt(2.0f), 0.01f);

  // The centre column gives 1 whatever the factors; a zero factor stays finite.
  key.factors = {0, 64, 0, 64, 0, 64, 0, 64, 0, 64};
  key.viewportWidth = 2.0f;
  key.targetWidth = 2;
  key.centre = -0.5f;  // column 0 sits at the centre
  table = dadaza::gx::fifo::build_fog_range_lut(key);
  EXPECT_FLOAT_EQ(table[0], 1.0f);
  EXPECT_TRUE(std::isfinite(table[1]));
  key.targetWidth = 0;
  EXPECT_TRUE(dadaza::gx::fifo::build_fog_range_lut(key).empty());
}

TEST(FogRangeTable, CacheKeepsTheLast32) {
  dadaza::gx::fifo::release_fog_range_luts();
  dadaza::gx::fifo::FogRangeLutKey key;
  key.targetWidth = 4;
  for (uint16_t i = 0; i < 33; ++i) {
    key.factors[0] = i;
    dadaza::gx::fifo::resolve_fog_range_lut(key);
  }
  EXPECT_EQ(dadaza::gx::fifo::fog_range_lut_count(), 32u);
  key.factors[0] = 5;
  const std::vector<float>* cached = &dadaza::gx::fifo::resolve_fog_range_lut(key);
  EXPECT_EQ(&dadaza::gx::fifo::resolve_fog_range_lut(key), cached);
  key.factors[0] = 0;  // evicted: built again, which evicts the oldest
  dadaza::gx::fifo::resolve_fog_range_lut(key);
  EXPECT_EQ(dadaza::gx::fifo::fog_range_lut_count(), 32u);
  dadaza::gx::fifo::release_fog_range_luts();
  EXPECT_EQ(dadaza::gx::fifo::fog_range_lut_count(), 0u);
}

}  // namespace
