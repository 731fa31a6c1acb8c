#pragma once
// The developer overlay layer: the frame loops open it before the game's drawing and close it after.

namespace vesk {

class ImGuiConsole {
 public:
  // Once per frame inside the frame, before anything of the overlay is drawn.
  void PreDraw();
  // Right after PreDraw in the same frame.
  void PostDraw();
};

extern ImGuiConsole g_imguiConsole;

}  // namespace vesk
