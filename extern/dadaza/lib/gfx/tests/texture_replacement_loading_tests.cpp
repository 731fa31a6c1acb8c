// Replacement lookups, loading workers, publishing and the GPU cache on the null device, with replacement files
// written by the tests.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/window.hpp"
#include "gfx/gfx.hpp"
#include "gfx/recording.hpp"
#include "gfx/texture.hpp"
#include "gfx/texture_replacement.hpp"
#include "gfx/texture_replacement_internal.hpp"
#include "testing/sdk_log.hpp"
#include "testing/temp_dir.hpp"
#include "testing/texture_files.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace replacement_loading_test {

namespace fs = std::filesystem;
namespace gfx = dadaza::gfx;
namespace tr = dadaza::gfx::texture_replacement;
namespace detail = dadaza::texture::detail;
namespace null = dadaza::webgpu::null;
using dadaza::texture::ReplacementKey;
using dadaza::texture::TexturePointerKey;
using dadaza::texture::TextureSourceKey;

constexpr uint32_t kWaitMs = 5000;

std::string bytes_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

void write_dds(const fs::path& path, uint32_t width, uint32_t height, uint32_t mips) {
  testing_support::write_file(path, bytes_of(testing_support::write_dds(testing_support::rgba_dds(width, height, mips))));
}

void write_png(const fs::path& path, uint32_t width, uint32_t height) {
  testing_support::PngFixture png;
  png.width = width;
  png.height = height;
  png.pixels.assign(size_t{width} * height * 4, 0x7F);
  testing_support::write_file(path, bytes_of(testing_support::write_png(png)));
}

// What the GX emulation was told.
std::mutex g_hookMutex;
std::vector<uint64_t> g_invalidated;
int g_bindingInvalidations = 0;
bool g_tlutLoaded = false;
GXTlutObj_ g_loadedTlut{};

void record_invalidation(uint64_t id) {
  std::lock_guard lock(g_hookMutex);
  g_invalidated.push_back(id);
}
void record_binding_invalidation() {
  std::lock_guard lock(g_hookMutex);
  ++g_bindingInvalidations;
}
bool test_loaded_tlut(uint32_t, GXTlutObj_& out) {
  if (!g_tlutLoaded) {
    return false;
  }
  out = g_loadedTlut;
  return true;
}

class ReplacementLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
    savedBc = dadaza::webgpu::g_bcTexturesSupported;
    savedDump = dadaza::g_config.dumpTextures;
    savedCacheDir = dadaza::g_config.cacheDir;
    cacheDir = (dir / "cache").string();
    dadaza::g_config.cacheDir = cacheDir.c_str();
    dadaza::g_config.dumpTextures = 0;
    tr::shutdown();
    tr::testing::set_worker_count(0);
    g_invalidated.clear();
    g_bindingInvalidations = 0;
    g_tlutLoaded = false;
    dadaza::texture::set_gx_texture_hooks({record_invalidation, record_binding_invalidation, test_loaded_tlut});
  }
  void TearDown() override {
    tr::shutdown();
    tr::testing::set_cache_limit(detail::kReplacementCacheLimit);
    tr::testing::set_worker_count(0);
    dadaza::texture::set_gx_texture_hooks({});
    dadaza::g_config.dumpTextures = savedDump;
    dadaza::g_config.cacheDir = savedCacheDir;
    dadaza::webgpu::g_bcTexturesSupported = savedBc;
    dadaza::webgpu::shutdown();
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // A texture object over `data` as the GX calls set one up.
  static GXTexObj_ texture_object(const void* data, uint32_t width, uint32_t height, uint32_t format) {
    GXTexObj_ obj{};
    obj.image0 = 0xFFFFFFFF;
    obj.data = data;
    obj.width = width;
    obj.height = height;
    obj.format = format;
    obj.objId = 1;
    obj.objGen = 1;
    return obj;
  }

  static detail::EntryLoadSnapshot file_snapshot(const fs::path& path) {
    detail::EntryLoadSnapshot snapshot;
    snapshot.kind = detail::EntryKind::File;
    snapshot.file = path;
    snapshot.name = path.filename().string();
    return snapshot;
  }

  std::vector<uint64_t> invalidated() {
    std::lock_guard lock(g_hookMutex);
    return g_invalidated;
  }

  SDL_Window* window = nullptr;
  testing_support::TempDir dir;
  std::string cacheDir;
  bool savedBc = false;
  uint8_t savedDump = 0;
  const char* savedCacheDir = nullptr;
};

