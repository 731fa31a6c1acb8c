// Source sizes and hashes of texture images, the object, content and palette caches, static palette textures
// converted on the CPU and dynamic ones queued as GPU conversions.
#include <xxhash.h>

#include <vector>

#include "gpu_test_support.hpp"
#include "gx/texture.hpp"

namespace {

using namespace dadaza::gx;
using namespace dadaza::gx::texture;
namespace null = dadaza::webgpu::null;
using gx_test::GpuTest;

GXTexObj_ tex_obj(const void* data, uint32_t width, uint32_t height, uint32_t format, uint32_t id, uint32_t gen = 1) {
  GXTexObj_ obj{};
  obj.image0 = 0xFFFFFFFF;
  obj.data = data;
  obj.width = width;
  obj.height = height;
  obj.format = format;
  obj.objId = id;
  obj.objGen = gen;
  return obj;
}

GXTlutObj_ tlut_obj(const void* data, uint16_t count, uint32_t format, uint32_t id, uint32_t gen = 1) {
  GXTlutObj_ tlut{};
  tlut.data = data;
  tlut.count = count;
  tlut.format = format;
  tlut.objId = id;
  tlut.objGen = gen;
  return tlut;
}

TEST(TextureSourceSize, Table) {
  struct Case {
    uint32_t format, width, height, mips;
    uint64_t bytes;
  };
  const Case cases[] = {
      {6, 1, 1, 1, 64},      {0, 8, 8, 1, 32},  {14, 16, 16, 3, 192}, {0x46, 3, 5, 1, 60}, {0, 0, 8, 1, 0},
      {7, 8, 8, 1, 0},       {9, 8, 4, 1, 32},  {10, 4, 4, 1, 32},    {0x41, 3, 3, 1, 9},  {0x43, 2, 2, 1, 8},
      {0x4E, 5, 5, 1, 32},   {1, 9, 5, 1, 128}, {6, 8, 8, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texture_source_size(c.format, c.width, c.height, c.mips), c.bytes)
        << c.format << " " << c.width << "x" << c.height << " " << c.mips;
  }
  EXPECT_EQ(tlut_source_size(256, 3), 1024u);
  EXPECT_EQ(tlut_source_size(16, 1), 32u);
}

TEST(TextureSourceHash, EmptyImageMatchesReferenceValues) {
  texture::shutdown();
  std::vector<uint8_t> bytes(64, 0);
  GXTexObj_ obj = tex_obj(bytes.data(), 8, 8, 7, 1);  // no size rule: zero bytes
  TextureHashes hashes = hash_texture_source(obj, nullptr, true);
  EXPECT_EQ(hashes.contentKey.dataHashLow, 0x6001C324468D497Full);
  EXPECT_EQ(hashes.contentKey.dataHashHigh, 0x99AA06D3014798D8ull);
  ASSERT_TRUE(hashes.hasSourceKey);
  EXPECT_EQ(hashes.sourceKey.textureHash, 0xEF46DB3751D8E999ull);
  EXPECT_EQ(hashes.sourceKey.tlutHash, 0u);
  EXPECT_FALSE(hashes.hasSourceKey && hashes.sourceKey.hasTlut);
  texture::shutdown();
}

TEST(TextureSourceHash, KeysCoverTheImageAndTheUsedPaletteRange) {
  texture::shutdown();
  std::vector<uint8_t> image(32, 0x21);  // 8x8 four-bit indices 1 and 2
  std::vector<uint8_t> palette(32);
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = static_cast<uint8_t>(i * 7);
  }
  GXTexObj_ obj = tex_obj(image.data(), 8, 8, 8, 1);
  GXTlutObj_ tlut = tlut_obj(palette.data(), 16, 1, 2);
  TextureHashes hashes = hash_texture_source(obj, &tlut, true);
  XXH128_hash_t imageHash = XXH3_128bits(image.data(), image.size());
  XXH128_hash_t tlutHash = XXH3_128bits(palette.data(), palette.size());
  EXPECT_EQ(hashes.contentKey.dataHashLow, imageHash.low64);
  EXPECT_EQ(hashes.contentKey.dataHashHigh, imageHash.high64);
  EXPECT_EQ(hashes.contentKey.tlutHashLow, tlutHash.low64);
  EXPECT_EQ(hashes.contentKey.tlutEntries, 16);
  EXPECT_EQ(hashes.contentKey.tlutFormat, 1u);
  EXPECT_EQ(hashes.sourceKey.textureHash, XXH64(image.data(), 32, 0));
  EXPECT_EQ(hashes.sourceKey.tlutHash, XXH64(palette.data() + 2, 4, 0));  // entries 1 and 2
  EXPECT_TRUE(hashes.sourceKey.hasTlut);
  EXPECT_EQ(texture_stats().hashedBytes, 64u);

