#pragma once
// The host frontend's face to the rest of the host.

namespace vesk::ui {

// Sets the UI library's scale from video.uiScale: 0 lets the library follow the display scale; any other
// percentage scales the window's display scale.
void apply_scale();

}  // namespace vesk::ui
