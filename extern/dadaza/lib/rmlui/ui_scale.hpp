#pragma once
// The frontend's density-independent-pixel ratio of the UI context.

namespace dadaza::rmlui {

// Stores the scale clamped to 0.25..4; a value not above 0 (or NaN) stores 0, which means the window's
// display scale is used. Takes effect at the next metrics sync.
void set_ui_scale(float scale);
float get_ui_scale();

}  // namespace dadaza::rmlui