TEST_F(ReplacementLoading, SourceKeysFindTheirWildcardsInOrder) {
  tr::testing::set_workers_paused(true);
  constexpr uint64_t H = 0x1111;
  constexpr uint64_t P = 0x2222;
  using dadaza::texture::kAnyTextureHash;
  using dadaza::texture::kAnyTlutHash;
  TextureSourceKey key{H, P, 8, 8, 9, true};
  auto both = dadaza::texture::register_file_replacement(TextureSourceKey{kAnyTextureHash, kAnyTlutHash, 8, 8, 9, true},
                                                         dir / "any_any.png", {});
  auto anyImage = dadaza::texture::register_file_replacement(TextureSourceKey{kAnyTextureHash, P, 8, 8, 9, true},
                                                             dir / "any_p.png", {});
  auto anyPalette = dadaza::texture::register_file_replacement(TextureSourceKey{H, kAnyTlutHash, 8, 8, 9, true},
                                                               dir / "h_any.png", {});
  auto exact = dadaza::texture::register_file_replacement(key, dir / "h_p.png", {});
  GXTexObj_ obj = texture_object(reinterpret_cast<const void*>(uintptr_t{0x80000000}), 8, 8, 9);
  auto id_of = [&] {
    auto found = tr::find_source_replacement(obj, key);
    return found ? found->replacementId : 0;
  };
  EXPECT_EQ(id_of(), exact.id);
  dadaza::texture::unregister_replacement(exact);
  EXPECT_EQ(id_of(), anyPalette.id);
  dadaza::texture::unregister_replacement(anyPalette);
  EXPECT_EQ(id_of(), anyImage.id);
  dadaza::texture::unregister_replacement(anyImage);
  EXPECT_EQ(id_of(), 0u) << "both wildcards are never looked up";
  EXPECT_TRUE(dadaza::texture::selected_replacement_id(both.key).has_value());

  // A size-and-format wildcard without a palette stands for every image of that size.
  auto any64 = dadaza::texture::register_file_replacement(TextureSourceKey{kAnyTextureHash, 0, 64, 64, 14, false},
                                                          dir / "tex1_64x64_$_14.dds", {});
  GXTexObj_ cmpr = texture_object(nullptr, 64, 64, 14);
  auto found = tr::find_source_replacement(cmpr, {0x99, 0, 64, 64, 14, false});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->replacementId, any64.id);
  EXPECT_FALSE(found->texture) << "still loading";
  EXPECT_FALSE(tr::find_pointer_replacement(cmpr)) << "a null data address gets no pointer lookup";
  EXPECT_TRUE(tr::should_build_source_key());
}

TEST_F(ReplacementLoading, PointerKeysAndRawSourcesResolveOnTheAskingThread) {
  std::vector<uint8_t> texels(16 * 16 * 4, 0x40);
  GXTexObj_ obj = texture_object(texels.data(), 16, 16, 0x46);
  EXPECT_FALSE(tr::find_pointer_replacement(obj));
  EXPECT_FALSE(tr::should_build_source_key());
  auto raw = dadaza::texture::register_replacement(
      TexturePointerKey{texels.data()},
      {reinterpret_cast<const std::byte*>(texels.data()), texels.size(), 16, 16, 1, 0x46, "Minimap"}, {});
  ASSERT_NE(raw.id, 0u);
  EXPECT_TRUE(tr::has_replacement(obj));
  auto found = tr::find_pointer_replacement(obj);
  ASSERT_TRUE(found && found->texture);
  EXPECT_EQ(found->replacementId, raw.id);
  EXPECT_TRUE(found->texture->isReplacement);
  EXPECT_EQ(found->texture->size.width, 16u);
  EXPECT_EQ(null::texture_contents(found->texture->texture.Get(), 0), texels);
  EXPECT_EQ(tr::find_pointer_replacement(obj)->texture, found->texture) << "cached";
  EXPECT_EQ(tr::testing::cached_bytes(), texels.size());
  dadaza::texture::unregister_replacement(raw);
  EXPECT_EQ(tr::testing::cached_bytes(), 0u);
  EXPECT_FALSE(tr::has_replacement(obj));
}