  // A cached source key keeps the index range: another palette hashes its own entries.
  GXTlutObj_ other = tlut_obj(palette.data() + 8, 12, 1, 3);
  TextureHashes again = hash_texture_source(obj, &other, true);
  EXPECT_EQ(again.sourceKey.tlutHash, XXH64(palette.data() + 10, 4, 0));
  EXPECT_EQ(source_key_cache_size(), 1u);

  // Fourteen-bit indices are masked: 0xC005 is index 5. A range past the palette leaves the hash 0.
  std::vector<uint8_t> wide(32, 0);
  for (size_t i = 0; i < wide.size(); i += 2) {
    wide[i] = 0xC0;
    wide[i + 1] = 0x05;
  }
  GXTexObj_ c14 = tex_obj(wide.data(), 4, 4, 10, 4);
  EXPECT_EQ(hash_texture_source(c14, &tlut, true).sourceKey.tlutHash, XXH64(palette.data() + 10, 2, 0));
  GXTlutObj_ shortTlut = tlut_obj(palette.data(), 4, 1, 5);
  EXPECT_EQ(hash_texture_source(c14, &shortTlut, true).sourceKey.tlutHash, 0u);
  texture::shutdown();
}

TEST(TextureSourceHash, SourceKeyCacheEmptiesWhenFull) {
  texture::shutdown();
  std::vector<uint32_t> image(8, 0);
  for (uint32_t i = 0; i <= kSourceKeyCacheLimit; ++i) {
    image[0] = i;
    hash_texture_source(tex_obj(image.data(), 8, 8, 0, 1), nullptr, true);
  }
  EXPECT_EQ(source_key_cache_size(), 1u);
  texture::shutdown();
}

class TextureCache : public GpuTest {};

TEST_F(TextureCache, ObjectCacheThenContentCache) {
  std::vector<uint8_t> bytes(64, 0x80);
  GXTexObj_ obj = tex_obj(bytes.data(), 4, 4, 0x46, 7);
  TexturePtr first = resolve_static_texture(obj);
  ASSERT_TRUE(first);
  EXPECT_EQ(resolve_static_texture(obj), first);
  EXPECT_EQ(texture_stats().objectCacheHits, 1u);
  EXPECT_EQ(texture_stats().texturesCreated, 1u);
  EXPECT_EQ(null::texture_contents(first->texture.Get(), 0), bytes);

  // New revision over the same bytes: the content cache answers, nothing is uploaded.
  obj.objGen = 2;
  EXPECT_EQ(resolve_static_texture(obj), first);
  EXPECT_EQ(texture_stats().contentCacheHits, 1u);
  EXPECT_EQ(texture_stats().texturesCreated, 1u);
  EXPECT_EQ(find_cached_texture(7)->revision, 2u);

  // Id 0 is never stored; an evicted object resolves but is not stored either.
  GXTexObj_ anonymous = tex_obj(bytes.data(), 4, 4, 0x46, 0);
  EXPECT_EQ(resolve_static_texture(anonymous), first);
  EXPECT_EQ(find_cached_texture(0), nullptr);
  GXTexObj_ evicted = tex_obj(bytes.data(), 4, 4, 0x46, 9);
  evicted.flags = 0x80;
  EXPECT_EQ(resolve_static_texture(evicted), first);
  EXPECT_EQ(find_cached_texture(9), nullptr);
}

