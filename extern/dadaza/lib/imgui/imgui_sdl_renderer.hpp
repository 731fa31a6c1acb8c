#pragma once
// The overlay drawn with SDL's 2D renderer, for the null graphics backend's window.
struct ImDrawData;
struct SDL_Renderer;

namespace dadaza::imgui::sdl_renderer_backend {

bool init(SDL_Renderer* renderer);
void shutdown();
// Makes the font atlas texture when it is missing.
void new_frame();
void render_draw_data(const ImDrawData* data);

}  // namespace dadaza::imgui::sdl_renderer_backend