TEST_F(ReplacementLoading, APngShowsNothingUntilItsFullLoadIsPublished) {
  write_png(dir / "tex1_8x8_00000000000000ab_5.png", 8, 8);
  auto group = dadaza::texture::load_replacement_directory(dir.path(), {});
  ASSERT_EQ(group.size(), 1u);
  TextureSourceKey key{0xAB, 0, 8, 8, 5, false};
  GXTexObj_ obj = texture_object(nullptr, 8, 8, 5);
  auto first = tr::find_source_replacement(obj, key);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->texture);
  ASSERT_TRUE(tr::testing::wait_for_completions(first->replacementId, 1, kWaitMs));
  tr::StreamingStats stats = tr::process_streaming();
  EXPECT_EQ(stats.publishedCount, 1u);
  EXPECT_EQ(stats.publishedBytes, 8u * 256);
  EXPECT_EQ(stats.pendingFullLoads, 0u);
  EXPECT_EQ(invalidated(), std::vector<uint64_t>{first->replacementId});
  auto second = tr::find_source_replacement(obj, key);
  ASSERT_TRUE(second && second->texture);
  EXPECT_TRUE(second->texture->isReplacement);
  EXPECT_EQ(second->texture->format, wgpu::TextureFormat::RGBA8Unorm);
  EXPECT_EQ(tr::process_streaming().pendingFullLoads, 0u) << "a full texture queues nothing";
}

TEST_F(ReplacementLoading, ASmallDdsIsCompleteAsAPreview) {
  write_dds(dir / "tex1_32x32_0000000000000001_6.dds", 32, 32, 6);
  auto registration = dadaza::texture::register_file_replacement(TextureSourceKey{1, 0, 32, 32, 6, false},
                                                                 dir / "tex1_32x32_0000000000000001_6.dds", {});
  ASSERT_TRUE(tr::testing::wait_for_completions(registration.id, 1, kWaitMs));
  tr::StreamingStats stats = tr::process_streaming();
  EXPECT_EQ(stats.publishedCount, 0u);
  EXPECT_EQ(invalidated(), std::vector<uint64_t>{registration.id}) << "the preview makes the GX layer look again";
  auto found = tr::find_source_replacement(texture_object(nullptr, 32, 32, 6), {1, 0, 32, 32, 6, false});
  ASSERT_TRUE(found && found->texture);
  EXPECT_EQ(found->texture->mipCount, 6u);
  EXPECT_EQ(tr::process_streaming().pendingFullLoads, 0u);
}

TEST_F(ReplacementLoading, ALargeDdsPreviewHoldsTheSmallLevelsAndQueuesTheFullLoad) {
  fs::path file = dir / "tex1_256x256_0000000000000002_6.dds";
  write_dds(file, 256, 256, 9);
  auto preview = detail::load_thumbnail(file_snapshot(file));
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(preview->texture.mips, 7u);
  EXPECT_EQ(preview->texture.width, 64u);
  EXPECT_FALSE(preview->complete);

  tr::testing::set_workers_paused(true);
  auto registration = dadaza::texture::register_file_replacement(TextureSourceKey{2, 0, 256, 256, 6, false}, file, {});
  tr::testing::set_workers_paused(false);
  ASSERT_TRUE(tr::testing::wait_for_completions(registration.id, 1, kWaitMs));
  tr::process_streaming();
  tr::testing::set_workers_paused(true);
  auto found = tr::find_source_replacement(texture_object(nullptr, 256, 256, 6), {2, 0, 256, 256, 6, false});
  ASSERT_TRUE(found && found->texture);
  EXPECT_EQ(found->texture->size.width, 64u);
  EXPECT_EQ(tr::process_streaming().pendingFullLoads, 1u);
  tr::testing::set_workers_paused(false);
  ASSERT_TRUE(tr::testing::wait_for_completions(registration.id, 1, kWaitMs));
  EXPECT_EQ(tr::process_streaming().publishedCount, 1u);
  auto full = tr::find_source_replacement(texture_object(nullptr, 256, 256, 6), {2, 0, 256, 256, 6, false});
  ASSERT_TRUE(full && full->texture);
  EXPECT_EQ(full->texture->size.width, 256u);
  EXPECT_EQ(full->texture->mipCount, 9u);
}

TEST_F(ReplacementLoading, WorkerCountsFollowTheMachine) {
  EXPECT_EQ(detail::worker_count_for(6, 0), 3u);
  EXPECT_EQ(detail::worker_count_for(16, 0), 4u);
  EXPECT_EQ(detail::worker_count_for(1, 0), 1u);
  EXPECT_EQ(detail::worker_count_for(0, 0), 1u);
  EXPECT_EQ(detail::worker_count_for(16, 2), 2u);
  EXPECT_EQ(tr::testing::running_worker_count(), 0u) << "no thread before the first job";
  tr::testing::set_worker_count(2);
  dadaza::texture::register_file_replacement(TextureSourceKey{3, 0, 8, 8, 6, false}, dir / "missing.dds", {});
  EXPECT_EQ(tr::testing::running_worker_count(), 2u);
  tr::testing::set_worker_count(5);
  tr::shutdown();
  EXPECT_EQ(tr::testing::running_worker_count(), 0u);
}

