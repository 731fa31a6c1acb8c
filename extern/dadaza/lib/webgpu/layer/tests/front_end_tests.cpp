#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "webgpu/null_device.hpp"
#include "webgpu/webgpu_cpp.h"

namespace {

namespace null = dadaza::webgpu::null;

// Layouts and numbers that pipeline keys, caches and mods rely on.
static_assert(sizeof(WGPUBindGroupEntry) == 56);
static_assert(offsetof(WGPUSamplerDescriptor, maxAnisotropy) + sizeof(uint16_t) -
                  offsetof(WGPUSamplerDescriptor, addressModeU) ==
              38);
static_assert(WGPUTextureFormat_RGBA8Unorm == 0x16 && WGPUTextureFormat_Stencil8 == 0x2C &&
              WGPUTextureFormat_Stencil8 == 44);
static_assert(WGPUTextureFormat_BGRA8Unorm == 0x1B && WGPUTextureFormat_BGRA8UnormSrgb == 0x1C &&
              WGPUTextureFormat_RGBA16Float == 0x28 && WGPUTextureFormat_RGB10A2Unorm == 0x1E &&
              WGPUTextureFormat_Depth24PlusStencil8 == 0x2F && WGPUTextureFormat_BC1RGBAUnorm == 0x32);
static_assert(WGPUBackendType_Null == 1 && WGPUBackendType_OpenGL == 7);
static_assert(sizeof(wgpu::BindGroupEntry) == sizeof(WGPUBindGroupEntry) &&
              sizeof(wgpu::SamplerDescriptor) == sizeof(WGPUSamplerDescriptor));

struct FrontEndErrors {
  std::vector<std::string> messages;
  std::vector<WGPUErrorType> types;
};

void record_front_end_error(WGPUDevice const*, WGPUErrorType type, WGPUStringView message, void* userdata, void*) {
  auto* errors = static_cast<FrontEndErrors*>(userdata);
  errors->types.push_back(type);
  errors->messages.emplace_back(message.data, message.length);
}

class FrontEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    null::reset_controls();
    null::clear_call_log();
    make_instance();
    adapter = request_adapter();
    ASSERT_TRUE(adapter);
    device = request_device();
    ASSERT_TRUE(device);
    queue = device.GetQueue();
  }

  void TearDown() override {
    null::complete_held_maps();
    null::reset_controls();
  }

  void make_instance(WGPUChainedStruct* chain = nullptr) {
    WGPUInstanceFeatureName timed = WGPUInstanceFeatureName_TimedWaitAny;
    WGPUInstanceDescriptor desc{};
    desc.nextInChain = chain;
    desc.requiredFeatureCount = 1;
    desc.requiredFeatures = &timed;
    instance = wgpu::Instance::Acquire(wgpuCreateInstance(&desc));
    ASSERT_TRUE(instance);
  }

  wgpu::Adapter request_adapter() {
    wgpu::RequestAdapterOptions options;
    options.backendType = wgpu::BackendType::Null;
    wgpu::Adapter result;
    wgpu::Future future = instance.RequestAdapter(
        &options, wgpu::CallbackMode::WaitAnyOnly,
        [&](wgpu::RequestAdapterStatus, wgpu::Adapter a, wgpu::StringView) { result = std::move(a); });
    wgpu::FutureWaitInfo wait{future};
    EXPECT_EQ(instance.WaitAny(1, &wait, 5'000'000'000ull), wgpu::WaitStatus::Success);
    return result;
  }

  wgpu::Device request_device(const WGPUChainedStruct* chain = nullptr) {
    wgpu::FeatureName bc = wgpu::FeatureName::TextureCompressionBC;
    wgpu::DeviceDescriptor desc;
    desc.nextInChain = reinterpret_cast<const wgpu::ChainedStruct*>(chain);
    desc.requiredFeatureCount = 1;
    desc.requiredFeatures = &bc;
    desc.uncapturedErrorCallbackInfo.callback = record_front_end_error;
    desc.uncapturedErrorCallbackInfo.userdata1 = &errors;
    wgpu::Device result;
    wgpu::Future future = adapter.RequestDevice(
        &desc, wgpu::CallbackMode::WaitAnyOnly,
        [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView) { result = std::move(d); });
    wgpu::FutureWaitInfo wait{future};
    EXPECT_EQ(instance.WaitAny(1, &wait, 5'000'000'000ull), wgpu::WaitStatus::Success);
    return result;
  }

  wgpu::Buffer make_buffer(uint64_t size, wgpu::BufferUsage usage, bool mapped = false, const char* label = nullptr) {
    wgpu::BufferDescriptor desc;
    desc.label = label;
    desc.size = size;
    desc.usage = usage;
    desc.mappedAtCreation = mapped;
    return device.CreateBuffer(&desc);
  }

  wgpu::Texture make_texture(uint32_t w, uint32_t h, wgpu::TextureFormat format, wgpu::TextureUsage usage,
                             uint32_t layers = 1, uint32_t mips = 1, const char* label = nullptr) {
    wgpu::TextureDescriptor desc;
    desc.label = label;
    desc.size = {w, h, layers};
    desc.format = format;
    desc.usage = usage;
    desc.mipLevelCount = mips;
    return device.CreateTexture(&desc);
  }

  void submit(const wgpu::CommandEncoder& encoder) {
    wgpu::CommandBuffer commands = encoder.Finish();
    queue.Submit(1, &commands);
  }

  std::vector<uint8_t> read_buffer(const wgpu::Buffer& source, uint64_t size) {
    wgpu::Buffer readback = make_buffer(size, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
    wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
    encoder.CopyBufferToBuffer(source, 0, readback, 0, size);
    submit(encoder);
    bool mapped = false;
    wgpu::Future future = readback.MapAsync(wgpu::MapMode::Read, 0, size, wgpu::CallbackMode::WaitAnyOnly,
                                            [&](wgpu::MapAsyncStatus status, wgpu::StringView) {
                                              mapped = status == wgpu::MapAsyncStatus::Success;
                                            });
    wgpu::FutureWaitInfo wait{future};
    instance.WaitAny(1, &wait, 0);
    EXPECT_TRUE(mapped);
    const auto* bytes = static_cast<const uint8_t*>(readback.GetConstMappedRange(0, size));
    return bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>{};
  }

  FrontEndErrors errors;
  wgpu::Instance instance;
  wgpu::Adapter adapter;
  wgpu::Device device;
  wgpu::Queue queue;
};

// ---- Mapping -------------------------------------------------------------------------------------------------

struct MapCase {
  WGPUMapAsyncStatus outcome;
  wgpu::CallbackMode mode;
};

class FrontEndMapping : public FrontEnd, public ::testing::WithParamInterface<MapCase> {};

TEST_P(FrontEndMapping, EachOutcomeReachesTheCallbackInTheModeAskedFor) {
  const MapCase& c = GetParam();
  null::Controls controls;
  controls.mapStatus = c.outcome;
  null::set_controls(controls);
  wgpu::Buffer buffer = make_buffer(64, wgpu::BufferUsage::MapWrite | wgpu::BufferUsage::CopySrc);
  int calls = 0;
  wgpu::MapAsyncStatus status{};
  wgpu::Future future = buffer.MapAsync(wgpu::MapMode::Write, 0, 64, c.mode,
                                        [&](wgpu::MapAsyncStatus s, wgpu::StringView) {
                                          ++calls;
                                          status = s;
                                        });
  if (c.mode == wgpu::CallbackMode::AllowSpontaneous) {
    EXPECT_EQ(calls, 1);
  } else {
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(buffer.GetMapState(), wgpu::BufferMapState::Pending);
    instance.ProcessEvents();
    EXPECT_EQ(calls, c.mode == wgpu::CallbackMode::AllowProcessEvents ? 1 : 0);
    wgpu::FutureWaitInfo wait{future};
    EXPECT_EQ(instance.WaitAny(1, &wait, 0), wgpu::WaitStatus::Success);
  }
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(static_cast<WGPUMapAsyncStatus>(status), c.outcome);
  bool success = c.outcome == WGPUMapAsyncStatus_Success;
  EXPECT_EQ(buffer.GetMapState(), success ? wgpu::BufferMapState::Mapped : wgpu::BufferMapState::Unmapped);
  EXPECT_EQ(buffer.GetMappedRange(0, 64) != nullptr, success);
  // A failed mapping leaves the buffer usable: mapping again works once the controls allow it.
  null::reset_controls();
  buffer.Unmap();
  buffer.MapAsync(wgpu::MapMode::Write, 0, 64, wgpu::CallbackMode::AllowSpontaneous,
                  [&](wgpu::MapAsyncStatus s, wgpu::StringView) { status = s; });
  EXPECT_EQ(status, wgpu::MapAsyncStatus::Success);
  EXPECT_TRUE(errors.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FrontEndMapping,
    ::testing::Values(MapCase{WGPUMapAsyncStatus_Success, wgpu::CallbackMode::AllowSpontaneous},
                      MapCase{WGPUMapAsyncStatus_Success, wgpu::CallbackMode::AllowProcessEvents},
                      MapCase{WGPUMapAsyncStatus_Success, wgpu::CallbackMode::WaitAnyOnly},
                      MapCase{WGPUMapAsyncStatus_Aborted, wgpu::CallbackMode::AllowSpontaneous},
                      MapCase{WGPUMapAsyncStatus_CallbackCancelled, wgpu::CallbackMode::WaitAnyOnly},
                      MapCase{WGPUMapAsyncStatus_Error, wgpu::CallbackMode::AllowProcessEvents},
                      MapCase{WGPUMapAsyncStatus_Error, wgpu::CallbackMode::AllowSpontaneous}));

TEST_F(FrontEnd, UnmapOrDestroyBeforeTheMappingFinishesAbortsIt) {
  null::Controls controls;
  controls.holdMaps = true;
  null::set_controls(controls);
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "Destroy" : "Unmap");
    wgpu::Buffer buffer = make_buffer(256, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
    int calls = 0;
    wgpu::MapAsyncStatus status{};
    buffer.MapAsync(wgpu::MapMode::Read, 0, 256, wgpu::CallbackMode::AllowSpontaneous,
                    [&](wgpu::MapAsyncStatus s, wgpu::StringView) {
                      ++calls;
                      status = s;
                    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(buffer.GetMapState(), wgpu::BufferMapState::Pending);
    if (destroy) {
      buffer.Destroy();
    } else {
      buffer.Unmap();
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, wgpu::MapAsyncStatus::Aborted);
    EXPECT_EQ(buffer.GetMapState(), wgpu::BufferMapState::Unmapped);
    null::complete_held_maps();
    EXPECT_EQ(calls, 1);
  }
  EXPECT_EQ(null::held_map_count(), 0u);
}

TEST_F(FrontEnd, WaitAnyOnAnUnfinishedFutureTimesOut) {
  null::Controls controls;
  controls.holdMaps = true;
  null::set_controls(controls);
  wgpu::Buffer buffer = make_buffer(16, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
  bool called = false;
  wgpu::Future future = buffer.MapAsync(wgpu::MapMode::Read, 0, 16, wgpu::CallbackMode::WaitAnyOnly,
                                        [&](wgpu::MapAsyncStatus, wgpu::StringView) { called = true; });
  wgpu::FutureWaitInfo wait{future};
  EXPECT_EQ(instance.WaitAny(1, &wait, 0), wgpu::WaitStatus::TimedOut);
  EXPECT_EQ(instance.WaitAny(1, &wait, 2'000'000), wgpu::WaitStatus::TimedOut);
  EXPECT_FALSE(wait.completed);
  EXPECT_FALSE(called);
  null::complete_held_maps();
  EXPECT_FALSE(called);  // WaitAnyOnly: only a wait delivers it
  EXPECT_EQ(instance.WaitAny(1, &wait, 0), wgpu::WaitStatus::Success);
  EXPECT_TRUE(wait.completed);
  EXPECT_TRUE(called);
}

TEST_F(FrontEnd, AWaitEndsWhenAnotherThreadFinishesTheMapping) {
  null::Controls controls;
  controls.holdMaps = true;
  null::set_controls(controls);
  wgpu::Buffer waited = make_buffer(16, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
  wgpu::Buffer spontaneous = make_buffer(16, wgpu::BufferUsage::MapWrite | wgpu::BufferUsage::CopySrc);
  wgpu::MapAsyncStatus waitedStatus{};
  wgpu::Future future = waited.MapAsync(wgpu::MapMode::Read, 0, 16, wgpu::CallbackMode::WaitAnyOnly,
                                        [&](wgpu::MapAsyncStatus s, wgpu::StringView) { waitedStatus = s; });
  std::atomic<bool> spontaneousOnHelper{false};
  const std::thread::id mainId = std::this_thread::get_id();
  spontaneous.MapAsync(wgpu::MapMode::Write, 0, 16, wgpu::CallbackMode::AllowSpontaneous,
                       [&](wgpu::MapAsyncStatus s, wgpu::StringView) {
                         spontaneousOnHelper = s == wgpu::MapAsyncStatus::Success &&
                                               std::this_thread::get_id() != mainId;
                       });
  std::thread helper([] {
    // Gives the main thread time to start waiting; the wait below ends either way.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    null::complete_held_maps();
  });
  wgpu::FutureWaitInfo wait{future};
  EXPECT_EQ(instance.WaitAny(1, &wait, 300'000'000), wgpu::WaitStatus::Success);
  helper.join();
  EXPECT_EQ(waitedStatus, wgpu::MapAsyncStatus::Success);
  EXPECT_TRUE(spontaneousOnHelper);
  EXPECT_EQ(waited.GetMapState(), wgpu::BufferMapState::Mapped);
}

TEST_F(FrontEnd, MappedRangesCoverRealMemoryAndOnlyTheMappedPart) {
  wgpu::Buffer staging =
      make_buffer(66'060'288, wgpu::BufferUsage::MapWrite | wgpu::BufferUsage::CopySrc, false, "Staging Buffer 0");
  wgpu::MapAsyncStatus status{};
  staging.MapAsync(wgpu::MapMode::Write, 0, 66'060'288, wgpu::CallbackMode::AllowSpontaneous,
                   [&](wgpu::MapAsyncStatus s, wgpu::StringView) { status = s; });
  ASSERT_EQ(status, wgpu::MapAsyncStatus::Success);
  auto* bytes = static_cast<uint8_t*>(staging.GetMappedRange(0, 66'060'288));
  ASSERT_NE(bytes, nullptr);
  bytes[0x2700000] = 0x5A;  // the texture-data region
  EXPECT_EQ(staging.GetConstMappedRange(0x2700000, 16), bytes + 0x2700000);
  EXPECT_EQ(staging.GetMappedRange(66'060'288 - 8, 16), nullptr);
  EXPECT_EQ(staging.GetMappedRange(4, 4), nullptr);  // offsets are multiples of 8
  staging.Unmap();
  EXPECT_EQ(staging.GetMappedRange(0, 16), nullptr);

  wgpu::Buffer partial = make_buffer(64, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
  partial.MapAsync(wgpu::MapMode::Read, 16, 32, wgpu::CallbackMode::AllowSpontaneous,
                   [&](wgpu::MapAsyncStatus s, wgpu::StringView) { status = s; });
  ASSERT_EQ(status, wgpu::MapAsyncStatus::Success);
  EXPECT_NE(partial.GetConstMappedRange(16, 32), nullptr);
  EXPECT_EQ(partial.GetConstMappedRange(0, 16), nullptr);
  EXPECT_EQ(partial.GetMappedRange(16, 32), nullptr);  // read mappings are not writable

  wgpu::Buffer atCreation = make_buffer(32, wgpu::BufferUsage::Uniform, true);
  auto* created = static_cast<uint32_t*>(atCreation.GetMappedRange(0, 32));
  ASSERT_NE(created, nullptr);
  created[7] = 0xC0FFEE;
  atCreation.Unmap();
  std::vector<uint8_t> kept = null::buffer_contents(atCreation.Get());
  uint32_t last = 0;
  std::memcpy(&last, kept.data() + 28, 4);
  EXPECT_EQ(last, 0xC0FFEEu);
  EXPECT_TRUE(errors.messages.empty());
}

// ---- Copies --------------------------------------------------------------------------------------------------

struct CopyCase {
  const char* name;
  wgpu::TextureFormat format;
  uint32_t blockBytes;
  uint32_t blockSize;  // texels per block side
  wgpu::Extent3D textureSize;
  wgpu::Origin3D origin;
  wgpu::Extent3D copySize;
  uint32_t bufferOffset;
  uint32_t bytesPerRow;
  uint32_t rowsPerImage;
};

class FrontEndCopies : public FrontEnd, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(FrontEndCopies, BytesLandWhereTheLayoutSaysAndComeBackUnchanged) {
  const CopyCase& c = GetParam();
  uint32_t blocksWide = c.copySize.width / c.blockSize;
  uint32_t blockRows = c.copySize.height / c.blockSize;
  uint32_t rowBytes = blocksWide * c.blockBytes;
  uint64_t bufferSize = c.bufferOffset + uint64_t{c.bytesPerRow} * c.rowsPerImage * c.copySize.depthOrArrayLayers;
  bufferSize = (bufferSize + 3) & ~uint64_t{3};
  std::vector<uint8_t> pattern(bufferSize);
  for (size_t i = 0; i < pattern.size(); ++i) {
    pattern[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  wgpu::Buffer upload = make_buffer(bufferSize, wgpu::BufferUsage::CopySrc | wgpu::BufferUsage::CopyDst);
  queue.WriteBuffer(upload, 0, pattern.data(), pattern.size());
  wgpu::Texture texture =
      make_texture(c.textureSize.width, c.textureSize.height, c.format,
                   wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::CopyDst, c.textureSize.depthOrArrayLayers);
  wgpu::Texture second =
      make_texture(c.textureSize.width, c.textureSize.height, c.format,
                   wgpu::TextureUsage::CopySrc | wgpu::TextureUsage::CopyDst, c.textureSize.depthOrArrayLayers);
  wgpu::Buffer download = make_buffer(bufferSize, wgpu::BufferUsage::CopySrc | wgpu::BufferUsage::CopyDst);

  wgpu::TexelCopyBufferInfo bufferSide;
  bufferSide.layout.offset = c.bufferOffset;
  bufferSide.layout.bytesPerRow = c.bytesPerRow;
  bufferSide.layout.rowsPerImage = c.rowsPerImage;
  wgpu::TexelCopyTextureInfo textureSide;
  textureSide.texture = texture;
  textureSide.origin = c.origin;
  wgpu::TexelCopyTextureInfo secondSide = textureSide;
  secondSide.texture = second;

  wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
  bufferSide.buffer = upload;
  encoder.CopyBufferToTexture(&bufferSide, &textureSide, &c.copySize);
  encoder.CopyTextureToTexture(&textureSide, &secondSide, &c.copySize);
  bufferSide.buffer = download;
  encoder.CopyTextureToBuffer(&secondSide, &bufferSide, &c.copySize);
  submit(encoder);
  ASSERT_TRUE(errors.messages.empty()) << errors.messages.front();

  // The texture holds each copied row at its place, tightly packed.
  std::vector<uint8_t> texels = null::texture_contents(texture.Get(), 0);
  uint32_t levelRow = c.textureSize.width / c.blockSize * c.blockBytes;
  uint32_t levelRows = c.textureSize.height / c.blockSize;
  ASSERT_EQ(texels.size(), uint64_t{levelRow} * levelRows * c.textureSize.depthOrArrayLayers);
  std::vector<uint8_t> back = read_buffer(download, bufferSize);
  ASSERT_EQ(back.size(), bufferSize);
  for (uint32_t z = 0; z < c.copySize.depthOrArrayLayers; ++z) {
    for (uint32_t y = 0; y < blockRows; ++y) {
      uint64_t linear = c.bufferOffset + (uint64_t{z} * c.rowsPerImage + y) * c.bytesPerRow;
      uint64_t inside = (uint64_t{c.origin.z + z} * levelRows + c.origin.y / c.blockSize + y) * levelRow +
                        c.origin.x / c.blockSize * c.blockBytes;
      for (uint32_t b = 0; b < rowBytes; ++b) {
        ASSERT_EQ(texels[inside + b], pattern[linear + b]) << "z " << z << " row " << y << " byte " << b;
        ASSERT_EQ(back[linear + b], pattern[linear + b]) << "z " << z << " row " << y << " byte " << b;
      }
    }
  }
  // Bytes outside the copied rows stay zero in the download.
  EXPECT_EQ(back[0], c.bufferOffset > 0 ? 0 : pattern[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FrontEndCopies,
    ::testing::Values(
        CopyCase{"rgba8", wgpu::TextureFormat::RGBA8Unorm, 4, 1, {8, 4, 1}, {0, 0, 0}, {8, 4, 1}, 0, 256, 4},
        CopyCase{"rgba8_offset_origin", wgpu::TextureFormat::RGBA8Unorm, 4, 1, {16, 8, 1}, {3, 2, 0}, {5, 3, 1},
                 512, 256, 3},
        CopyCase{"r8_pitch_512", wgpu::TextureFormat::R8Unorm, 1, 1, {300, 3, 1}, {1, 0, 0}, {299, 3, 1}, 0, 512, 3},
        CopyCase{"layers", wgpu::TextureFormat::RG16Float, 4, 1, {4, 4, 3}, {0, 1, 1}, {4, 2, 2}, 256, 256, 4},
        CopyCase{"bc1_blocks", wgpu::TextureFormat::BC1RGBAUnorm, 8, 4, {16, 8, 1}, {4, 4, 0}, {8, 4, 1}, 0, 256,
                 1}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(FrontEnd, QueueWritesReachBuffersAndTextures) {
  wgpu::Texture texture = make_texture(4, 2, wgpu::TextureFormat::RGBA8Unorm, wgpu::TextureUsage::CopyDst, 1, 2);
  std::vector<uint8_t> data(64);
  for (size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<uint8_t>(i + 1);
  }
  // Queue writes take any row pitch; row 1 starts 20 bytes in.
  wgpu::TexelCopyTextureInfo destination;
  destination.texture = texture;
  destination.mipLevel = 1;
  wgpu::TexelCopyBufferLayout layout;
  layout.offset = 4;
  layout.bytesPerRow = 20;
  wgpu::Extent3D size{2, 1, 1};
  queue.WriteTexture(&destination, data.data(), data.size(), &layout, &size);
  std::vector<uint8_t> level1 = null::texture_contents(texture.Get(), 1);
  ASSERT_EQ(level1.size(), 8u);
  EXPECT_EQ(level1, std::vector<uint8_t>(data.begin() + 4, data.begin() + 12));
  EXPECT_EQ(null::texture_contents(texture.Get(), 0), std::vector<uint8_t>(32, 0));

  wgpu::Buffer target = make_buffer(16, wgpu::BufferUsage::CopyDst);
  queue.WriteBuffer(target, 4, data.data(), 8);
  std::vector<uint8_t> expected(16, 0);
  std::copy(data.begin(), data.begin() + 8, expected.begin() + 4);
  EXPECT_EQ(null::buffer_contents(target.Get()), expected);
  EXPECT_TRUE(errors.messages.empty());

  queue.WriteBuffer(target, 12, data.data(), 8);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(null::buffer_contents(target.Get()), expected);  // a refused write changes nothing
}

TEST_F(FrontEnd, BufferTextureCopiesNeedA256BytePitch) {
  wgpu::Texture texture = make_texture(4, 4, wgpu::TextureFormat::RGBA8Unorm, wgpu::TextureUsage::CopyDst);
  wgpu::Buffer source = make_buffer(1024, wgpu::BufferUsage::CopySrc);
  wgpu::TexelCopyBufferInfo bufferSide;
  bufferSide.buffer = source;
  bufferSide.layout.bytesPerRow = 16;
  bufferSide.layout.rowsPerImage = 4;
  wgpu::TexelCopyTextureInfo textureSide;
  textureSide.texture = texture;
  wgpu::Extent3D size{4, 4, 1};
  wgpu::CommandEncoder encoder = device.CreateCommandEncoder();
  encoder.CopyBufferToTexture(&bufferSide, &textureSide, &size);
  encoder.Finish();
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("bytesPerRow 16 is not a multiple of 256"), std::string::npos);
}

// ---- Surface -------------------------------------------------------------------------------------------------

TEST_F(FrontEnd, HeadlessSurfaceReportsEveryStatus) {
  WGPUSurfaceSourceSDLWindow source{};
  source.chain.sType = WGPUSType_SurfaceSourceSDLWindow;
  int window = 0;
  source.window = &window;
  WGPUSurfaceDescriptor desc{};
  desc.nextInChain = &source.chain;
  wgpu::Surface surface = wgpu::Surface::Acquire(wgpuInstanceCreateSurface(instance.Get(), &desc));
  ASSERT_TRUE(surface);

  null::Controls controls;
  controls.surfaceFormats = {WGPUTextureFormat_RGBA16Float, WGPUTextureFormat_BGRA8Unorm};
  controls.presentModes = {WGPUPresentMode_Fifo, WGPUPresentMode_Immediate};
  controls.surfaceStatuses = {
      WGPUSurfaceGetCurrentTextureStatus_SuccessOptimal, WGPUSurfaceGetCurrentTextureStatus_SuccessSuboptimal,
      WGPUSurfaceGetCurrentTextureStatus_Timeout,        WGPUSurfaceGetCurrentTextureStatus_Outdated,
      WGPUSurfaceGetCurrentTextureStatus_Lost,           WGPUSurfaceGetCurrentTextureStatus_Error};
  null::set_controls(controls);
  wgpu::SurfaceCapabilities caps;
  ASSERT_EQ(surface.GetCapabilities(adapter, &caps), wgpu::Status::Success);
  ASSERT_EQ(caps.formatCount, 2u);
  EXPECT_EQ(caps.formats[0], wgpu::TextureFormat::RGBA16Float);
  ASSERT_EQ(caps.presentModeCount, 2u);
  EXPECT_EQ(caps.presentModes[1], wgpu::PresentMode::Immediate);

  wgpu::SurfaceConfiguration config;
  config.device = device;
  config.format = wgpu::TextureFormat::BGRA8Unorm;
  config.width = 640;
  config.height = 480;
  config.presentMode = wgpu::PresentMode::Immediate;
  surface.Configure(&config);
  ASSERT_TRUE(errors.messages.empty());

  const std::pair<wgpu::SurfaceGetCurrentTextureStatus, bool> expected[] = {
      {wgpu::SurfaceGetCurrentTextureStatus::SuccessOptimal, true},
      {wgpu::SurfaceGetCurrentTextureStatus::SuccessSuboptimal, true},
      {wgpu::SurfaceGetCurrentTextureStatus::Timeout, false},
      {wgpu::SurfaceGetCurrentTextureStatus::Outdated, false},
      {wgpu::SurfaceGetCurrentTextureStatus::Lost, false},
      {wgpu::SurfaceGetCurrentTextureStatus::Error, false},
      {wgpu::SurfaceGetCurrentTextureStatus::SuccessOptimal, true},  // queue used up: optimal again
  };
  for (const auto& [status, hasTexture] : expected) {
    wgpu::SurfaceTexture current;
    surface.GetCurrentTexture(&current);
    EXPECT_EQ(current.status, status);
    EXPECT_EQ(static_cast<bool>(current.texture), hasTexture);
    if (hasTexture) {
      EXPECT_EQ(current.texture.GetFormat(), wgpu::TextureFormat::BGRA8Unorm);
      EXPECT_EQ(current.texture.GetWidth(), 640u);
      EXPECT_EQ(surface.Present(), wgpu::Status::Success);
    }
  }

  config.format = wgpu::TextureFormat::RGBA8Unorm;  // not offered by this surface
  surface.Configure(&config);
  ASSERT_EQ(errors.messages.size(), 1u);
  wgpu::SurfaceTexture afterBadConfigure;
  surface.GetCurrentTexture(&afterBadConfigure);
  EXPECT_EQ(afterBadConfigure.status, wgpu::SurfaceGetCurrentTextureStatus::Error);

  config.format = wgpu::TextureFormat::RGBA16Float;
  surface.Configure(&config);
  surface.Unconfigure();
  wgpu::SurfaceTexture unconfigured;
  surface.GetCurrentTexture(&unconfigured);
  EXPECT_EQ(unconfigured.status, wgpu::SurfaceGetCurrentTextureStatus::Error);
  EXPECT_EQ(surface.Present(), wgpu::Status::Error);
}

// ---- Device callbacks and test hooks -------------------------------------------------------------------------

struct LogLines {
  std::vector<std::pair<WGPULoggingType, std::string>> lines;
};

void record_front_end_log(WGPULoggingType type, WGPUStringView message, void* userdata, void*) {
  static_cast<LogLines*>(userdata)->lines.emplace_back(type, std::string(message.data, message.length));
}

size_t load_nothing(void const*, size_t, void*, size_t, void*) { return 0; }
void store_nothing(void const*, size_t, void const*, size_t, void*) {}

TEST_F(FrontEnd, VendorRecordsAreAcceptedAndTheirCallbacksKept) {
  LogLines instanceLog;
  const char* const toggles[] = {"allow_unsafe_apis"};
  WGPUDawnTogglesDescriptor instanceToggles{};
  instanceToggles.chain.sType = WGPUSType_DawnTogglesDescriptor;
  instanceToggles.enabledToggleCount = 1;
  instanceToggles.enabledToggles = toggles;
  WGPUDawnInstanceDescriptor vendor{};
  vendor.chain.sType = WGPUSType_DawnInstanceDescriptor;
  vendor.chain.next = &instanceToggles.chain;
  vendor.backendValidationLevel = WGPUBackendValidationLevel_Disabled;
  vendor.loggingCallbackInfo.callback = record_front_end_log;
  vendor.loggingCallbackInfo.userdata1 = &instanceLog;
  make_instance(&vendor.chain);
  adapter = request_adapter();
  ASSERT_TRUE(adapter);

  int cacheUser = 0;
  const char* const deviceToggles[] = {"skip_validation", "use_dxc"};
  WGPUDawnTogglesDescriptor toggleRecord{};
  toggleRecord.chain.sType = WGPUSType_DawnTogglesDescriptor;
  toggleRecord.enabledToggleCount = 2;
  toggleRecord.enabledToggles = deviceToggles;
  WGPUDawnCacheDeviceDescriptor cache{};
  cache.chain.sType = WGPUSType_DawnCacheDeviceDescriptor;
  cache.chain.next = &toggleRecord.chain;
  cache.loadDataFunction = load_nothing;
  cache.storeDataFunction = store_nothing;
  cache.functionUserdata = &cacheUser;
  device = request_device(&cache.chain);
  ASSERT_TRUE(device);
  null::CacheCallbacks kept = null::cache_callbacks(device.Get());
  EXPECT_EQ(kept.load, &load_nothing);
  EXPECT_EQ(kept.store, &store_nothing);
  EXPECT_EQ(kept.userdata, &cacheUser);
  EXPECT_TRUE(kept.isolationKey.empty());

  // Messages go to the instance's callback until the device has its own.
  null::send_log_message(device.Get(), WGPULoggingType_Warning, "first");
  LogLines deviceLog;
  WGPULoggingCallbackInfo own{};
  own.callback = record_front_end_log;
  own.userdata1 = &deviceLog;
  wgpuDeviceSetLoggingCallback(device.Get(), own);
  null::send_log_message(device.Get(), WGPULoggingType_Error, "second");
  ASSERT_EQ(instanceLog.lines.size(), 1u);
  EXPECT_EQ(instanceLog.lines[0], std::make_pair(WGPULoggingType_Warning, std::string("first")));
  ASSERT_EQ(deviceLog.lines.size(), 1u);
  EXPECT_EQ(deviceLog.lines[0], std::make_pair(WGPULoggingType_Error, std::string("second")));
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(FrontEnd, InjectedErrorsGoToScopesOrTheUncapturedCallback) {
  device.PushErrorScope(wgpu::ErrorFilter::Validation);
  null::inject_error(device.Get(), WGPUErrorType_Validation, "scoped");
  std::string scoped;
  device.PopErrorScope(wgpu::CallbackMode::AllowSpontaneous,
                       [&](wgpu::PopErrorScopeStatus, wgpu::ErrorType, wgpu::StringView m) {
                         scoped = std::string(std::string_view(m));
                       });
  EXPECT_EQ(scoped, "scoped");
  EXPECT_TRUE(errors.messages.empty());
  null::inject_error(device.Get(), WGPUErrorType_OutOfMemory, "no room");
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "no room");
  EXPECT_EQ(errors.types[0], WGPUErrorType_OutOfMemory);
  EXPECT_EQ(null::count_calls("NullInjectError"), 0u);  // hooks leave no call-log entries
}

TEST_F(FrontEnd, ALostDeviceReportsItsReasonOnceAndTakesNoMoreErrors) {
  struct Lost {
    int calls = 0;
    WGPUDeviceLostReason reason{};
    std::string message;
  } lost;
  wgpu::DeviceDescriptor desc;
  desc.deviceLostCallbackInfo.mode = wgpu::CallbackMode::AllowProcessEvents;
  desc.deviceLostCallbackInfo.userdata1 = &lost;
  desc.deviceLostCallbackInfo.callback = [](WGPUDevice const*, WGPUDeviceLostReason r, WGPUStringView m, void* u,
                                            void*) {
    auto* out = static_cast<Lost*>(u);
    ++out->calls;
    out->reason = r;
    out->message.assign(m.data, m.length);
  };
  desc.uncapturedErrorCallbackInfo.callback = record_front_end_error;
  desc.uncapturedErrorCallbackInfo.userdata1 = &errors;
  wgpu::Device lostDevice;
  adapter.RequestDevice(&desc, wgpu::CallbackMode::AllowSpontaneous,
                        [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView) { lostDevice = std::move(d); });
  ASSERT_TRUE(lostDevice);
  null::lose_device(lostDevice.Get(), WGPUDeviceLostReason_Unknown, "driver reset");
  EXPECT_EQ(lost.calls, 0);  // AllowProcessEvents: delivered by the next processing
  instance.ProcessEvents();
  ASSERT_EQ(lost.calls, 1);
  EXPECT_EQ(lost.reason, WGPUDeviceLostReason_Unknown);
  EXPECT_EQ(lost.message, "driver reset");
  null::lose_device(lostDevice.Get(), WGPUDeviceLostReason_Unknown, "again");
  null::inject_error(lostDevice.Get(), WGPUErrorType_Validation, "after the loss");
  lostDevice = nullptr;
  instance.ProcessEvents();
  EXPECT_EQ(lost.calls, 1);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(FrontEnd, AdapterHooksSetTypeFeaturesAndLimits) {
  null::Controls controls;
  controls.adapterType = WGPUAdapterType_DiscreteGPU;
  controls.adapterFeatures = std::vector<WGPUFeatureName>{WGPUFeatureName_TextureCompressionBC,
                                                          WGPUFeatureName_DualSourceBlending};
  WGPULimits limits{};
  limits.maxTextureDimension2D = 4096;
  limits.maxImmediateSize = 64;
  controls.adapterLimits = limits;
  null::set_controls(controls);
  adapter = request_adapter();
  ASSERT_TRUE(adapter);
  wgpu::AdapterInfo info;
  ASSERT_EQ(adapter.GetInfo(&info), wgpu::Status::Success);
  EXPECT_EQ(info.adapterType, wgpu::AdapterType::DiscreteGPU);
  EXPECT_EQ(info.backendType, wgpu::BackendType::Null);
  wgpu::SupportedFeatures features;
  adapter.GetFeatures(&features);
  ASSERT_EQ(features.featureCount, 2u);
  EXPECT_EQ(features.features[0], wgpu::FeatureName::TextureCompressionBC);
  EXPECT_FALSE(adapter.HasFeature(wgpu::FeatureName::TextureCompressionASTC));
  wgpu::Limits read;
  ASSERT_EQ(adapter.GetLimits(&read), wgpu::Status::Success);
  EXPECT_EQ(read.maxTextureDimension2D, 4096u);
}

TEST_F(FrontEnd, ProcAddressesCoverTheEntryPointsByName) {
  const char* const names[] = {"wgpuCreateInstance",
                               "wgpuGetProcAddress",
                               "wgpuInstanceWaitAny",
                               "wgpuInstanceProcessEvents",
                               "wgpuBufferMapAsync",
                               "wgpuBufferGetConstMappedRange",
                               "wgpuQueueWriteBuffer",
                               "wgpuQueueWriteTexture",
                               "wgpuCommandEncoderCopyTextureToTexture",
                               "wgpuRenderPassEncoderSetImmediates",
                               "wgpuSurfaceGetCurrentTexture",
                               "wgpuDeviceSetLoggingCallback"};
  for (const char* name : names) {
    EXPECT_NE(wgpu::GetProcAddress(name), nullptr) << name;
  }
  EXPECT_EQ(wgpu::GetProcAddress("wgpuQueueWriteBuffer"), reinterpret_cast<WGPUProc>(&wgpuQueueWriteBuffer));
  EXPECT_EQ(wgpu::GetProcAddress("QueueWriteBuffer"), nullptr);
  EXPECT_EQ(wgpu::GetProcAddress(""), nullptr);
}

// ---- Call log ------------------------------------------------------------------------------------------------

// Object numbers depend on what ran before: "#123" reads "#N".
std::string normalised(std::string text) { return std::regex_replace(text, std::regex("#[0-9]+"), "#N"); }

TEST_F(FrontEnd, TinyFrameLeavesItsGoldenCallLog) {
  wgpu::ShaderSourceWGSL wgsl;
  wgsl.code =
      "@vertex fn vs() -> @builtin(position) vec4f { return vec4f(); }\n"
      "@fragment fn fs() -> @location(0) vec4f { return vec4f(1.0); }";
  wgpu::ShaderModuleDescriptor moduleDesc;
  moduleDesc.nextInChain = &wgsl;
  wgpu::ShaderModule module = device.CreateShaderModule(&moduleDesc);
  wgpu::ColorTargetState target;
  target.format = wgpu::TextureFormat::RGBA8Unorm;
  wgpu::FragmentState fragment;
  fragment.module = module;
  fragment.entryPoint = "fs";
  fragment.targetCount = 1;
  fragment.targets = &target;
  wgpu::RenderPipelineDescriptor pipelineDesc;
  pipelineDesc.label = "Tiny";
  pipelineDesc.vertex.module = module;
  pipelineDesc.vertex.entryPoint = "vs";
  pipelineDesc.fragment = &fragment;
  wgpu::RenderPipeline pipeline = device.CreateRenderPipeline(&pipelineDesc);
  wgpu::Texture color = make_texture(64, 32, wgpu::TextureFormat::RGBA8Unorm, wgpu::TextureUsage::RenderAttachment,
                                     1, 1, "Scene");
  wgpu::TextureView view = color.CreateView();

  null::clear_call_log();
  wgpu::CommandEncoderDescriptor encoderDesc;
  encoderDesc.label = "Frame";
  wgpu::CommandEncoder encoder = device.CreateCommandEncoder(&encoderDesc);
  wgpu::RenderPassColorAttachment attachment;
  attachment.view = view;
  attachment.loadOp = wgpu::LoadOp::Clear;
  attachment.storeOp = wgpu::StoreOp::Store;
  attachment.clearValue = {0.25, 0.5, 0, 1};
  wgpu::RenderPassDescriptor passDesc;
  passDesc.label = "Scene pass";
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &attachment;
  wgpu::RenderPassEncoder pass = encoder.BeginRenderPass(&passDesc);
  pass.SetPipeline(pipeline);
  pass.SetViewport(0, 0, 64, 32, 0, 1);
  pass.SetScissorRect(8, 4, 48, 24);
  pass.Draw(3, 1, 0, 0);
  pass.End();
  wgpu::CommandBuffer commands = encoder.Finish();
  queue.Submit(1, &commands);
  ASSERT_TRUE(errors.messages.empty()) << errors.messages.front();

  std::string log;
  for (const null::CallRecord& record : null::call_log()) {
    if (record.name.ends_with("Release") || record.name.ends_with("AddRef")) {
      continue;  // reference counting of the C++ wrapper
    }
    log += record.name + "(" + record.args + ")";
    if (!record.result.empty()) {
      log += " -> " + record.result;
    }
    log += "\n";
  }
  const char* const golden =
      R"(DeviceCreateCommandEncoder(device=#N, descriptor={label="Frame"}) -> #N"Frame"
CommandEncoderBeginRenderPass(commandEncoder=#N"Frame", descriptor={label="Scene pass", colorAttachments=[{view=#N, depthSlice=4294967295, resolveTarget=null, loadOp=Clear, storeOp=Store, clearValue={r=0.25, g=0.5, b=0, a=1}}], depthStencilAttachment=null, occlusionQuerySet=null, timestampWrites=null}) -> #N"Scene pass"
RenderPassEncoderSetPipeline(renderPassEncoder=#N"Scene pass", pipeline=#N"Tiny")
RenderPassEncoderSetViewport(renderPassEncoder=#N"Scene pass", x=0, y=0, width=64, height=32, minDepth=0, maxDepth=1)
RenderPassEncoderSetScissorRect(renderPassEncoder=#N"Scene pass", x=8, y=4, width=48, height=24)
RenderPassEncoderDraw(renderPassEncoder=#N"Scene pass", vertexCount=3, instanceCount=1, firstVertex=0, firstInstance=0)
RenderPassEncoderEnd(renderPassEncoder=#N"Scene pass")
CommandEncoderFinish(commandEncoder=#N"Frame", descriptor=null) -> #N
QueueSubmit(queue=#N, commandCount=1, commands=ptr)
Execute.CommandBuffer(commandBuffer=#N)
Execute.BeginRenderPass(label="Scene pass", size=64x32, color0={view=#N, load=Clear, store=Store, clear=(0.25, 0.5, 0, 1)})
Execute.SetPipeline(pipeline=#N"Tiny")
Execute.SetViewport(x=0, y=0, width=64, height=32, minDepth=0, maxDepth=1)
Execute.SetScissorRect(x=8, y=4, width=48, height=24)
Execute.Draw(vertexCount=3, instanceCount=1, firstVertex=0, firstInstance=0)
Execute.EndPass()
)";
  EXPECT_EQ(normalised(log), golden) << log;
}

}  // namespace
