#include "imgui/imgui_sdl_renderer.hpp"

#include <SDL.h>
#include <imgui.h>

#include <cstddef>

namespace dadaza::imgui::sdl_renderer_backend {
namespace imgui_sdl_renderer {

SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_fontTexture = nullptr;

void create_font_texture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  g_fontTexture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (g_fontTexture == nullptr) {
    return;
  }
  SDL_UpdateTexture(g_fontTexture, nullptr, pixels, width * 4);
  SDL_SetTextureBlendMode(g_fontTexture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(g_fontTexture, SDL_ScaleModeLinear);
  io.Fonts->SetTexID(static_cast<ImTextureID>(g_fontTexture));
}

}  // namespace imgui_sdl_renderer

bool init(SDL_Renderer* renderer) {
  imgui_sdl_renderer::g_renderer = renderer;
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "dadaza_sdl_renderer";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  return renderer != nullptr;
}

void shutdown() {
  if (imgui_sdl_renderer::g_fontTexture != nullptr) {
    SDL_DestroyTexture(imgui_sdl_renderer::g_fontTexture);
    imgui_sdl_renderer::g_fontTexture = nullptr;
  }
  if (ImGui::GetCurrentContext() != nullptr) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->SetTexID(nullptr);
    io.BackendRendererName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
  }
  imgui_sdl_renderer::g_renderer = nullptr;
}

void new_frame() {
  if (imgui_sdl_renderer::g_fontTexture == nullptr && imgui_sdl_renderer::g_renderer != nullptr) {
    imgui_sdl_renderer::create_font_texture();
  }
}

void render_draw_data(const ImDrawData* data) {
  SDL_Renderer* renderer = imgui_sdl_renderer::g_renderer;
  if (renderer == nullptr || data == nullptr) {
    return;
  }
  // A renderer without a scale of its own draws in pixels: the clip rectangles follow the frame-buffer scale.
  float rendererScaleX = 1.0f;
  float rendererScaleY = 1.0f;
  SDL_RenderGetScale(renderer, &rendererScaleX, &rendererScaleY);
  ImVec2 scale(rendererScaleX == 1.0f ? data->FramebufferScale.x : 1.0f,
               rendererScaleY == 1.0f ? data->FramebufferScale.y : 1.0f);
  int fbWidth = static_cast<int>(data->DisplaySize.x * scale.x);
  int fbHeight = static_cast<int>(data->DisplaySize.y * scale.y);
  if (fbWidth <= 0 || fbHeight <= 0) {
    return;
  }
  SDL_Rect oldViewport;
  SDL_bool oldClipEnabled = SDL_RenderIsClipEnabled(renderer);
  SDL_Rect oldClip;
  SDL_RenderGetViewport(renderer, &oldViewport);
  SDL_RenderGetClipRect(renderer, &oldClip);
  SDL_RenderSetViewport(renderer, nullptr);
  ImVec2 offset = data->DisplayPos;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (int c = 0; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      if (cmd.UserCallback != nullptr) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) {
          cmd.UserCallback(list, &cmd);
        }
        continue;
      }
      ImVec2 clipMin((cmd.ClipRect.x - offset.x) * scale.x, (cmd.ClipRect.y - offset.y) * scale.y);
      ImVec2 clipMax((cmd.ClipRect.z - offset.x) * scale.x, (cmd.ClipRect.w - offset.y) * scale.y);
      clipMin.x = clipMin.x < 0 ? 0 : clipMin.x;
      clipMin.y = clipMin.y < 0 ? 0 : clipMin.y;
      clipMax.x = clipMax.x > static_cast<float>(fbWidth) ? static_cast<float>(fbWidth) : clipMax.x;
      clipMax.y = clipMax.y > static_cast<float>(fbHeight) ? static_cast<float>(fbHeight) : clipMax.y;
      if (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y || cmd.ElemCount == 0) {
        continue;
      }
      SDL_Rect clip{static_cast<int>(clipMin.x), static_cast<int>(clipMin.y),
                    static_cast<int>(clipMax.x - clipMin.x), static_cast<int>(clipMax.y - clipMin.y)};
      SDL_RenderSetClipRect(renderer, &clip);
      const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
      const ImDrawIdx* indices = list->IdxBuffer.Data + cmd.IdxOffset;
      int vertexCount = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      const auto* base = reinterpret_cast<const char*>(vertices);
      SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.TextureId),
                            reinterpret_cast<const float*>(base + offsetof(ImDrawVert, pos)), sizeof(ImDrawVert),
                            reinterpret_cast<const SDL_Color*>(base + offsetof(ImDrawVert, col)), sizeof(ImDrawVert),
                            reinterpret_cast<const float*>(base + offsetof(ImDrawVert, uv)), sizeof(ImDrawVert),
                            vertexCount, indices, static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  SDL_RenderSetViewport(renderer, &oldViewport);
  SDL_RenderSetClipRect(renderer, oldClipEnabled == SDL_TRUE ? &oldClip : nullptr);
}

}  // namespace dadaza::imgui::sdl_renderer_backend