TEST_F(ReplacementLoading, ExtraMipFilesExtendASingleLevel) {
  testing_support::SdkLogCapture log;
  fs::path base = dir / "tex1_128x128_0000000000000004_6.dds";
  write_dds(base, 128, 128, 1);
  write_dds(dir / "tex1_128x128_0000000000000004_6_mip1.dds", 64, 64, 1);
  write_dds(dir / "tex1_128x128_0000000000000004_6_mip2.dds", 16, 16, 1);
  auto loaded = detail::load_file_replacement(file_snapshot(base));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->mips, 2u);
  EXPECT_EQ(loaded->data.size(), 128u * 128 * 4 + 64 * 64 * 4);
  EXPECT_EQ(log.count("texture_replacement: expected 32x32 for mip " +
                      (dir / "tex1_128x128_0000000000000004_6_mip2.dds").string() + ", got 16x16"),
            1u);

  log.clear();
  fs::path own = dir / "tex1_128x128_0000000000000005_6.dds";
  write_dds(own, 128, 128, 5);
  write_dds(dir / "tex1_128x128_0000000000000005_6_mip1.dds", 16, 16, 1);
  auto chain = detail::load_file_replacement(file_snapshot(own));
  ASSERT_TRUE(chain.has_value());
  EXPECT_EQ(chain->mips, 5u);
  EXPECT_TRUE(log.messages(DADAZA_LOG_WARNING).empty());

  auto missing = detail::load_file_replacement(file_snapshot(dir / "absent.dds"));
  EXPECT_FALSE(missing.has_value());
  EXPECT_EQ(log.count("texture_replacement: failed to load texture " + (dir / "absent.dds").string()), 1u);
}

TEST_F(ReplacementLoading, BlockFormatsNeedTheirFeatureAndWholeBlocks) {
  testing_support::SdkLogCapture log;
  fs::path bc1 = dir / "tex1_8x8_0000000000000006_14.dds";
  testing_support::write_file(
      bc1, bytes_of(testing_support::write_dds(testing_support::four_cc_dds("DXT1", 8, 8, 1, 32))));
  dadaza::webgpu::g_bcTexturesSupported = false;
  EXPECT_FALSE(detail::load_file_replacement(file_snapshot(bc1)));
  EXPECT_TRUE(log.contains("due to unsupported format: "));
  dadaza::webgpu::g_bcTexturesSupported = true;
  EXPECT_TRUE(detail::load_file_replacement(file_snapshot(bc1)));
  log.clear();
  EXPECT_FALSE(detail::validate_texture_size(wgpu::TextureFormat::BC1RGBAUnorm, 6, 8, "a.dds"));
  EXPECT_EQ(log.count("texture_replacement: failed to load texture a.dds because 6x8 is not aligned to 4x4 texel "
                      "blocks for format " +
                      std::to_string(static_cast<uint32_t>(wgpu::TextureFormat::BC1RGBAUnorm))),
            1u);
}

// A mod's file source whose reads the test controls.
struct VirtualSource {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool release = false;
  bool returned = false;
  bool throws = false;
  std::vector<uint8_t> file;

  static bool read(void* user, const char*, std::vector<uint8_t>& out) {
    auto* self = static_cast<VirtualSource*>(user);
    if (self->throws) {
      throw std::runtime_error("mod failure");
    }
    std::unique_lock lock(self->mutex);
    self->entered = true;
    self->changed.notify_all();
    self->changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return self->release; });
    out = self->file;
    self->returned = true;
    return true;
  }
};

TEST_F(ReplacementLoading, AThrowingVirtualReadFailsTheLoad) {
  testing_support::SdkLogCapture log;
  VirtualSource source;
  source.throws = true;
  auto registration = dadaza::texture::register_virtual_replacement("mods/a/tex1_8x8_0000000000000007_6.png",
                                                                    {&VirtualSource::read, &source}, {});
  ASSERT_NE(registration.id, 0u);
  detail::EntryLoadSnapshot snapshot;
  snapshot.kind = detail::EntryKind::Virtual;
  snapshot.virtualPath = "mods/a/tex1_8x8_0000000000000007_6.png";
  snapshot.source = {&VirtualSource::read, &source};
  snapshot.readState = std::make_shared<detail::VirtualReadState>();
  EXPECT_FALSE(detail::load_virtual_replacement(snapshot));
  EXPECT_EQ(log.count("texture_replacement: virtual read callback threw for mods/a/tex1_8x8_0000000000000007_6.png"),
            1u);
  EXPECT_EQ(log.count("texture_replacement: failed to load texture mods/a/tex1_8x8_0000000000000007_6.png"), 1u);
}

