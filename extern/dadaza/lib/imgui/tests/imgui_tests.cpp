#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dadaza/config.h"
#include "dadaza/imgui.h"
#include "dadaza/window.hpp"
#include "imgui/imgui.hpp"
#include "testing/temp_dir.hpp"
#include "webgpu/gpu.hpp"
#include "webgpu/null_device.hpp"

namespace imgui_test {

namespace imgui = dadaza::imgui;
namespace null = dadaza::webgpu::null;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

DadazaWindowSize window_size(uint32_t w, uint32_t h, uint32_t pw, uint32_t ph, float scale) {
  DadazaWindowSize size{};
  size.width = w;
  size.height = h;
  size.fbWidth = pw;
  size.fbHeight = ph;
  size.nativeFbWidth = pw;
  size.nativeFbHeight = ph;
  size.scale = scale;
  return size;
}

// The overlay on the null device, or with an SDL renderer for the window when `sdlRenderer`.
class Overlay : public ::testing::Test {
 protected:
  void start(bool sdlRenderer) {
    null::reset_controls();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("test", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    dadaza::window::detail::set_window(window);
    dadaza::window::set_surface_ready(true);
    if (sdlRenderer) {
      renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
      ASSERT_NE(renderer, nullptr) << SDL_GetError();
      dadaza::window::detail::set_renderer(renderer);
    } else {
      ASSERT_TRUE(dadaza::webgpu::initialize(DADAZA_BACKEND_NULL, false));
    }
    savedConfigDir = dadaza::g_config.configDir;
    savedCacheDir = dadaza::g_config.cacheDir;
    configDir = dir.path().string();
    dadaza::g_config.configDir = configDir.c_str();
    dadaza::g_config.cacheDir = configDir.c_str();
    imgui::create_context();
    imgui::initialize();
    null::clear_call_log();
  }

  void TearDown() override {
    imgui::shutdown();
    dadaza::g_config.configDir = savedConfigDir;
    dadaza::g_config.cacheDir = savedCacheDir;
    if (renderer != nullptr) {
      dadaza::window::detail::set_renderer(nullptr);
      SDL_DestroyRenderer(renderer);
    } else {
      dadaza::webgpu::shutdown();
    }
    dadaza::window::set_surface_ready(false);
    dadaza::window::detail::set_window(nullptr);
    if (window != nullptr) {
      SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    null::reset_controls();
  }

  // Runs `frame` between new_frame and freeze and draws the result into a pass of its own.
  template <typename F>
  imgui::DrawData frame(F&& build) {
    imgui::new_frame(window_size(320, 240, 320, 240, 1.0f));
    build();
    imgui::DrawData data = imgui::freeze();
    wgpu::RenderPassEncoder pass;
    wgpu::CommandEncoder encoder;
    if (renderer == nullptr) {
      const wgpu::Device& device = dadaza::webgpu::g_device;
      wgpu::TextureDescriptor desc;
      desc.size = {320, 240, 1};
      desc.format = dadaza::webgpu::g_graphicsConfig.surfaceConfiguration.format;
      desc.usage = wgpu::TextureUsage::RenderAttachment;
      wgpu::Texture target = device.CreateTexture(&desc);
      wgpu::RenderPassColorAttachment color;
      color.view = target.CreateView();
      color.loadOp = wgpu::LoadOp::Load;
      color.storeOp = wgpu::StoreOp::Store;
      wgpu::RenderPassDescriptor passDesc;
      passDesc.colorAttachmentCount = 1;
      passDesc.colorAttachments = &color;
      encoder = device.CreateCommandEncoder();
      pass = encoder.BeginRenderPass(&passDesc);
    }
    imgui::render(pass, data);
    if (pass) {
      pass.End();
    }
    return data;
  }

  testing_support::TempDir dir;
  std::string configDir;
  const char* savedConfigDir = nullptr;
  const char* savedCacheDir = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST(OverlaySizes, FrameBufferScaleFollowsThePixels) {
  auto retina = imgui::detail::frame_sizes(window_size(1280, 720, 2560, 1440, 2.0f));
  EXPECT_EQ(retina.scaleX, 2.0f);
  EXPECT_EQ(retina.scaleY, 2.0f);
  EXPECT_EQ(retina.displayWidth, 1280.0f);
  auto minimised = imgui::detail::frame_sizes(window_size(0, 0, 0, 0, 1.0f));
  EXPECT_EQ(minimised.scaleX, 1.0f);
  EXPECT_EQ(minimised.scaleY, 1.0f);
}

TEST(OverlayFiles, ReadsStopAtTheEndOfTheStream) {
  std::vector<uint8_t> bytes(30, 7);
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(imgui::ImFileGetSize(stream), 30u);
  uint32_t items[10] = {};
  EXPECT_EQ(imgui::ImFileRead(items, 4, 10, stream), 7u);
  EXPECT_EQ(items[6], 0x07070707u);
  EXPECT_EQ(imgui::ImFileRead(items, 0, 10, stream), 0u);
  EXPECT_TRUE(imgui::ImFileClose(stream));
  EXPECT_TRUE(imgui::ImFileClose(nullptr));
  EXPECT_EQ(imgui::ImFileGetSize(nullptr), static_cast<uint64_t>(-1));
  EXPECT_EQ(imgui::ImFileOpen(nullptr, "rb"), nullptr);
  EXPECT_EQ(imgui::ImFileOpen("/nonexistent/imgui.ini", "rb"), nullptr);
}

TEST(OverlayCapture, NothingWithoutAContext) {
  dadaza::sdl3::Event key{};
  key.type = dadaza::sdl3::EVENT_KEY_DOWN;
  EXPECT_FALSE(imgui::wants_capture_event(key));
}

TEST_F(Overlay, EmptyFrameDrawsNothingAndAWindowDrawsInItsGroup) {
  start(false);
  imgui::DrawData empty = frame([] {});
  ASSERT_NE(empty.get(), nullptr);
  EXPECT_EQ(empty.get()->CmdListsCount, 0);
  EXPECT_EQ(null::count_calls("RenderPassEncoderPushDebugGroup"), 0u);
  EXPECT_EQ(null::count_calls("RenderPassEncoderDrawIndexed"), 0u);

  auto window = [] {
    ImGui::Begin("Overlay");
    ImGui::Text("frame");
    ImGui::End();
  };
  frame(window);  // a new window shows from its second frame
  null::clear_call_log();
  imgui::DrawData drawn = frame(window);
  ASSERT_GT(drawn.get()->CmdListsCount, 0);
  auto groups = null::calls_named("RenderPassEncoderPushDebugGroup");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_TRUE(has(groups[0].args, "Dadaza: Dear Imgui")) << groups[0].args;
  EXPECT_EQ(null::count_calls("RenderPassEncoderPopDebugGroup"), 1u);
  EXPECT_GT(null::count_calls("RenderPassEncoderDrawIndexed"), 0u);

  // The frozen copy stays whole while the next frame is built.
  int lists = drawn.get()->CmdListsCount;
  imgui::new_frame(window_size(320, 240, 320, 240, 1.0f));
  EXPECT_EQ(drawn.get()->CmdListsCount, lists);
  EXPECT_GT(drawn.get()->CmdLists[0]->VtxBuffer.Size, 0);
  imgui::freeze();
}

TEST_F(Overlay, NewFrameSetsTheFrameBufferScale) {
  start(false);
  imgui::new_frame(window_size(1280, 720, 2560, 1440, 2.0f));
  EXPECT_EQ(ImGui::GetIO().DisplayFramebufferScale.x, 2.0f);
  EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 1280.0f);
  imgui::freeze();
  imgui::new_frame(window_size(0, 0, 0, 0, 2.0f));
  EXPECT_EQ(ImGui::GetIO().DisplayFramebufferScale.y, 1.0f);
  imgui::freeze();
}

TEST_F(Overlay, TexturesUploadWithAlignedRows) {
  start(false);
  std::vector<uint8_t> pixels(3 * 2 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<uint8_t>(i + 1);
  }
  uint64_t id = imgui::add_texture(3, 2, pixels);
  ASSERT_NE(id, 0u);
  bool sawBuffer = false;
  for (const auto& call : null::calls_named("DeviceCreateBuffer")) {
    if (has(call.args, "imgui texture upload buffer")) {
      sawBuffer = true;
      EXPECT_TRUE(has(call.args, "size=512")) << call.args;
    }
  }
  EXPECT_TRUE(sawBuffer);
  auto copies = null::calls_named("CommandEncoderCopyBufferToTexture");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(has(copies[0].args, "bytesPerRow=256")) << copies[0].args;
  EXPECT_GE(null::submit_count(), 1u);

  // Drawn as an image, the texture gets a bind group of its own.
  auto image = [id] {
    ImGui::Begin("Image");
    ImGui::Image(reinterpret_cast<ImTextureID>(id), ImVec2(3, 2));
    ImGui::End();
  };
  frame(image);
  null::clear_call_log();
  frame(image);
  EXPECT_GE(null::count_calls("DeviceCreateBindGroup"), 2u);

  EXPECT_EQ(imgui::add_texture(3, 2, std::span(pixels).first(23)), 0u);
  EXPECT_EQ(dadaza_imgui_add_texture(0, 2, pixels.data()), 0u);
  EXPECT_EQ(dadaza_imgui_add_texture(3, 2, nullptr), 0u);
}

TEST_F(Overlay, CaptureFollowsTheContext) {
  start(false);
  dadaza::sdl3::Event key{};
  key.type = dadaza::sdl3::EVENT_KEY_DOWN;
  dadaza::sdl3::Event pad{};
  pad.type = dadaza::sdl3::EVENT_GAMEPAD_BUTTON_DOWN;
  dadaza::sdl3::Event motion{};
  motion.type = dadaza::sdl3::EVENT_MOUSE_MOTION;
  char text[32] = "";
  auto field = [&] {
    ImGui::Begin("Field");
    ImGui::SetKeyboardFocusHere();
    ImGui::InputText("name", text, sizeof(text));
    ImGui::End();
  };
  frame(field);
  frame(field);
  imgui::new_frame(window_size(320, 240, 320, 240, 1.0f));
  EXPECT_TRUE(imgui::wants_capture_event(key));
  EXPECT_FALSE(imgui::wants_capture_event(pad));
  EXPECT_EQ(imgui::wants_capture_event(motion), ImGui::GetIO().WantCaptureMouse);
  imgui::freeze();
}

TEST_F(Overlay, SettingsLiveInTheConfigurationFolder) {
  testing_support::write_file(dir / "imgui.ini", "[Window][Saved]\nPos=33,44\nSize=120,80\nCollapsed=0\n");
  start(false);
  EXPECT_EQ(std::string(imgui::detail::settings_path()), configDir + "/imgui.ini");
  EXPECT_EQ(std::string(imgui::detail::log_path()), configDir + "/imgui.log");
  ImVec2 position;
  frame([&] {
    ImGui::Begin("Saved");
    position = ImGui::GetWindowPos();
    ImGui::End();
    ImGui::Begin("Fresh");
    ImGui::End();
  });
  EXPECT_EQ(position.x, 33.0f);
  EXPECT_EQ(position.y, 44.0f);
  imgui::shutdown();
  std::string saved = testing_support::read_file(dir / "imgui.ini");
  EXPECT_TRUE(has(saved, "[Window][Fresh]")) << saved;
  EXPECT_TRUE(has(saved, "Pos=33,44")) << saved;
}

TEST_F(Overlay, SdlRendererPathDrawsWithoutThePass) {
  start(true);
  std::vector<uint8_t> pixels(4 * 4 * 4, 200);
  uint64_t id = imgui::add_texture(4, 4, pixels);
  ASSERT_NE(id, 0u);
  auto window = [id] {
    ImGui::Begin("Overlay");
    ImGui::Text("null backend");
    ImGui::Image(reinterpret_cast<ImTextureID>(id), ImVec2(4, 4));
    ImGui::End();
  };
  frame(window);
  imgui::DrawData drawn = frame(window);
  EXPECT_GT(drawn.get()->CmdListsCount, 0);
  dadaza::sdl3::Event key{};
  key.type = dadaza::sdl3::EVENT_KEY_UP;
  EXPECT_FALSE(imgui::wants_capture_event(key));
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 10;
  click.button.y = 10;
  imgui::process_event(click);
}

}  // namespace imgui_test
