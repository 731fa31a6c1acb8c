#include "webgpu/layer/gl/tests/gl_test_support.hpp"

#include <cstdlib>
#include <cstring>

#include "webgpu/layer/gl/gl_backend.hpp"

namespace gl_test {
namespace {

// Goldens belong to Mesa's software rasteriser, whatever GPU the machine has.
const bool g_softwareOnly = [] {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  return true;
}();

void on_error(WGPUDevice const*, WGPUErrorType, WGPUStringView message, void* userdata, void*) {
  static_cast<Errors*>(userdata)->messages.emplace_back(message.data, message.length);
}

}  // namespace

bool Gpu::open(wgpu::BackendType backend, std::string& why) {
  (void)g_softwareOnly;
  dadaza::webgpu::gl::register_backend();
  WGPUInstanceFeatureName timed = WGPUInstanceFeatureName_TimedWaitAny;
  wgpu::InstanceDescriptor instanceDesc;
  instanceDesc.requiredFeatureCount = 1;
  instanceDesc.requiredFeatures = reinterpret_cast<const wgpu::InstanceFeatureName*>(&timed);
  instance = wgpu::CreateInstance(&instanceDesc);
  wgpu::RequestAdapterOptions options;
  options.backendType = backend;
  wgpu::Future future = instance.RequestAdapter(
      &options, wgpu::CallbackMode::WaitAnyOnly, [&](wgpu::RequestAdapterStatus, wgpu::Adapter a, wgpu::StringView m) {
        adapter = std::move(a);
        why = std::string(std::string_view(m));
      });
  wgpu::FutureWaitInfo wait{future};
  instance.WaitAny(1, &wait, 0);
  if (!adapter) {
    return false;
  }
  std::vector<wgpu::FeatureName> features = {wgpu::FeatureName::DualSourceBlending,
                                             wgpu::FeatureName::ImmediateData};
  if (adapter.HasFeature(wgpu::FeatureName::TextureCompressionBC)) {
    features.push_back(wgpu::FeatureName::TextureCompressionBC);
  }
  wgpu::Limits limits;
  limits.maxImmediateSize = 64;
  wgpu::DeviceDescriptor desc;
  desc.requiredFeatureCount = features.size();
  desc.requiredFeatures = features.data();
  desc.requiredLimits = &limits;
  desc.uncapturedErrorCallbackInfo.callback = on_error;
  desc.uncapturedErrorCallbackInfo.userdata1 = &errors;
  adapter.RequestDevice(&desc, wgpu::CallbackMode::AllowSpontaneous,
                        [&](wgpu::RequestDeviceStatus, wgpu::Device d, wgpu::StringView m) {
                          device = std::move(d);
                          why = std::string(std::string_view(m));
                        });
  if (!device) {
    return false;
  }
  queue = device.GetQueue();
  return true;
}

wgpu::Buffer Gpu::buffer(uint64_t size, wgpu::BufferUsage usage, bool mapped) {
  wgpu::BufferDescriptor desc;
  desc.size = size;
  desc.usage = usage;
  desc.mappedAtCreation = mapped;
  return device.CreateBuffer(&desc);
}

wgpu::Buffer Gpu::buffer_with(const void* data, uint64_t size, wgpu::BufferUsage usage) {
  wgpu::Buffer b = buffer((size + 3) & ~uint64_t{3}, usage, true);
  std::memcpy(b.GetMappedRange(0, (size + 3) & ~uint64_t{3}), data, size);
  b.Unmap();
  return b;
}

wgpu::Texture Gpu::texture(uint32_t w, uint32_t h, wgpu::TextureFormat format, wgpu::TextureUsage usage) {
  wgpu::TextureDescriptor desc;
  desc.size = {w, h, 1};
  desc.format = format;
  desc.usage = usage;
  return device.CreateTexture(&desc);
}

wgpu::ShaderModule Gpu::module(const char* wgsl) {
  wgpu::ShaderSourceWGSL source;
  source.code = wgsl;
  wgpu::ShaderModuleDescriptor desc;
  desc.nextInChain = &source;
  return device.CreateShaderModule(&desc);
}

void Gpu::submit(wgpu::CommandEncoder& encoder) {
  wgpu::CommandBuffer commands = encoder.Finish();
  queue.Submit(1, &commands);
}

std::vector<uint8_t> Gpu::read(const wgpu::Buffer& buffer, uint64_t size) {
  bool done = false;
  wgpu::Future future = buffer.MapAsync(wgpu::MapMode::Read, 0, size, wgpu::CallbackMode::WaitAnyOnly,
                                        [&](wgpu::MapAsyncStatus status, wgpu::StringView) {
                                          done = status == wgpu::MapAsyncStatus::Success;
                                        });
  wgpu::FutureWaitInfo wait{future};
  instance.WaitAny(1, &wait, 0);
  std::vector<uint8_t> out;
  if (done) {
    const auto* bytes = static_cast<const uint8_t*>(buffer.GetConstMappedRange(0, size));
    out.assign(bytes, bytes + size);
    buffer.Unmap();
  }
  return out;
}

namespace {
std::vector<uint8_t> read_texture(Gpu& gpu, const wgpu::Texture& texture, uint32_t w, uint32_t h, uint32_t texel,
                                  wgpu::TextureAspect aspect) {
  uint32_t pitch = (w * texel + 255) & ~255u;
  wgpu::Buffer readback = gpu.buffer(uint64_t{pitch} * h, wgpu::BufferUsage::MapRead | wgpu::BufferUsage::CopyDst);
  wgpu::CommandEncoder encoder = gpu.device.CreateCommandEncoder();
  wgpu::TexelCopyTextureInfo source;
  source.texture = texture;
  source.aspect = aspect;
  wgpu::TexelCopyBufferInfo destination;
  destination.buffer = readback;
  destination.layout.bytesPerRow = pitch;
  destination.layout.rowsPerImage = h;
  wgpu::Extent3D size{w, h, 1};
  encoder.CopyTextureToBuffer(&source, &destination, &size);
  gpu.submit(encoder);
  std::vector<uint8_t> bytes = gpu.read(readback, uint64_t{pitch} * h);
  std::vector<uint8_t> out;
  for (uint32_t y = 0; y < h && !bytes.empty(); ++y) {
    out.insert(out.end(), bytes.begin() + y * pitch, bytes.begin() + y * pitch + w * texel);
  }
  return out;
}
}  // namespace

std::vector<uint32_t> Gpu::read_rgba8(const wgpu::Texture& texture, uint32_t w, uint32_t h) {
  std::vector<uint8_t> bytes = read_texture(*this, texture, w, h, 4, wgpu::TextureAspect::All);
  std::vector<uint32_t> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

std::vector<float> Gpu::read_r32f(const wgpu::Texture& texture, uint32_t w, uint32_t h) {
  std::vector<uint8_t> bytes = read_texture(*this, texture, w, h, 4, wgpu::TextureAspect::All);
  std::vector<float> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

}  // namespace gl_test