TEST_F(ReplacementLoading, UnregisteringWaitsForARunningRead) {
  VirtualSource source;
  source.file = testing_support::write_dds(testing_support::rgba_dds(8, 8, 1));
  auto registration = dadaza::texture::register_virtual_replacement("mods/a/tex1_8x8_0000000000000008_6.dds",
                                                                    {&VirtualSource::read, &source}, {});
  {
    std::unique_lock lock(source.mutex);
    ASSERT_TRUE(source.changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return source.entered; }));
  }
  std::atomic<bool> unregistered{false};
  bool readDoneWhenUnregistered = false;
  std::mutex doneMutex;
  std::condition_variable done;
  std::thread remover([&] {
    dadaza::texture::unregister_replacement(registration);
    std::lock_guard lock(source.mutex);
    readDoneWhenUnregistered = source.returned;
    unregistered = true;
    done.notify_all();
  });
  {
    // An unregistration that did not wait would finish here, while the read still runs.
    std::unique_lock lock(doneMutex);
    done.wait_for(lock, std::chrono::milliseconds(200), [&] { return unregistered.load(); });
  }
  {
    std::lock_guard lock(source.mutex);
    source.release = true;
  }
  source.changed.notify_all();
  remover.join();
  EXPECT_TRUE(readDoneWhenUnregistered);
  tr::process_streaming();
  EXPECT_TRUE(invalidated().empty()) << "the preview of a removed entry is not applied";
}

TEST_F(ReplacementLoading, UploadSizesAndTheFrameBudget) {
  gfx::ConvertedTexture small;
  small.format = wgpu::TextureFormat::RGBA8Unorm;
  small.width = 4;
  small.height = 4;
  EXPECT_EQ(tr::converted_upload_bytes(small), 4u * 256) << "four rows of 16 bytes, each raised to 256";
  small.height = 1;
  EXPECT_EQ(tr::converted_upload_bytes(small), 256u);
  gfx::ConvertedTexture bc1;
  bc1.format = wgpu::TextureFormat::BC1RGBAUnorm;
  bc1.width = 4;
  bc1.height = 4;
  EXPECT_EQ(tr::converted_upload_bytes(bc1), 256u) << "one row of one block";
  small.width = 256;
  small.height = 256;
  EXPECT_EQ(tr::converted_upload_bytes(small), 262144u);
  small.mips = 3;
  EXPECT_EQ(tr::converted_upload_bytes(small), 262144u + 65536 + 16384);
  constexpr uint64_t MiB = 1 << 20;
  EXPECT_TRUE(tr::publish_fits_budget(0, 0, 20 * MiB));
  EXPECT_TRUE(tr::publish_fits_budget(1, 4 * MiB, 8 * MiB));
  EXPECT_FALSE(tr::publish_fits_budget(1, 8 * MiB, 8 * MiB));
  EXPECT_FALSE(tr::publish_fits_budget(1, 20 * MiB, 0));
}

TEST_F(ReplacementLoading, BackgroundLoadsArePublishedWithinTheBudget) {
  // Two 8 MiB textures take two frames; one of 20 MiB goes in the frame that first sees it.
  write_dds(dir / "tex1_1024x2048_0000000000000011_6.dds", 1024, 2048, 1);
  write_dds(dir / "tex1_1024x2048_0000000000000012_6.dds", 1024, 2048, 1);
  write_dds(dir / "tex1_2048x2560_0000000000000013_6.dds", 2048, 2560, 1);
  auto group = dadaza::texture::load_replacement_directory(dir.path(), {});
  ASSERT_EQ(group.size(), 3u);
  // Their preview attempts find no level of 64 x 64 or less.
  for (const auto& registration : group.registrations) {
    ASSERT_TRUE(tr::testing::wait_for_completions(registration.id, 1, kWaitMs));
  }
  EXPECT_EQ(tr::process_streaming().publishedCount, 0u);
  std::vector<uint64_t> ids;
  for (uint64_t hash : {0x11, 0x12}) {
    auto found = tr::find_source_replacement(texture_object(nullptr, 1024, 2048, 6), {hash, 0, 1024, 2048, 6, false});
    ASSERT_TRUE(found.has_value());
    ids.push_back(found->replacementId);
  }
  for (uint64_t id : ids) {
    ASSERT_TRUE(tr::testing::wait_for_completions(id, 1, kWaitMs));
  }
  tr::StreamingStats first = tr::process_streaming();
  EXPECT_EQ(first.publishedCount, 1u);
  EXPECT_EQ(first.publishedBytes, 8u << 20);
  EXPECT_EQ(first.pendingFullLoads, 1u);
  EXPECT_EQ(invalidated(), std::vector<uint64_t>{ids[1]}) << "the later request goes first";
  tr::StreamingStats second = tr::process_streaming();
  EXPECT_EQ(second.publishedCount, 1u);
  EXPECT_EQ(second.pendingFullLoads, 0u);

  auto large = tr::find_source_replacement(texture_object(nullptr, 2048, 2560, 6), {0x13, 0, 2048, 2560, 6, false});
  ASSERT_TRUE(large.has_value());
  ASSERT_TRUE(tr::testing::wait_for_completions(large->replacementId, 1, kWaitMs));
  tr::StreamingStats third = tr::process_streaming();
  EXPECT_EQ(third.publishedCount, 1u);
  EXPECT_EQ(third.publishedBytes, 20u << 20);
}