TEST_F(TextureCache, ContentBudgetEvictsLeastRecentlyUsed) {
  set_content_cache_budget_for_testing(100);
  std::vector<uint8_t> big(101, 1);
  resolve_static_texture(tex_obj(big.data(), 101, 1, 0x41, 1));
  EXPECT_EQ(content_cache_size(), 0u);

  std::vector<uint8_t> a(40, 1), b(40, 2), c(40, 3);
  resolve_static_texture(tex_obj(a.data(), 40, 1, 0x41, 2));
  resolve_static_texture(tex_obj(b.data(), 40, 1, 0x41, 3));
  // A content hit moves `a` to the front, so inserting `c` evicts `b`.
  resolve_static_texture(tex_obj(a.data(), 40, 1, 0x41, 4));
  resolve_static_texture(tex_obj(c.data(), 40, 1, 0x41, 5));
  EXPECT_EQ(content_cache_size(), 2u);
  EXPECT_EQ(content_cache_bytes(), 80u);
  EXPECT_EQ(texture_stats().contentCacheEvictions, 1u);
  uint64_t created = texture_stats().texturesCreated;
  resolve_static_texture(tex_obj(a.data(), 40, 1, 0x41, 6));
  EXPECT_EQ(texture_stats().texturesCreated, created);
  resolve_static_texture(tex_obj(b.data(), 40, 1, 0x41, 7));
  EXPECT_EQ(texture_stats().texturesCreated, created + 1);

  // Shrinking the budget evicts without counting.
  set_content_cache_budget_for_testing(40);
  EXPECT_EQ(content_cache_size(), 1u);
  EXPECT_EQ(texture_stats().contentCacheBytes, 40u);
}

TEST_F(TextureCache, InsertingACachedKeyKeepsTheOlderTexture) {
  TextureContentKey key{1, 2, 4, 4, 0x46, 1, 0, 0, 0, 0};
  auto older = dadaza::gfx::new_static_texture_2d(4, 4, 1, 0x46, std::vector<uint8_t>(64), false, "A");
  auto newer = dadaza::gfx::new_static_texture_2d(4, 4, 1, 0x46, std::vector<uint8_t>(64), false, "B");
  cache_content_texture(key, older);
  cache_content_texture(key, newer);
  EXPECT_EQ(find_content_texture(key), older);
  EXPECT_EQ(content_cache_bytes(), 64u);
}

TEST_F(TextureCache, StoringMovesTlutAndReplacementLinks) {
  std::vector<uint8_t> bytes(64);
  GXTexObj_ obj = tex_obj(bytes.data(), 4, 4, 0x46, 11);
  store_cached_texture(obj, nullptr, 5, 1, 77);
  ASSERT_NE(find_tlut_cache(5), nullptr);
  EXPECT_TRUE(find_tlut_cache(5)->dependents.contains(11u));
  EXPECT_EQ(replacement_user_count(77), 1u);
  store_cached_texture(obj, nullptr, 6, 1, 78);
  EXPECT_EQ(find_tlut_cache(5), nullptr);  // no texture, palettes or dependents left
  EXPECT_EQ(replacement_user_count(77), 0u);
  EXPECT_TRUE(find_tlut_cache(6)->dependents.contains(11u));
  EXPECT_EQ(replacement_user_count(78), 1u);

  // The replacement's key drops the entry; an unknown key changes nothing.
  invalidate_replacement(12345);
  EXPECT_NE(find_cached_texture(11), nullptr);
  invalidate_replacement(78);
  EXPECT_EQ(find_cached_texture(11), nullptr);
  EXPECT_EQ(find_tlut_cache(6), nullptr);
}

