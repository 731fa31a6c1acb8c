#include "vesk/imgui/imgui_console.hpp"

namespace vesk {

ImGuiConsole g_imguiConsole;

// No overlay window exists yet; the frame has nothing to add.
void ImGuiConsole::PreDraw() {}
void ImGuiConsole::PostDraw() {}

}  // namespace vesk