TEST_F(ReplacementLoading, DroppedAndFailedCompletions) {
  write_png(dir / "tex1_8x8_0000000000000021_6.png", 8, 8);
  auto gone = dadaza::texture::register_file_replacement(TextureSourceKey{0x21, 0, 8, 8, 6, false},
                                                         dir / "tex1_8x8_0000000000000021_6.png", {});
  auto broken = dadaza::texture::register_file_replacement(TextureSourceKey{0x22, 0, 8, 8, 6, false},
                                                           dir / "tex1_8x8_0000000000000022_6.png", {});
  ASSERT_TRUE(tr::find_source_replacement(texture_object(nullptr, 8, 8, 6), {0x21, 0, 8, 8, 6, false}));
  ASSERT_TRUE(tr::find_source_replacement(texture_object(nullptr, 8, 8, 6), {0x22, 0, 8, 8, 6, false}));
  ASSERT_TRUE(tr::testing::wait_for_completions(gone.id, 1, kWaitMs));
  ASSERT_TRUE(tr::testing::wait_for_completions(broken.id, 1, kWaitMs));
  dadaza::texture::unregister_replacement(gone);
  tr::StreamingStats stats = tr::process_streaming();
  EXPECT_EQ(stats.publishedCount, 0u);
  EXPECT_EQ(stats.pendingFullLoads, 0u);
  EXPECT_TRUE(invalidated().empty());
  // The failed one answers with an empty texture from now on and is not loaded again.
  auto again = tr::find_source_replacement(texture_object(nullptr, 8, 8, 6), {0x22, 0, 8, 8, 6, false});
  ASSERT_TRUE(again.has_value());
  EXPECT_FALSE(again->texture);
  EXPECT_EQ(tr::process_streaming().pendingFullLoads, 0u);
}

TEST_F(ReplacementLoading, TheLeastRecentlyUsedTextureLeavesPastTheCap) {
  std::vector<std::vector<uint8_t>> texels(3, std::vector<uint8_t>(16 * 16 * 4, 0x10));
  std::vector<dadaza::texture::ReplacementRegistration> registrations;
  for (auto& data : texels) {
    registrations.push_back(dadaza::texture::register_replacement(
        TexturePointerKey{data.data()},
        {reinterpret_cast<const std::byte*>(data.data()), data.size(), 16, 16, 1, 0x46, ""}, {}));
  }
  tr::testing::set_cache_limit(2 * 1024);
  auto look = [&](size_t i) { return tr::find_pointer_replacement(texture_object(texels[i].data(), 16, 16, 0x46)); };
  look(0);
  look(1);
  look(0);
  EXPECT_TRUE(invalidated().empty());
  look(2);
  EXPECT_TRUE(tr::testing::is_cached(registrations[0].key));
  EXPECT_FALSE(tr::testing::is_cached(registrations[1].key));
  EXPECT_TRUE(tr::testing::is_cached(registrations[2].key));
  EXPECT_EQ(invalidated(), std::vector<uint64_t>{registrations[1].id});
  EXPECT_EQ(tr::testing::cached_bytes(), 2u * 1024);
}