TEST_F(TextureCache, StaticPalettesConvertOnTheCpu) {
  std::vector<uint8_t> image(32, 0x01);  // 8x4 eight-bit indices, all 1
  std::vector<uint8_t> red = {0, 0, 0xF8, 0x00};      // RGB565: entry 1 pure red
  std::vector<uint8_t> green = {0, 0, 0x07, 0xE0};    // entry 1 pure green
  GXTexObj_ obj = tex_obj(image.data(), 8, 4, 9, 21);
  GXTlutObj_ tlutA = tlut_obj(red.data(), 2, 1, 31);
  GXTlutObj_ tlutB = tlut_obj(green.data(), 2, 1, 32);

  TexturePtr a = resolve_static_palette_texture(obj, tlutA);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->gxFormat, 0xFFFFFFFFu);
  std::vector<uint8_t> texels = null::texture_contents(a->texture.Get(), 0);
  ASSERT_EQ(texels.size(), 8u * 4 * 4);
  EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(resolve_static_palette_texture(obj, tlutA), a);
  EXPECT_TRUE(find_tlut_cache(31)->dependents.contains(21u));

  // Alternating palettes: re-resolved at each switch, from the third on through the content cache.
  TexturePtr b = resolve_static_palette_texture(obj, tlutB);
  EXPECT_NE(b, a);
  EXPECT_EQ(resolve_static_palette_texture(obj, tlutA), a);
  EXPECT_EQ(resolve_static_palette_texture(obj, tlutB), b);
  EXPECT_EQ(texture_stats().texturesCreated, 2u);
  EXPECT_EQ(find_tlut_cache(31), nullptr);

  // A conversion that yields nothing binds nothing and caches nothing.
  GXTlutObj_ broken = tlut_obj(nullptr, 2, 7, 33);
  EXPECT_EQ(resolve_static_palette_texture(tex_obj(image.data(), 8, 4, 9, 22), broken), nullptr);
  EXPECT_EQ(find_cached_texture(22), nullptr);
}

TEST_F(TextureCache, ChangedTlutDropsItsDependentsAndReuploads) {
  std::vector<uint8_t> image(32, 0x01);
  std::vector<uint8_t> palette = {0, 0, 0xF8, 0x00};
  GXTexObj_ obj = tex_obj(image.data(), 8, 4, 9, 41);
  GXTlutObj_ tlut = tlut_obj(palette.data(), 2, 1, 51);
  TexturePtr loaded = get_tlut_texture(tlut);
  resolve_static_palette_texture(obj, tlut);
  EXPECT_EQ(get_tlut_texture(tlut), loaded);
  EXPECT_NE(find_cached_texture(41), nullptr);
  tlut.objGen = 2;
  TexturePtr reloaded = get_tlut_texture(tlut);
  EXPECT_NE(reloaded, loaded);
  EXPECT_EQ(find_cached_texture(41), nullptr);
  EXPECT_TRUE(find_tlut_cache(51)->dependents.empty());
  // A TLUT without id is uploaded every time.
  tlut.objId = 0;
  EXPECT_NE(get_tlut_texture(tlut), get_tlut_texture(tlut));
}

TEST_F(TextureCache, DynamicPalettesQueueGpuConversions) {
  std::vector<uint8_t> palette(32, 0);
  GXTlutObj_ tlut = tlut_obj(palette.data(), 16, 1, 61);
  GXState::CopyTextureRef copy;
  copy.texture = dadaza::gfx::new_conv_texture(16, 8, 9, "Copy");
  copy.copyCount = 1;
  const void* dest = reinterpret_cast<const void*>(uintptr_t{0x90000000});
  GXTexObj_ c4 = tex_obj(dest, 16, 8, 8, 71);
  GXTexObj_ c8 = tex_obj(dest, 16, 8, 9, 72);

  TexturePtr first = resolve_dynamic_palette_texture(c4, copy, tlut);
  ASSERT_TRUE(first);
  const auto& queued = gx_test::queued_palette_conversions();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].variant, 2);
  EXPECT_EQ(queued[0].src, copy.texture);
  EXPECT_EQ(queued[0].dst, first);

  // No new copy and no TLUT change: nothing queued. Another format is another entry (variant 1).
  EXPECT_EQ(resolve_dynamic_palette_texture(c4, copy, tlut), first);
  EXPECT_EQ(queued.size(), 1u);
  TexturePtr other = resolve_dynamic_palette_texture(c8, copy, tlut);
  EXPECT_NE(other, first);
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1].variant, 1);

  // A second copy re-converts into the same texture.
  copy.copyCount = 2;
  EXPECT_EQ(resolve_dynamic_palette_texture(c4, copy, tlut), first);
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[2].dst, first);
  EXPECT_EQ(find_tlut_cache(61)->dynamicPalettes.size(), 2u);
}

}  // namespace
