// Texture resolution per draw, the binding generation across threads, eviction of destroyed objects, ageing
// at frame end and the clean state after shutdown.
#include <thread>
#include <vector>

#include "gpu_test_support.hpp"
#include "gx/shader_info.hpp"
#include "gx/texture.hpp"
#include "testing/sdk_log.hpp"

namespace {

using namespace dadaza::gx;
using gx_test::GpuTest;

class TextureBinding : public GpuTest {
 protected:
  void SetUp() override {
    GpuTest::SetUp();
    m_image.assign(64, 0x40);
  }

  TexMapState& load_map(uint32_t map, const void* data, uint32_t format, uint32_t id, uint32_t gen = 1) {
    TexMapState& obj = state().textures[map];
    obj = TexMapState{};
    obj.image0 = 0xFFFFFFFF;
    obj.data = data;
    obj.width = 4;
    obj.height = 4;
    obj.format = format;
    obj.objId = id;
    obj.objGen = gen;
    return obj;
  }

  static ShaderInfo sampling(uint32_t maps) {
    ShaderInfo info{};
    info.usedTextures = maps;
    return info;
  }

  std::vector<uint8_t> m_image;
};

TEST_F(TextureBinding, ResolvesSampledMapsOnly) {
  load_map(0, m_image.data(), 0x46, 1);
  load_map(1, m_image.data(), 0x46, 2);
  resolve_sampled_textures(sampling(1));
  EXPECT_TRUE(state().textureBinds[0].texture);
  EXPECT_EQ(state().textureBinds[0].texObj.format, 0x46u);
  EXPECT_FALSE(state().textureBinds[1].texture);
  // Still valid: no new texture work.
  uint64_t hits = texture_stats().objectCacheHits;
  resolve_sampled_textures(sampling(1));
  EXPECT_EQ(texture_stats().objectCacheHits, hits);
  // A new revision invalidates the binding at an unchanged generation.
  state().textures[0].objGen = 2;
  resolve_sampled_textures(sampling(1));
  EXPECT_EQ(state().textureBinds[0].texObj.objGen, 2u);
  EXPECT_EQ(texture_stats().contentCacheHits, 1u);
}

TEST_F(TextureBinding, ObjectsWithoutIdResolveEveryTime) {
  load_map(0, m_image.data(), 0x46, 0);
  resolve_sampled_textures(sampling(1));
  resolve_sampled_textures(sampling(1));
  EXPECT_EQ(texture_stats().contentCacheHits, 1u);
}

TEST_F(TextureBinding, UnresolvableMapsBindNothingWithFormat6) {
  load_map(0, reinterpret_cast<const void*>(uintptr_t{0x8000}), 0x46, 1);
  load_map(1, m_image.data(), GX_TF_C8, 2).tlut = 20;
  load_map(2, m_image.data(), GX_TF_C8, 3).tlut = 4;  // slot 4 holds no palette
  resolve_sampled_textures(sampling(7));
  for (uint32_t map = 0; map < 3; ++map) {
    EXPECT_FALSE(state().textureBinds[map].texture) << map;
    EXPECT_EQ(state().textureBinds[map].texObj.format, 6u) << map;
  }
}

TEST_F(TextureBinding, APaletteOfUnknownFormatBindsNothingWithOneErrorLine) {
  std::vector<uint8_t> palette(32);
  GXTlutObj_& tlut = state().tluts[2];
  tlut = GXTlutObj_{};
  tlut.data = palette.data();
  tlut.count = 16;
  tlut.format = static_cast<GXTlutFmt>(7);  // a palette format byte of a model file
  tlut.objId = 9;
  tlut.objGen = 1;
  load_map(0, m_image.data(), GX_TF_C8, 1).tlut = 2;
  testing_support::SdkLogCapture log;
  resolve_sampled_textures(sampling(1));
  EXPECT_FALSE(state().textureBinds[0].texture);
  EXPECT_EQ(log.count("palette object 9 has unknown format 7"), 1u);
}

TEST_F(TextureBinding, CopyDestinationsSampleTheCopy) {
  const void* dest = reinterpret_cast<const void*>(uintptr_t{0x8000});
  GXState::CopyTextureRef copy{dadaza::gfx::new_conv_texture(4, 4, GX_TF_RGBA8, "Copy"), 1};
  state().copyTextureRefs[dest] = copy;
  load_map(0, dest, GX_TF_RGBA8, 1);
  std::vector<uint8_t> palette(32);
  state().tluts[2].data = palette.data();
  state().tluts[2].count = 16;
  state().tluts[2].format = GX_TL_RGB565;
  state().tluts[2].objId = 9;
  state().tluts[2].objGen = 1;
  load_map(1, dest, GX_TF_C8, 2).tlut = 2;
  resolve_sampled_textures(sampling(3));
  EXPECT_EQ(state().textureBinds[0].texture, copy.texture);
  ASSERT_TRUE(state().textureBinds[1].texture);
  EXPECT_NE(state().textureBinds[1].texture, copy.texture);
  EXPECT_EQ(gx_test::queued_palette_conversions().size(), 1u);
}

TEST_F(TextureBinding, GenerationAdvancesByEveryRequestAndClearsOnce) {
  load_map(0, m_image.data(), 0x46, 1);
  resolve_sampled_textures(sampling(1));
  ASSERT_NE(texture::find_cached_texture(1), nullptr);
  uint64_t generation = texture::current_bind_generation();
  texture::invalidate_bindings();
  texture::invalidate_bindings();
  clear_static_texture_cache();
  EXPECT_EQ(texture::current_bind_generation(), generation + 3);
  EXPECT_EQ(texture::find_cached_texture(1), nullptr);

  // Requests from other threads are counted, none lost.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) {
        texture::invalidate_bindings();
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(texture::current_bind_generation(), generation + 3 + 4000);

  texture::set_bind_generation_for_testing(0xFFFFFFFFFFFFFFFFull);
  texture::invalidate_bindings();
  EXPECT_EQ(texture::current_bind_generation(), 1u);
}

TEST_F(TextureBinding, DestroyedObjectsResolveWithoutBeingStored) {
  load_map(0, m_image.data(), 0x46, 1);
  resolve_sampled_textures(sampling(1));
  evict_texture_object(1);
  EXPECT_EQ(texture::find_cached_texture(1), nullptr);
  EXPECT_NE(state().textures[0].flags & kObjEvicted, 0);
  EXPECT_TRUE(state().textureBinds[0].texture);  // the binding keeps its texture
  texture::invalidate_bindings();
  resolve_sampled_textures(sampling(1));
  EXPECT_TRUE(state().textureBinds[0].texture);
  EXPECT_EQ(texture::find_cached_texture(1), nullptr);
}

TEST_F(TextureBinding, DestroyedTlutDropsItsTextures) {
  std::vector<uint8_t> palette = {0, 0, 0xF8, 0};
  GXTlutObj_ tlut{};
  tlut.data = palette.data();
  tlut.count = 2;
  tlut.format = GX_TL_RGB565;
  tlut.objId = 5;
  tlut.objGen = 1;
  state().tluts[3] = tlut;
  std::vector<uint8_t> indices(32, 1);
  load_map(0, indices.data(), GX_TF_C8, 1).width = 8;
  state().textures[0].tlut = 3;
  resolve_sampled_textures(sampling(1));
  ASSERT_NE(texture::find_cached_texture(1), nullptr);
  uint64_t generation = texture::current_bind_generation();
  evict_tlut_object(5);
  EXPECT_EQ(texture::find_cached_texture(1), nullptr);
  EXPECT_EQ(texture::find_tlut_cache(5), nullptr);
  EXPECT_NE(state().tluts[3].flags & kObjEvicted, 0);
  EXPECT_EQ(texture::current_bind_generation(), generation + 1);
}

TEST_F(TextureBinding, DestroyedCopyDropsItsPalettes) {
  const void* dest = reinterpret_cast<const void*>(uintptr_t{0x9000});
  GXState::CopyTextureKey key{dest, 4, 4, GX_TF_C8};
  state().copyTextures[key] = {dadaza::gfx::new_conv_texture(4, 4, GX_TF_C8, "Copy"), 1};
  state().copyTextureRefs[dest] = state().copyTextures[key];
  std::vector<uint8_t> palette(32);
  GXTlutObj_ tlut{};
  tlut.data = palette.data();
  tlut.count = 16;
  tlut.format = GX_TL_RGB565;
  tlut.objId = 6;
  tlut.objGen = 1;
  load_map(0, dest, GX_TF_C8, 1);
  texture::resolve_dynamic_palette_texture(state().textures[0], state().copyTextureRefs[dest], tlut);
  ASSERT_EQ(texture::find_tlut_cache(6)->dynamicPalettes.size(), 1u);
  uint64_t generation = texture::current_bind_generation();
  evict_copy_texture(dest);
  EXPECT_TRUE(state().copyTextures.empty());
  EXPECT_TRUE(state().copyTextureRefs.empty());
  ASSERT_NE(texture::find_tlut_cache(6), nullptr);
  EXPECT_TRUE(texture::find_tlut_cache(6)->dynamicPalettes.empty());
  EXPECT_EQ(texture::current_bind_generation(), generation + 1);
}

TEST_F(TextureBinding, EntriesAgeOutAfter600Frames) {
  load_map(0, m_image.data(), 0x46, 1);
  texture::set_frame_count_for_testing(100);
  resolve_sampled_textures(sampling(1));
  texture::set_frame_count_for_testing(699);
  texture::end_frame();  // counter 700
  EXPECT_NE(texture::find_cached_texture(1), nullptr);
  texture::end_frame();  // counter 701
  EXPECT_EQ(texture::find_cached_texture(1), nullptr);

  // An aged object takes its TLUT cache with it once nothing else holds that cache.
  GXTexObj_ obj = state().textures[0];
  obj.objId = 2;
  texture::store_cached_texture(obj, nullptr, 7, 1, 0);
  texture::set_frame_count_for_testing(5000);
  texture::end_frame();
  EXPECT_EQ(texture::find_cached_texture(2), nullptr);  // the object itself aged out
  EXPECT_EQ(texture::find_tlut_cache(7), nullptr);      // and took its TLUT cache with it
}

TEST_F(TextureBinding, FrameEndResetsPerFrameCountersAndShutdownEverything) {
  load_map(0, m_image.data(), 0x46, 0);
  resolve_sampled_textures(sampling(1));
  resolve_sampled_textures(sampling(1));
  EXPECT_EQ(texture_stats().contentCacheHits, 1u);
  texture::end_frame();
  EXPECT_EQ(texture_stats().contentCacheHits, 0u);
  EXPECT_EQ(texture_stats().texturesCreated, 0u);
  EXPECT_EQ(texture_stats().contentCacheEntries, 1u);
  EXPECT_EQ(texture_stats().contentCacheBytes, 64u);
  texture::set_content_cache_budget_for_testing(10);
  texture::invalidate_bindings();
  texture::shutdown();
  EXPECT_EQ(texture::current_bind_generation(), 1u);
  EXPECT_EQ(texture::content_cache_budget(), texture::kDefaultContentBudget);
  EXPECT_EQ(texture::content_cache_size(), 0u);
  EXPECT_EQ(texture::frame_count(), 0u);
  EXPECT_EQ(texture_stats().contentCacheEntries, 0u);
}

}  // namespace