TEST_F(ReplacementLoading, MissingKeysAreReportedOnceWithEightCandidates) {
  testing_support::SdkLogCapture log;
  tr::testing::set_workers_paused(true);
  dadaza::g_config.dumpTextures = 1;
  EXPECT_TRUE(tr::should_build_source_key());
  for (uint64_t hash = 1; hash <= 9; ++hash) {
    dadaza::texture::register_file_replacement(TextureSourceKey{hash, 0, 32, 16, 6, false}, dir / "x.png", {});
  }
  dadaza::texture::register_file_replacement(TextureSourceKey{0x77, 0, 32, 16, 4, false}, dir / "y.png", {});
  TextureSourceKey missing{0x99, 0, 32, 32, 6, false};
  GXTexObj_ obj = texture_object(nullptr, 32, 32, 6);
  EXPECT_FALSE(tr::find_source_replacement(obj, missing));
  EXPECT_FALSE(tr::find_source_replacement(obj, missing));
  EXPECT_EQ(log.count("texture_replacement: missing runtime key 32x32 tex=0000000000000099 fmt=6"), 1u);
  size_t candidates = 0;
  for (const std::string& message : log.messages(DADAZA_LOG_WARNING)) {
    if (message.starts_with("texture_replacement: candidate (same width/format) 32x16 tex=")) {
      ++candidates;
      EXPECT_NE(message.find(" path=" + (dir / "x.png").string()), std::string::npos) << message;
    }
  }
  EXPECT_EQ(candidates, 8u);
  EXPECT_EQ(log.count("texture_replacement: omitted 1 additional candidate(s) for missing key 32x32 "
                      "tex=0000000000000099 fmt=6"),
            1u);
}

TEST_F(ReplacementLoading, CandidateRelationsNameWhatMatches) {
  testing_support::SdkLogCapture log;
  tr::testing::set_workers_paused(true);
  dadaza::g_config.dumpTextures = 1;
  dadaza::texture::register_file_replacement(TextureSourceKey{0x5, 0, 16, 16, 6, false}, dir / "a.png", {});
  dadaza::texture::register_file_replacement(TextureSourceKey{0x6, 0, 16, 16, 6, false}, dir / "b.png", {});
  dadaza::texture::register_file_replacement(TextureSourceKey{0x5, 0, 64, 64, 6, false}, dir / "c.png", {});
  dadaza::texture::register_file_replacement(TextureSourceKey{0x7, 0, 64, 64, 6, false}, dir / "d.png", {});
  dadaza::texture::register_file_replacement(TextureSourceKey{0x5, 0, 16, 8, 6, false}, dir / "e.png", {});
  EXPECT_FALSE(tr::find_source_replacement(texture_object(nullptr, 16, 16, 6), {0x5, 0, 16, 16, 5, false}));
  log.clear();
  // Same format, no palette: 16x16 with hash 5 differs only in the missing key's height.
  EXPECT_FALSE(tr::find_source_replacement(texture_object(nullptr, 16, 32, 6), {0x5, 0, 16, 32, 6, false}));
  std::vector<std::string> lines = log.messages(DADAZA_LOG_WARNING);
  auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
  EXPECT_TRUE(has("texture_replacement: candidate (same texture hash) 16x16 tex=0000000000000005 fmt=6 path=" +
                  (dir / "a.png").string()));
  EXPECT_TRUE(has("texture_replacement: candidate (same width/format) 16x16 tex=0000000000000006 fmt=6 path=" +
                  (dir / "b.png").string()));
  EXPECT_TRUE(has("texture_replacement: candidate (same texture hash) 64x64 tex=0000000000000005 fmt=6 path=" +
                  (dir / "c.png").string()));
  EXPECT_TRUE(has("texture_replacement: candidate (same texture hash) 16x8 tex=0000000000000005 fmt=6 path=" +
                  (dir / "e.png").string()));
  EXPECT_EQ(lines.size(), 5u) << "64x64 with another hash is not listed";
}

TEST_F(ReplacementLoading, MissingTexturesAreDumpedAsEditableFiles) {
  dadaza::g_config.dumpTextures = 1;
  std::vector<uint8_t> rgb5a3(32 * 32 * 2, 0xFF);  // opaque white
  GXTexObj_ obj = texture_object(rgb5a3.data(), 32, 32, 5);
  TextureSourceKey key = dadaza::texture::build_source_key(obj);
  EXPECT_EQ(key.textureHash, XXH64(rgb5a3.data(), rgb5a3.size(), 0));
  EXPECT_FALSE(tr::find_source_replacement(obj, key));
  fs::path dumped = fs::path(cacheDir) / "texture_dumps" / dadaza::texture::format_replacement_filename(key);
  ASSERT_TRUE(fs::exists(dumped));
  std::string file = testing_support::read_file(dumped);
  ASSERT_EQ(file.size(), 128u + 32 * 32 * 4);
  EXPECT_EQ(static_cast<uint8_t>(file[128]), 0xFF);
  EXPECT_EQ(tr::build_texture_replacement_name(obj), dumped.filename().string());

  // A paletted texture whose TLUT name holds no palette is not dumped.
  std::vector<uint8_t> c8(32 * 32, 1);
  GXTexObj_ indexed = texture_object(c8.data(), 32, 32, 9);
  indexed.tlut = 3;
  TextureSourceKey indexedKey = dadaza::texture::build_source_key(indexed);
  EXPECT_TRUE(indexedKey.hasTlut);
  EXPECT_EQ(indexedKey.tlutHash, 0u);
  EXPECT_FALSE(tr::find_source_replacement(indexed, indexedKey));
  EXPECT_FALSE(fs::exists(fs::path(cacheDir) / "texture_dumps" /
                          dadaza::texture::format_replacement_filename(indexedKey)));

  // With a loaded palette the key carries its hash and the dump is made.
  std::vector<uint8_t> palette = {0x00, 0x00, 0xFF, 0xFF};
  g_tlutLoaded = true;
  g_loadedTlut = GXTlutObj_{};
  g_loadedTlut.data = palette.data();
  g_loadedTlut.count = 2;
  g_loadedTlut.format = 2;
  TextureSourceKey withPalette = dadaza::texture::build_source_key(indexed);
  EXPECT_EQ(withPalette.tlutHash, XXH64(palette.data() + 2, 2, 0));
  EXPECT_FALSE(tr::find_source_replacement(indexed, withPalette));
  EXPECT_TRUE(fs::exists(fs::path(cacheDir) / "texture_dumps" /
                         dadaza::texture::format_replacement_filename(withPalette)));
}

TEST_F(ReplacementLoading, HasReplacementAsksWithoutLoading) {
  tr::testing::set_workers_paused(true);
  std::vector<uint8_t> i8(8 * 8, 3);
  GXTexObj_ obj = texture_object(i8.data(), 8, 8, 1);
  TextureSourceKey key = dadaza::texture::build_source_key(obj);
  EXPECT_FALSE(dadaza::texture::has_replacement(&obj, nullptr));
  TextureSourceKey anyImage = key;
  anyImage.textureHash = dadaza::texture::kAnyTextureHash;
  dadaza::texture::register_file_replacement(anyImage, dir / "i8.png", {});
  EXPECT_TRUE(tr::has_replacement(obj));
  EXPECT_EQ(tr::process_streaming().pendingFullLoads, 0u) << "nothing was queued";
  EXPECT_FALSE(dadaza::texture::has_replacement(nullptr, nullptr));
}

// The renderer with a recorded frame: uploads of previews and synchronous loads follow the recorder's owner.
class ReplacementUploads : public ReplacementLoading {
 protected:
  void SetUp() override {
    ReplacementLoading::SetUp();
    gfx::initialize();
    gfx::testing::suppress_render_worker(true);
  }
  void TearDown() override {
    gfx::detail::shutdown_recording();
    gfx::testing::suppress_render_worker(false);
    gfx::shutdown();
    ReplacementLoading::TearDown();
  }

  // Left open: the fixture's tear-down forgets the frame.
  gfx::detail::FramePacket packet;
};

TEST_F(ReplacementUploads, TheRecordingThreadUploadsIntoItsFrameAndOthersLeaveItAlone) {
  fs::path first = dir / "first.dds";
  fs::path second = dir / "second.dds";
  write_dds(first, 16, 16, 1);
  write_dds(second, 16, 16, 1);
  std::vector<uint8_t> a(64);
  std::vector<uint8_t> b(64);
  dadaza::texture::register_file_replacement(TexturePointerKey{a.data()}, first, {0, true});
  dadaza::texture::register_file_replacement(TexturePointerKey{b.data()}, second, {0, true});
  gfx::detail::begin_recording(packet, 0);
  std::shared_ptr<gfx::TextureRef> onWorker;
  std::thread gxWorker([&] {
    gfx::detail::take_recording_ownership();
    auto found = tr::find_pointer_replacement(texture_object(a.data(), 16, 16, 6));
    if (found) {
      onWorker = found->texture;
    }
  });
  gxWorker.join();
  ASSERT_TRUE(onWorker);
  ASSERT_EQ(packet.uploads.size(), 1u);
  EXPECT_EQ(packet.uploads[0].destination.texture.Get(), onWorker->texture.Get());

  null::clear_call_log();
  auto elsewhere = tr::find_pointer_replacement(texture_object(b.data(), 16, 16, 6));
  ASSERT_TRUE(elsewhere && elsewhere->texture);
  EXPECT_EQ(packet.uploads.size(), 1u) << "another thread does not touch the frame";
  EXPECT_EQ(null::count_calls("QueueWriteTexture"), 1u);
}

}  // namespace replacement_loading_test
